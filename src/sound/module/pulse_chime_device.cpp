/*
 * Gives the chime device a maker of AudioService outputs on the same loop, each taking the change
 * callback it is handed.
 */
#include "sound/module/pulse_chime_device.h"

#include <functional>
#include <utility>

#include "sound/module/audio_service.h"

namespace sound {

std::unique_ptr<ChimeDevice> makePulseChimeDevice(platform::EventLoop& loop) {
  return std::make_unique<ChimeDevice>(loop, [&loop](std::function<void()> changed) {
    return std::make_unique<AudioService>(loop, std::move(changed));
  });
}

}  // namespace sound
