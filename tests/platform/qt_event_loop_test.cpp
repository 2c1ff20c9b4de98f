// Qt's event loop as the toolkit-free code sees it: posted work runs later, in order, from any
// thread, and never once the loop object has gone; timers fire once per start.
#include "platform/qt_event_loop.h"

#include <QCoreApplication>
#include <QTest>
#include <memory>
#include <thread>
#include <vector>

class QtEventLoopTest : public QObject {
  Q_OBJECT

 private slots:
  void postedWorkRunsLaterInOrderFromAnyThread();
  void workStillQueuedWhenTheLoopGoesIsDropped();
  void timersFireOncePerStartAndNotOnceStoppedOrGone();
};

void QtEventLoopTest::postedWorkRunsLaterInOrderFromAnyThread() {
  platform::QtEventLoop loop;
  std::vector<int> ran;
  loop.post([&] { ran.push_back(1); });
  // The thread is joined before the third post, so its work sits between 1 and 3 and the expected
  // order shows posts from another thread join the same queue.
  std::thread([&] { loop.post([&] { ran.push_back(2); }); }).join();
  loop.post([&] { ran.push_back(3); });
  // Nothing runs inside post itself; only processEvents drains the queue.
  QCOMPARE(ran.size(), 0u);
  QCoreApplication::processEvents();
  QCOMPARE(ran, (std::vector<int>{1, 2, 3}));
}

void QtEventLoopTest::workStillQueuedWhenTheLoopGoesIsDropped() {
  bool ran = false;
  auto loop = std::make_unique<platform::QtEventLoop>();
  loop->post([&] { ran = true; });
  // Destroying the loop before the queue is drained must drop the posted work, so ran stays false.
  loop.reset();
  QCoreApplication::processEvents();
  QVERIFY(!ran);
}

void QtEventLoopTest::timersFireOncePerStartAndNotOnceStoppedOrGone() {
  platform::QtEventLoop loop;
  int fired = 0;
  const std::unique_ptr<platform::Timer> timer = loop.makeTimer([&] { ++fired; });
  timer->start(std::chrono::milliseconds(0));
  QVERIFY(timer->isActive());
  QCOMPARE(fired, 0);
  // Even a zero interval fires only once the event loop runs; qWait spins it, and the inactive
  // state afterwards shows a single shot.
  QTest::qWait(30);
  QCOMPARE(fired, 1);
  QVERIFY(!timer->isActive());

  timer->start(std::chrono::milliseconds(5));
  timer->stop();
  std::unique_ptr<platform::Timer> gone = loop.makeTimer([&] { ++fired; });
  gone->start(std::chrono::milliseconds(5));
  // A timer stopped, or destroyed before its interval ends, must not fire, so the count stays at
  // the first firing.
  gone.reset();
  QTest::qWait(30);
  QCOMPARE(fired, 1);
}

QTEST_GUILESS_MAIN(QtEventLoopTest)
#include "qt_event_loop_test.moc"
