// Start-up under Wine, from CreateProcess until the explanation has been painted (the start-up
// probe: collatz.exe's start-up and window, which sets a mark right after that paint), beside a
// bare Win32 window of the same client size timed to its first paint. Both are started
// alternately, as fresh processes in the one Wine session this benchmark runs in, and report the
// same way (paint_mark.h); one untimed start of each comes first, so that neither pays alone for
// loading Wine's libraries from disk.
//   startup_bench.exe [STARTS]   (20 of each by default)
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "timing.h"

namespace {

// Milliseconds from CreateProcess to the child's mark; the child must then end with status 0.
double timeToMark(const std::wstring& program) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE mark = CreateEventW(&inheritable, TRUE, FALSE, nullptr);
  if (mark == nullptr) throw std::runtime_error("no event for the mark");
  std::wstring commandLine =
      L"\"" + program + L"\" " + std::to_wstring(reinterpret_cast<UINT_PTR>(mark));
  const std::wstring folder = bench::ownFolder();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const double started = bench::nowMilliseconds();
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      folder.c_str(), &startup, &process)) {
    const DWORD error = GetLastError();
    CloseHandle(mark);
    throw std::runtime_error("cannot start a child (error " + std::to_string(error) + ")");
  }
  const HANDLE waited[] = {mark, process.hProcess};
  const DWORD which = WaitForMultipleObjects(2, waited, FALSE, 60000);
  const double marked = bench::nowMilliseconds();
  WaitForSingleObject(process.hProcess, 60000);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(mark);
  if (which != WAIT_OBJECT_0 || status != 0) {
    throw std::runtime_error("a child ended without painting, or did not end cleanly");
  }
  return marked - started;
}

}  // namespace

int main() {
  const int starts = bench::repetitions(20);
  const std::wstring folder = bench::ownFolder();
  const std::wstring probe = folder + L"\\startup_probe.exe";
  const std::wstring bare = folder + L"\\bare_window.exe";
  try {
    timeToMark(bare);
    timeToMark(probe);
    std::vector<double> bareTimes;
    std::vector<double> probeTimes;
    for (int start = 0; start < starts; ++start) {
      bareTimes.push_back(timeToMark(bare));
      probeTimes.push_back(timeToMark(probe));
    }
    const double bareMedian = bench::median(bareTimes);
    const double probeMedian = bench::median(probeTimes);
    std::printf("start-up to the explanation painted, %d starts each, alternately:\n", starts);
    std::printf("  collatz     median %8.1f ms  min %8.1f ms  max %8.1f ms\n", probeMedian,
                bench::percentile(probeTimes, 0), bench::percentile(probeTimes, 1));
    std::printf("  bare window median %8.1f ms  min %8.1f ms  max %8.1f ms\n", bareMedian,
                bench::percentile(bareTimes, 0), bench::percentile(bareTimes, 1));
    // Target: at most 1.1. The fastest starts, less disturbed by a busy machine, for comparison.
    std::printf("startup ratio (median collatz / median bare) = %.3f  (fastest / fastest: %.3f)\n",
                probeMedian / bareMedian,
                bench::percentile(probeTimes, 0) / bench::percentile(bareTimes, 0));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
