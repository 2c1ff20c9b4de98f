#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "sound/device_error.h"

// What the multimedia control hands its device. The control makes the device when the first
// chime is asked for, and not when the program starts: on Linux the audio libraries are loaded
// with it (linking them in costs every start five per cent more work, all of it in looking up the
// toolkit's symbols past them).
namespace sound {

class AudioDevice {
 public:
  enum class Command { kStop, kClose, kOpen, kSound };

  virtual ~AudioDevice() = default;
  virtual void setFileName(std::string_view name) = 0;
  // `setAt`: when the command was set, from which a chime's freshness counts.
  virtual void carryOut(Command command, std::chrono::steady_clock::time_point setAt) = 0;
  virtual DeviceError error() const = 0;
  virtual std::string errorText() const = 0;
  virtual bool isOpen() const = 0;
  virtual bool isPlaying() const = 0;
};

}  // namespace sound
