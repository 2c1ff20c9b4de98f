#pragma once

#include <memory>

#include "platform/qt_event_loop.h"
#include "sound/module/pulse_chime_device.h"
#include "sound/multimedia_control.h"

namespace sound_test {

// The window's multimedia control with the audio module's device built in rather than loaded, on
// the Qt event loop.
class DirectControl : public sound::MultimediaControl {
 public:
  DirectControl()
      : MultimediaControl([loop = std::make_shared<platform::QtEventLoop>()] {
          return sound::MadeDevice{sound::makePulseChimeDevice(*loop), {}};
        }) {}
};

}  // namespace sound_test
