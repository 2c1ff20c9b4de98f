#pragma once

#include <chrono>
#include <functional>
#include <memory>

// What the toolkit-free code needs of the event loop that runs the window: work run later on the
// user-interface thread, and timers. Each front end has one: Qt's runs queued calls and QTimers,
// Win32's posted messages and SetTimer.
namespace platform {

// A timer of the UI thread's event loop. It fires once per start; whatever it calls runs on the
// UI thread, between events, never inside the call that started it.
class Timer {
 public:
  virtual ~Timer() = default;
  // Fires once, `delay` from now (zero: as soon as the loop has handled what is queued). A
  // running timer starts anew.
  virtual void start(std::chrono::milliseconds delay) = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
};

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // Runs `work` on the UI thread after the events already queued. Safe to call from any thread.
  // Work still queued when the loop ends is dropped without running; whoever posts makes sure
  // that what `work` touches is still there when it runs.
  virtual void post(std::function<void()> work) = 0;
  // A timer that calls `fired` on the UI thread; destroying it cancels it. UI thread only.
  virtual std::unique_ptr<Timer> makeTimer(std::function<void()> fired) = 0;
};

}  // namespace platform
