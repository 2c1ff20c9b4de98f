// The audio module: the multimedia control's device, with its decoder, playing through libpulse.
#include "sound/module/audio_module.h"

#include <type_traits>

#include "sound/module/pulse_chime_device.h"

extern "C" __attribute__((visibility("default"))) sound::AudioDevice* collatz_create_audio_device(
    platform::EventLoop& loop) {
  static_assert(std::is_same_v<decltype(&collatz_create_audio_device), sound::AudioModuleFactory>);
  return sound::makePulseChimeDevice(loop).release();
}
