// The Qt window's commands under the offscreen platform, with the real prompt and message box:
// the buttons pressed by mouse and keyboard reach their handlers, and what the handlers set is
// shown; closing the window is silent. The handlers' logic is form1_test's.
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "experiment/trajectory.h"
#include "form_fixture.h"
#include "modal_guard.h"
#include "platform/label_widget.h"
#include "platform/picture_area.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_text.h"
#include "platform/text_box_widget.h"
#include "ui/form1_layout.h"

namespace {

using platform::toQString;

// The texts as the code that shows them has them: these tests check where they appear, not what
// they say.
const QString kLabelPrefix = toQString(experiment::kLabelPrefix);
const QString kPromptTitle = toQString(experiment::kPromptTitle);
const QString kPromptMessage = toQString(experiment::kPromptMessage);

// The trajectory after the start, each value after one blank, computed in 64-bit integers.
QString trajectoryText(std::int64_t n) {
  // Builds the text by applying one step at a time and appending each new value after a blank, so
  // the start itself never appears and the final 1 always does. For example, 3 gives " 10 5 16 8 4
  // 2 1", and 1 gives an empty string. The loop ends only when n reaches 1, so callers pass a
  // positive start.
  QString text;
  while (n != 1) {
    // An odd value such as 27 becomes 82. An even value such as 82 becomes 41.
    n = n % 2 == 0 ? n / 2 : 3 * n + 1;
    text += QLatin1Char(' ') + QString::number(n);
  }
  return text;
}

// A multimedia control that records the property sets it is given.
class StandInControl : public platform::Dispatchable {
 public:
  // Every set succeeds, so the chime never interrupts a handler here. Tests read `sets` afterwards
  // to see which properties were given and in what order.
  platform::Status setPropertyById(int dispatchId, std::string_view value) override {
    sets.emplace_back(dispatchId, std::string(value));
    return platform::Status::success();
  }
  std::vector<std::pair<int, std::string>> sets;
};

// Command1 is pressed in one of these three ways: a mouse click, or the Enter or Space key sent to
// the button.
enum class Trigger { kClick, kEnter, kSpace };

// Processing pending events first lets a text set by a handler reach the widget before it is read.
QString shownText(ui::Form1Window& form) {
  QCoreApplication::processEvents();  // the text box may show its text once the loop runs
  return form.text1().toPlainText();
}

}  // namespace

using test_support::DialogAction;
using test_support::ModalGuard;

// Types the text into the focused field and then presses Return, so the prompt closes with that
// text as its answer.
DialogAction answer(const QString& text) {
  return test_support::inOrder(
      {test_support::typeText(text), test_support::pressKey(Qt::Key_Return)});
}

// These declarations let QTest data columns carry DialogAction and Trigger values, which QFETCH
// then reads back.
Q_DECLARE_METATYPE(DialogAction)
Q_DECLARE_METATYPE(Trigger)

class Form1CommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void experimentAsksUntilAnAcceptedStart_data();
  void experimentAsksUntilAnAcceptedStart();
  void initEmptiesWhatIsShown();
  void exitSaysGoodbyeAndEndsWithStatusZero();
  void closingTheWindowIsSilent();
};

// Each row gives one action per time the prompt appears. 2 and 10000001 lie just outside the range
// 3 to 10000000 that the prompt asks for, so each is refused and the prompt returns for the 27.
void Form1CommandsTest::experimentAsksUntilAnAcceptedStart_data() {
  QTest::addColumn<Trigger>("trigger");
  QTest::addColumn<QList<DialogAction>>("answers");
  const DialogAction start27 = answer(QStringLiteral("27"));
  QTest::newRow("click, 27") << Trigger::kClick << QList<DialogAction>{start27};
  QTest::newRow("Enter, 27") << Trigger::kEnter << QList<DialogAction>{start27};
  QTest::newRow("space, 27") << Trigger::kSpace << QList<DialogAction>{start27};
  QTest::newRow("2 refused, 27") << Trigger::kClick
                                 << QList<DialogAction>{answer(QStringLiteral("2")), start27};
  QTest::newRow("10000001 refused, 27")
      << Trigger::kClick << QList<DialogAction>{answer(QStringLiteral("10000001")), start27};
  // Escape, an empty answer and closing the prompt's window each leave no accepted start. The
  // prompt therefore opens four times, and only the last answer, 27, is taken.
  QTest::newRow("Escape, empty answer, closed, 27")
      << Trigger::kEnter
      << QList<DialogAction>{test_support::pressKey(Qt::Key_Escape), answer(QString()),
                             test_support::closeWindow(), start27};
}

