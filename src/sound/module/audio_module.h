#pragma once

#include "platform/event_loop.h"
#include "sound/audio_device.h"

namespace sound {

// The one function the audio module exports: a new device, owned by the caller, living on the
// calling thread, which runs `loop`; the loop outlives the device.
inline constexpr const char* kAudioModuleFactory = "collatz_create_audio_device";
using AudioModuleFactory = AudioDevice* (*)(platform::EventLoop& loop);

}  // namespace sound
