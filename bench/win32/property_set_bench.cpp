// The time the UI thread spends inside one property set of the window's multimedia control under
// Wine: playCue's five sets (Stop, Close, the file name, Open, Sound) on the control the window
// makes, playing through waveOut into the Wine session's audio server (a private PulseAudio with a
// silent sink when scripts/wine_run.sh could start one; else the device finds no audio). The
// chimes alternate, and the first press of each file, which finds and decodes it, is reported
// apart. Between presses the message loop runs, as in the window, so the output's news arrives.
// "Open" looks its file up by opening it, which under Wine costs wineserver round trips: beside it,
// per press, the floor of that lookup, the same file opened, identified and closed, bare.
//   property_set_bench.exe [PRESSES]   (60 by default)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/late_bound.h"
#include "platform/win32_event_loop.h"
#include "sound/cue_player.h"
#include "sound/multimedia_control.h"
#include "sound/win32/wave_out_device.h"
#include "timing.h"

namespace {

// The bare lookup that "Open" cannot do without: open the file, ask what it is, close it.
double openFileFloorMicros(std::string_view name) {
  const std::wstring wide(name.begin(), name.end());
  const double before = bench::nowMilliseconds();
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  BY_HANDLE_FILE_INFORMATION information{};
  GetFileType(file);
  GetFileInformationByHandle(file, &information);
  CloseHandle(file);
  return (bench::nowMilliseconds() - before) * 1000;
}

int run(platform::EventLoop& loop) {
  const int presses = bench::repetitions(60);
  sound::MultimediaControl control(sound::waveOutDeviceMaker(loop));
  constexpr const char* kSetNames[] = {"Stop", "Close", "FileName", "Open", "Sound"};
  std::vector<double> setMicros;
  std::vector<double> bySet[5];
  std::vector<double> firstPressMicros;
  std::vector<double> openFloorMicros;
  int playing = 0;
  for (int press = 0; press < presses; ++press) {
    int setIndex = 0;
    const auto set = [&](int id, std::string_view value) {
      const double before = bench::nowMilliseconds();
      platform::setProperty(control, id, value);
      const double micros = (bench::nowMilliseconds() - before) * 1000;
      (press < 2 ? firstPressMicros : setMicros).push_back(micros);
      if (press >= 2) bySet[setIndex].push_back(micros);
      ++setIndex;
    };
    set(sound::kDispatchCommand, sound::kCommandStop);
    set(sound::kDispatchCommand, sound::kCommandClose);
    set(sound::kDispatchFileName, press % 2 == 0 ? sound::kInitCue : sound::kExitCue);
    set(sound::kDispatchCommand, sound::kCommandOpen);
    set(sound::kDispatchCommand, sound::kCommandSound);
    bench::pumpMessagesFor(150);
    if (control.isPlaying()) ++playing;
    openFloorMicros.push_back(
        openFileFloorMicros(press % 2 == 0 ? sound::kInitCue : sound::kExitCue));
  }
  platform::setProperty(control, sound::kDispatchCommand, sound::kCommandStop);
  platform::setProperty(control, sound::kDispatchCommand, sound::kCommandClose);
  bench::pumpMessagesFor(300);  // the output's thread ends its stream

  const char* audio = std::getenv("COLLATZ_WINE_AUDIO");
  std::printf(
      "property sets of the multimedia control, %d presses (audio: %s; playing 150 ms "
      "after Sound: %d of %d; control's error: %s):\n",
      presses, audio != nullptr ? audio : "unknown", playing, presses,
      control.error() == sound::DeviceError::kNone ? "none" : control.errorText().c_str());
  std::printf("  first press of each file  max %8.1f us\n", bench::percentile(firstPressMicros, 1));
  if (setMicros.empty()) return 0;
  std::printf("  the other %zu sets         p50 %8.1f us  p99 %8.1f us  max %8.1f us\n",
              setMicros.size(), bench::percentile(setMicros, 0.5),
              bench::percentile(setMicros, 0.99), bench::percentile(setMicros, 1));
  for (int index = 0; index < 5; ++index) {
    std::printf("    %-8s p50 %8.1f us  p99 %8.1f us  max %8.1f us\n", kSetNames[index],
                bench::percentile(bySet[index], 0.5), bench::percentile(bySet[index], 0.99),
                bench::percentile(bySet[index], 1));
  }
  std::printf("    bare file lookup p50 %8.1f us  p99 %8.1f us (Open / lookup at p50: %.2f)\n",
              bench::percentile(openFloorMicros, 0.5), bench::percentile(openFloorMicros, 0.99),
              bench::percentile(bySet[3], 0.5) / bench::percentile(openFloorMicros, 0.5));
  // Target: at most 0.2 ms.
  std::printf("property set p99 = %.3f ms (target 0.2 ms)\n",
              bench::percentile(setMicros, 0.99) / 1000);
  return 0;
}

}  // namespace

int main() {
  // The chimes lie beside the program, in the folder the window looks them up in.
  SetCurrentDirectoryW(bench::ownFolder().c_str());
  platform::Win32EventLoop loop;
  int status = 1;
  try {
    status = run(loop);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "property_set_bench: %s\n", error.what());
  }
  loop.close();
  return status;
}
