#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/late_bound.h"
#include "sound/audio_device.h"

namespace sound {

// What a device maker gives: the device, or why there is none.
struct MadeDevice {
  std::unique_ptr<AudioDevice> device;
  std::string problem;
};
// Makes the control's device; called once, on the thread that uses the control.
using DeviceMaker = std::function<MadeDevice()>;

// The program's multimedia device control, a non-visual object that plays wave files. It is
// reached late-bound (cue_player.h names its properties and verbs; verbs in any case) and hands
// each command to its device at once. Only an unknown property or verb fails a set: whatever
// else goes wrong is kept in error() and errorText(), which may be read at any time.
//
// The device is made at the first set, so that starting the program does not load the audio
// libraries. Where none can be made, the control stays silent and error() says why. Used from the
// thread that runs the event loop.
class MultimediaControl : public platform::Dispatchable {
 public:
  explicit MultimediaControl(DeviceMaker makeDevice);
  // Uses this device, made already.
  explicit MultimediaControl(std::unique_ptr<AudioDevice> device);
  ~MultimediaControl() override;
  MultimediaControl(const MultimediaControl&) = delete;
  MultimediaControl& operator=(const MultimediaControl&) = delete;

  platform::Status setPropertyById(int dispatchId, std::string_view value) override;

  DeviceError error() const;
  std::string errorText() const;
  bool isOpen() const { return device_ && device_->isOpen(); }
  bool isPlaying() const { return device_ && device_->isPlaying(); }
  // Whether the device is there: made at a set, or given.
  bool hasDevice() const { return device_ != nullptr; }

 private:
  // Declared before the device, which may use what the maker holds (its event loop), so that it
  // goes after the device.
  void makeDevice();

  DeviceMaker makeDevice_;
  std::unique_ptr<AudioDevice> device_;
  bool tried_ = false;
  std::string noDevice_;
};

}  // namespace sound
