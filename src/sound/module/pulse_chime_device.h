#pragma once

#include <memory>

#include "platform/event_loop.h"
#include "sound/device/chime_device.h"

namespace sound {

// The chime device as Linux has it: playing through libpulse (AudioService), on `loop`, which
// outlives it.
std::unique_ptr<ChimeDevice> makePulseChimeDevice(platform::EventLoop& loop);

}  // namespace sound
