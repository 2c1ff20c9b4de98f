#pragma once

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/event_loop.h"

namespace sound_test {

// An event loop with no window behind it, run only when the test says so, on a clock of its own:
// what the toolkit-free code is tested on, on every system.
class ManualEventLoop : public platform::EventLoop {
 public:
  using Time = std::chrono::milliseconds;

  void post(std::function<void()> work) override { posted_.push_back(std::move(work)); }

  std::unique_ptr<platform::Timer> makeTimer(std::function<void()> fired) override {
    return std::make_unique<ManualTimer>(*this, std::move(fired));
  }

  // Runs the posted work and the timers due, in the order a loop would, until nothing is left
  // to run without the clock moving on.
  void runPending() {
    for (int ran = 0;; ++ran) {
      if (ran > 1'000'000) throw std::runtime_error("the loop never comes to rest");
      if (!posted_.empty()) {
        const std::function<void()> work = std::move(posted_.front());
        posted_.pop_front();
        work();
        continue;
      }
      ManualTimer* due = earliest();
      if (due == nullptr || *due->due_ > now_) return;
      due->due_.reset();
      ++turns_;
      due->fired_();
    }
  }

  // Moves the clock on, running each timer as it falls due and whatever is posted meanwhile.
  void advance(Time by) {
    const Time until = now_ + by;
    for (runPending(); ManualTimer* next = earliest(); runPending()) {
      if (*next->due_ > until) break;
      now_ = *next->due_;
    }
    now_ = until;
    runPending();
  }

  // How many timers have fired.
  int turns() const { return turns_; }

 private:
  class ManualTimer : public platform::Timer {
   public:
    ManualTimer(ManualEventLoop& loop, std::function<void()> fired)
        : loop_(loop), fired_(std::move(fired)) {
      loop_.timers_.push_back(this);
    }
    ~ManualTimer() override { std::erase(loop_.timers_, this); }
    void start(Time delay) override { due_ = loop_.now_ + delay; }
    void stop() override { due_.reset(); }
    bool isActive() const override { return due_.has_value(); }

   private:
    friend class ManualEventLoop;
    ManualEventLoop& loop_;
    std::function<void()> fired_;
    std::optional<Time> due_;
  };

  ManualTimer* earliest() const {
    ManualTimer* first = nullptr;
    for (ManualTimer* timer : timers_) {
      if (timer->due_ && (first == nullptr || *timer->due_ < *first->due_)) first = timer;
    }
    return first;
  }

  std::deque<std::function<void()>> posted_;
  std::vector<ManualTimer*> timers_;
  Time now_{0};
  int turns_ = 0;
};

}  // namespace sound_test
