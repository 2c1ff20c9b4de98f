#pragma once

#include <windows.h>

#include <cwchar>

// How a start-up benchmark's child tells that it has painted: the benchmark passes the value of
// an inheritable event's handle as the child's only argument, and the child sets the event right
// after the paint it is timed to, then quits. The program and the bare window report the same way,
// so the benchmark times both alike, from CreateProcess to the event.
namespace bench {

inline HANDLE paintMarkFrom(PCWSTR arguments) {
  return reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(std::wcstoull(arguments, nullptr, 10)));
}

inline void markPainted(HANDLE mark) {
  SetEvent(mark);
  PostQuitMessage(0);
}

}  // namespace bench
