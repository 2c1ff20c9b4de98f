/*
 * Builds the Windows device maker: each call makes a chime device whose outputs are WaveOutput
 * objects on the same loop, with no problem text.
 */
#include "sound/win32/wave_out_device.h"

#include <functional>
#include <memory>
#include <utility>

#include "sound/device/chime_device.h"
#include "sound/win32/wave_output.h"

namespace sound {

DeviceMaker waveOutDeviceMaker(platform::EventLoop& loop) {
  return [&loop] {
    return MadeDevice{std::make_unique<ChimeDevice>(loop,
                                                    [&loop](std::function<void()> changed) {
                                                      return makeWaveOutput(loop,
                                                                            std::move(changed));
                                                    }),
                      {}};
  };
}

}  // namespace sound