void Form1CommandsTest::experimentAsksUntilAnAcceptedStart() {
  QFETCH(Trigger, trigger);
  QFETCH(QList<DialogAction>, answers);
  ShownForm shown(std::make_unique<platform::QtDialogs>(), std::make_unique<StandInControl>());
  QVERIFY(shown.shown);
  ui::Form1Window& form = *shown.form;

  // Each expect queues a handler for the next prompt. One is queued per scripted answer, and the
  // action is copied into the lambda.
  ModalGuard guard;
  QStringList seenAtPrompt;  // what Text1 and Label1 showed each time the prompt appeared
  for (const DialogAction& action : answers) {
    guard.expect(QStringLiteral("inputBox"), [&, action](QWidget& prompt) {
      // The state of the controls is recorded at the moment each prompt opens, before the action
      // answers it.
      seenAtPrompt.append(form.text1().toPlainText() + QLatin1Char('|') + form.label1().text());
      action(prompt);
    });
  }
  // The window must start with focus on Command1, so the key triggers act on the button a user
  // would be on.
  QCOMPARE(QApplication::focusWidget(), &form.button("Command1"));
  switch (trigger) {
    case Trigger::kClick:
      QTest::mouseClick(&form.button("Command1"), Qt::LeftButton);
      break;
    case Trigger::kEnter:
      QTest::keyClick(&form.button("Command1"), Qt::Key_Return);
      break;
    case Trigger::kSpace:
      QTest::keyClick(&form.button("Command1"), Qt::Key_Space);
      break;
  }

  // Zero pending steps means every scripted answer was used by a prompt that really opened.
  QCOMPARE(guard.pendingSteps(), 0);
  QVERIFY2(guard.problems().isEmpty(), qPrintable(guard.problems().join(", ")));
  // "|" means both Text1 and Label1 were empty, so the controls are cleared before each prompt,
  // including the prompts that come again after a refusal.
  QCOMPARE(seenAtPrompt, QStringList(answers.size(), QStringLiteral("|")));
  for (const test_support::SeenDialog& prompt : guard.seen()) {
    QCOMPARE(prompt.title, kPromptTitle);
    QCOMPARE(prompt.message, kPromptMessage);
  }
  // Only the accepted start reaches the label, after the prefix and a blank.
  QCOMPARE(form.label1().text(), kLabelPrefix + QStringLiteral(" 27"));
  const QString trajectory = shownText(form);
  QCOMPARE(trajectory, trajectoryText(27));
  // The start 27 takes 111 steps to reach 1, so the shown text holds 111 values.
  QCOMPARE(trajectory.split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 111);
  QVERIFY(trajectory.endsWith(QStringLiteral(" 4 2 1")));
  // The state keeps the answer as typed. n is left at 1 because the loop runs until it gets there.
  QCOMPARE(form.form().state().inputText, std::string("27"));
  QCOMPARE(form.form().state().n, 1.0);
  QVERIFY(!shown.programEnd->ended());
}

void Form1CommandsTest::initEmptiesWhatIsShown() {
  // A reference is kept before ownership moves into ShownForm, so the recorded sets can still be
  // read afterwards.
  auto control = std::make_unique<StandInControl>();
  StandInControl& chime = *control;
  ShownForm shown(std::make_unique<platform::QtDialogs>(), std::move(control));
  QVERIFY(shown.shown);
  ui::Form1Window& form = *shown.form;
  // Text and caption are set directly, so the test can see that Command3 empties what was already
  // shown.
  platform::setText(form.text1(), " 34 17");
  platform::setCaption(form.label1(), "     \uFF4E\uFF1D 11");
  QCOMPARE(shownText(form), QStringLiteral(" 34 17"));

  ModalGuard guard;  // fails the test if any dialog opens
  QTest::mouseClick(&form.button("Command3"), Qt::LeftButton);
  // The chime takes five property sets. The third carries the sound file, the same sequence
  // form1_test's chime() expects.
  QCOMPARE(chime.sets.size(), std::size_t{5});
  QCOMPARE(chime.sets.at(2), std::make_pair(22, std::string("pinpon.wav")));
  QCOMPARE(shownText(form), QString());
  QCOMPARE(form.label1().text(), QString());
  QVERIFY(!shown.programEnd->ended());
}

void Form1CommandsTest::exitSaysGoodbyeAndEndsWithStatusZero() {
  auto control = std::make_unique<StandInControl>();
  StandInControl& chime = *control;
  ShownForm shown(std::make_unique<platform::QtDialogs>(), std::move(control));
  QVERIFY(shown.shown);
  ModalGuard guard;
  // The exit box must open exactly once, with the exit title and message and a single button. The
  // program must not end before that box is answered with Return.
  guard.expect(QStringLiteral("messageBox"), [&](QWidget& box) {
    QCOMPARE(box.windowTitle(), toQString(ui::kExitTitle));
    auto* message = qobject_cast<QMessageBox*>(&box);
    QVERIFY(message != nullptr);
    QCOMPARE(message->text(), toQString(ui::kExitMessage));
    QCOMPARE(message->buttons().size(), 1);
    QVERIFY(!shown.programEnd->ended());  // not before the answer
    QTest::keyClick(&box, Qt::Key_Return);
  });
  QTest::mouseClick(&shown.form->button("Command2"), Qt::LeftButton);

  QCOMPARE(guard.seen().size(), std::size_t{1});
  // Exit plays its own cue, set in the third of the chime's property sets.
  QCOMPARE(chime.sets.at(2), std::make_pair(22, std::string("endpinpon.wav")));
  // Exactly one end call, with status 0, follows the answered box.
  QCOMPARE(shown.programEnd->statuses, std::vector<int>{0});
}

void Form1CommandsTest::closingTheWindowIsSilent() {
  auto control = std::make_unique<StandInControl>();
  StandInControl& chime = *control;
  ShownForm shown(std::make_unique<platform::QtDialogs>(), std::move(control));
  QVERIFY(shown.shown);
  ModalGuard guard;  // fails the test if any dialog opens
  // close() returns true when the window accepts the close event.
  QVERIFY(shown.form->close());
  QCoreApplication::processEvents();
  QVERIFY(!shown.form->isVisible());
  // Closing plays no chime and opens no dialog, unlike Command2.
  QVERIFY(chime.sets.empty());
  QVERIFY(guard.seen().empty());
  QVERIFY(!shown.programEnd->ended());  // the event loop ends with the last window, status 0
}

// Creates the QApplication and runs each private slot as a test function, with the data functions
// supplying rows.
QTEST_MAIN(Form1CommandsTest)
#include "form1_commands_test.moc"
