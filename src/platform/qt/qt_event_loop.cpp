/*
 * Implements the event loop on Qt. Posted work becomes a queued call on the loop's own context
 * object, so Qt drops it if that object goes first. Each timer wraps a single-shot QTimer whose
 * timeout runs the stored callback.
 */
#include "platform/qt_event_loop.h"

#include <QTimer>
#include <utility>

namespace platform {
namespace {

class QtTimer : public Timer {
 public:
  explicit QtTimer(std::function<void()> fired) {
    // Single-shot, so each start fires once, as Timer promises.
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [fired = std::move(fired)] { fired(); });
  }
  void start(std::chrono::milliseconds delay) override { timer_.start(delay); }
  void stop() override { timer_.stop(); }
  bool isActive() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

}  // namespace

QtEventLoop::QtEventLoop() = default;
QtEventLoop::~QtEventLoop() = default;

void QtEventLoop::post(std::function<void()> work) {
  QMetaObject::invokeMethod(&context_, std::move(work), Qt::QueuedConnection);
}

std::unique_ptr<Timer> QtEventLoop::makeTimer(std::function<void()> fired) {
  return std::make_unique<QtTimer>(std::move(fired));
}

}  // namespace platform
