// The default error report with the real message box, and the program end through the event
// loop: an error leaving a handler is shown, and the event loop ends with the error status. What
// the report says, and that no handler runs afterwards, is ui/form1_test's.
#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "modal_guard.h"
#include "platform/handler_guard.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_program_end.h"
#include "platform/runtime_error.h"

using test_support::ModalGuard;

namespace {

// Runs the code inside the application's event loop, as the program's handlers run, and returns
// the loop's exit status.
int runInEventLoop(const std::function<void()>& code) {
  QTimer::singleShot(0, code);
  // A loop nobody ends would hang the test: end it with a status no test expects.
  QTimer hang;
  hang.setSingleShot(true);
  QObject::connect(&hang, &QTimer::timeout, [] { QCoreApplication::exit(-99); });
  hang.start(10000);
  return QCoreApplication::exec();
}

}  // namespace

class ErrorReportTest : public QObject {
  Q_OBJECT

 private slots:
  void errorIsReportedAndEndsTheEventLoop();
  void programEndLeavesEveryLoopAndHidesTheWindows();
  void programEndBeforeTheLoopRunsEndsItAtOnce();
};

void ErrorReportTest::errorIsReportedAndEndsTheEventLoop() {
  platform::QtDialogs dialogs;
  platform::QtProgramEnd programEnd;
  platform::HandlerGuard guard(dialogs, programEnd);
  ModalGuard modals;
  modals.acknowledgeMessage();

  const int status = runInEventLoop([&] {
    guard.run([] {
      throw platform::RuntimeError(platform::kErrorPropertySetFailed, "Invalid property value");
    });
  });

  QCOMPARE(status, platform::kErrorExitStatus);
  QCOMPARE(programEnd.exitStatus(), platform::kErrorExitStatus);
  QCOMPARE(modals.seen().size(), std::size_t{1});
  QCOMPARE(modals.seen().front().title, QStringLiteral("collatz"));
  QCOMPARE(modals.seen().front().message,
           QStringLiteral("Run-time error '380':\n\nInvalid property value"));
  QVERIFY(modals.problems().isEmpty());
}

void ErrorReportTest::programEndLeavesEveryLoopAndHidesTheWindows() {
  QWidget window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  platform::QtProgramEnd programEnd;
  int innerStatus = -1;
  const int outerStatus = runInEventLoop([&] {
    // A modal loop inside the main one, as while a dialog is open.
    QEventLoop inner;
    QTimer::singleShot(0, &inner, [&] { programEnd.end(7); });
    innerStatus = inner.exec();
  });
  QCOMPARE(innerStatus, 7);
  QCOMPARE(outerStatus, 7);
  QVERIFY(window.isHidden());
  // A second end changes nothing.
  programEnd.end(0);
  QCOMPARE(programEnd.exitStatus(), 7);
}

void ErrorReportTest::programEndBeforeTheLoopRunsEndsItAtOnce() {
  platform::QtProgramEnd programEnd;
  programEnd.end(3);
  QCOMPARE(runInEventLoop([] {}), 3);
}

QTEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
