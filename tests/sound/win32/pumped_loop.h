/*
 * A test event loop on the real clock that runs only while the test waits in runUntil or runFor.
 * post may be called from any thread: work is queued under the mutex. Each timer adds itself to
 * timers_ when built and removes itself when destroyed. Each turn of runOnce first runs all work
 * posted so far, then fires every active timer whose time has come, once each.
 */
#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/event_loop.h"

namespace sound_test {

// An event loop on the real clock that the test runs while it waits, taking work posted from any
// thread, as the window's loop does.
class PumpedLoop : public platform::EventLoop {
 public:
  using Clock = std::chrono::steady_clock;

  void post(std::function<void()> work) override {
    const std::lock_guard lock(mutex_);
    posted_.push_back(std::move(work));
  }

  std::unique_ptr<platform::Timer> makeTimer(std::function<void()> fired) override {
    return std::make_unique<PumpedTimer>(*this, std::move(fired));
  }

  // Runs the loop until the condition holds or the time is up; whether it held.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds longest) {
    const Clock::time_point end = Clock::now() + longest;
    while (!done()) {
      // Time is checked only before each turn, so a call can overrun longest by one turn and its 1
      // ms sleep.
      if (Clock::now() > end) return false;
      runOnce();
      Sleep(1);
    }
    return true;
  }
  void runFor(std::chrono::milliseconds time) {
    runUntil([] { return false; }, time);
  }

 private:
  class PumpedTimer : public platform::Timer {
   public:
    PumpedTimer(PumpedLoop& loop, std::function<void()> fired)
        : loop_(loop), fired_(std::move(fired)) {
      loop_.timers_.push_back(this);
    }
    ~PumpedTimer() override { std::erase(loop_.timers_, this); }
    void start(std::chrono::milliseconds delay) override {
      due_ = Clock::now() + delay;
      active_ = true;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }

    PumpedLoop& loop_;
    std::function<void()> fired_;
    Clock::time_point due_;
    bool active_ = false;
  };

  void runOnce() {
    std::deque<std::function<void()>> work;
    {
      const std::lock_guard lock(mutex_);
      // Swapped out under the lock, so the work runs without holding it, and work posted meanwhile
      // waits for the next turn.
      work.swap(posted_);
    }
    for (auto& item : work) item();
    // A copy, because a callback may create or destroy timers; the find below skips any timer
    // destroyed by an earlier callback.
    for (PumpedTimer* timer : std::vector<PumpedTimer*>(timers_)) {
      if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) continue;
      if (!timer->active_ || timer->due_ > Clock::now()) continue;
      // Cleared before firing, so the callback can start the timer again.
      timer->active_ = false;
      timer->fired_();
    }
  }

  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
  std::vector<PumpedTimer*> timers_;
};

}  // namespace sound_test
