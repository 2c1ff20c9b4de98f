#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

// The Windows benchmarks time themselves: Google Benchmark has no mingw-w64 build on Debian and
// its sources are not packaged, so each benchmark is a small program that repeats its runs, times
// them with QueryPerformanceCounter and prints medians, percentiles and ratios.
namespace bench {

inline double nowMilliseconds() {
  static const double ticksPerMillisecond = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / ticksPerMillisecond;
}

// The value below which that fraction of the values lie (nearest rank).
inline double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

inline double median(const std::vector<double>& values) { return percentile(values, 0.5); }

// The number of repetitions: the first argument when there is one ("1" for a smoke run).
inline int repetitions(int fallback) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  int result = fallback;
  if (arguments != nullptr && count > 1) result = std::max(1, _wtoi(arguments[1]));
  LocalFree(arguments);
  return result;
}

// The folder of this program, where the build puts the program, its chimes and the benchmarks.
inline std::wstring ownFolder() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path.substr(0, path.find_last_of(L"\\/"));
}

// Runs the UI thread's messages until none is left.
inline void pumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Runs the UI thread's messages, waiting for them, for that long.
inline void pumpMessagesFor(double milliseconds) {
  const double end = nowMilliseconds() + milliseconds;
  for (double left = milliseconds; left > 0; left = end - nowMilliseconds()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left) + 1, QS_ALLINPUT);
    pumpMessages();
  }
}

}  // namespace bench
