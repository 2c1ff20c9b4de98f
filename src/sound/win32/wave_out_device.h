#pragma once

#include "platform/event_loop.h"
#include "sound/multimedia_control.h"

namespace sound {

// What the window's multimedia control makes its device with, at the first chime: the core's
// chime device, playing through waveOut (WaveOutput) on `loop`, the window's, which outlives it.
DeviceMaker waveOutDeviceMaker(platform::EventLoop& loop);

}  // namespace sound
