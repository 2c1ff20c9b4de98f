#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/event_loop.h"

namespace platform {

// The event loop of the UI thread, as the toolkit-free code sees it: posted work and timers are
// messages to a message-only window of their own, so modal loops (the prompt, a message box) run
// them too. Made, used and destroyed on the UI thread; post() may be called from any thread
// while the loop exists. Work still queued when it is closed or destroyed is dropped.
class Win32EventLoop : public EventLoop {
 public:
  Win32EventLoop();
  ~Win32EventLoop() override;
  Win32EventLoop(const Win32EventLoop&) = delete;
  Win32EventLoop& operator=(const Win32EventLoop&) = delete;

  void post(std::function<void()> work) override;
  std::unique_ptr<Timer> makeTimer(std::function<void()> fired) override;

  // Drops queued work and refuses more; the message loop calls it when it has ended.
  void close();

 private:
  class Win32Timer;
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void runOnePosted();
  void fire(UINT_PTR id, std::uint64_t generation, bool fromSetTimer);

  HWND window_ = nullptr;
  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
  bool closed_ = false;
  std::map<UINT_PTR, Win32Timer*> timers_;
  UINT_PTR nextTimerId_ = 1;
};

}  // namespace platform
