/*
 * Runs posted work and timers as messages to a hidden message-only window. post() queues work
 * under the mutex and posts kRunPosted, and each such message runs one item. Timers are kept by id
 * in timers_ and fire through SetTimer's WM_TIMER, or through a posted kFireTimer when the delay
 * is zero. windowProc finds the loop through the window's user data.
 */
#include "platform/win32_event_loop.h"

#include <algorithm>

#include "platform/runtime_error.h"

namespace platform {

namespace {
constexpr const wchar_t* kClassName = L"CollatzEventLoop";
constexpr UINT kRunPosted = WM_APP + 1;
constexpr UINT kFireTimer = WM_APP + 2;  // a timer started with no delay
// SetTimer's shortest delay; a shorter one is raised to it anyway.
constexpr std::chrono::milliseconds kShortestDelay{USER_TIMER_MINIMUM};
}  // namespace

class Win32EventLoop::Win32Timer : public Timer {
 public:
  Win32Timer(Win32EventLoop& loop, UINT_PTR id, std::function<void()> fired)
      : loop_(loop), id_(id), fired_(std::move(fired)) {
    // The destructor removes the entry, so a late message for this id finds no timer.
    loop_.timers_[id_] = this;
  }
  ~Win32Timer() override {
    stop();
    loop_.timers_.erase(id_);
  }

  void start(std::chrono::milliseconds delay) override {
    stop();
    active_ = true;
    // Each start gets a new generation, so a kFireTimer posted by an earlier start is ignored. For
    // example, start(0) posts generation 1, and a second start(0) posts 2; the first message then
    // meets generation_ 2 and does nothing.
    ++generation_;
    if (delay.count() <= 0) {
      PostMessageW(loop_.window_, kFireTimer, id_, static_cast<LPARAM>(generation_));
    } else {
      SetTimer(loop_.window_, id_, static_cast<UINT>(std::max(delay, kShortestDelay).count()),
               nullptr);
    }
  }
  void stop() override {
    if (!active_) return;
    active_ = false;
    // A zero-delay start has no SetTimer timer to kill; its posted message then meets active_
    // false.
    KillTimer(loop_.window_, id_);
  }
  bool isActive() const override { return active_; }

  // Calls the timer's function if this firing is the current start's.
  void fire(std::uint64_t generation, bool fromSetTimer) {
    if (!active_ || (!fromSetTimer && generation != generation_)) return;
    // Stopping first makes each start fire once, and lets fired_ start the timer again.
    stop();
    fired_();
  }

 private:
  Win32EventLoop& loop_;
  UINT_PTR id_;
  std::function<void()> fired_;
  bool active_ = false;
  std::uint64_t generation_ = 0;
};

Win32EventLoop::Win32EventLoop() {
  // The static makes the class registered once per process.
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  if (registered) {
    // `this` becomes the creation parameter that windowProc stores at WM_NCCREATE.
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), this);
  }
  if (window_ == nullptr) throw RuntimeError(kErrorPropertySetFailed, "No event loop was made");
}

Win32EventLoop::~Win32EventLoop() {
  close();
  DestroyWindow(window_);
}

void Win32EventLoop::close() {
  const std::lock_guard lock(mutex_);
  closed_ = true;
  posted_.clear();
}

void Win32EventLoop::post(std::function<void()> work) {
  const std::lock_guard lock(mutex_);
  if (closed_) return;
  posted_.push_back(std::move(work));
  // Posted messages left over after close() meet an empty queue and do nothing.
  PostMessageW(window_, kRunPosted, 0, 0);
}

std::unique_ptr<Timer> Win32EventLoop::makeTimer(std::function<void()> fired) {
  return std::make_unique<Win32Timer>(*this, nextTimerId_++, std::move(fired));
}

void Win32EventLoop::runOnePosted() {
  std::function<void()> work;
  {
    const std::lock_guard lock(mutex_);
    if (posted_.empty()) return;
    // The work runs after the lock is released, so it may call post() without deadlocking.
    work = std::move(posted_.front());
    posted_.pop_front();
  }
  work();
}

void Win32EventLoop::fire(UINT_PTR id, std::uint64_t generation, bool fromSetTimer) {
  const auto timer = timers_.find(id);
  if (timer != timers_.end()) timer->second->fire(generation, fromSetTimer);
}

LRESULT CALLBACK Win32EventLoop::windowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // Before WM_NCCREATE the user data is zero, so earlier messages get the default handling.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32EventLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr) {
    switch (message) {
      case kRunPosted:
        self->runOnePosted();
        return 0;
      case kFireTimer:
        self->fire(wParam, static_cast<std::uint64_t>(lParam), false);
        return 0;
      case WM_TIMER:
        // WM_TIMER's wParam is the timer id. No generation is checked, since stop() kills the
        // SetTimer timer.
        self->fire(wParam, 0, true);
        return 0;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace platform
