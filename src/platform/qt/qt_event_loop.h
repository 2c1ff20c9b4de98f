#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/event_loop.h"

namespace platform {

// The event loop of the thread that makes this, as Qt runs it: posted work is a queued call on an
// object of this loop's, so what is still queued when it goes is dropped; timers are QTimers.
class QtEventLoop : public EventLoop {
 public:
  QtEventLoop();
  ~QtEventLoop() override;
  QtEventLoop(const QtEventLoop&) = delete;
  QtEventLoop& operator=(const QtEventLoop&) = delete;

  void post(std::function<void()> work) override;
  std::unique_ptr<Timer> makeTimer(std::function<void()> fired) override;

 private:
  QObject context_;
};

}  // namespace platform
