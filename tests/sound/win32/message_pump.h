#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>

#include "platform/win32_event_loop.h"

namespace sound_test {

// Runs the UI thread's messages, as the window's message loop does, until the condition holds or
// the time is up; whether it held. The output's news and the device's timers arrive this way; a
// condition no message tells of (a file appearing) is looked at every 10 ms.
template <typename Condition>
bool runUntil(Condition done, std::chrono::milliseconds longest) {
  const auto end = std::chrono::steady_clock::now() + longest;
  while (!done()) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const DWORD wait = static_cast<DWORD>(std::min<long long>(left.count(), 10));
    MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  return true;
}

inline void runFor(std::chrono::milliseconds time) {
  runUntil([] { return false; }, time);
}

}  // namespace sound_test
