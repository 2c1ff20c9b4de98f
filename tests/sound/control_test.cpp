// The multimedia control's own part: the properties and verbs it takes, and when it makes its
// device. The same on every system.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime_error.h"
#include "sound/cue_player.h"
#include "sound/multimedia_control.h"

namespace {

using Command = sound::AudioDevice::Command;
using sound::DeviceError;

// A device that keeps what it was handed.
class RecordingDevice : public sound::AudioDevice {
 public:
  // Keeps a reference to the caller's vector, which must outlive the device.
  explicit RecordingDevice(std::vector<std::string>& handed) : handed_(handed) {}
  void setFileName(std::string_view name) override { handed_.push_back(std::string(name)); }
  void carryOut(Command command, std::chrono::steady_clock::time_point) override {
    // The names are indexed by the command's numeric value, so this relies on Command's values
    // being stop, close, open and sound in that order.
    constexpr const char* kNames[] = {"stop", "close", "open", "sound"};
    handed_.push_back(kNames[static_cast<int>(command)]);
  }
  DeviceError error() const override { return DeviceError::kNone; }
  std::string errorText() const override { return "No error"; }
  bool isOpen() const override { return false; }
  bool isPlaying() const override { return false; }

 private:
  std::vector<std::string>& handed_;
};

struct Made {
  int times = 0;
  std::vector<std::string> handed;
  // Each call of the returned maker counts once in times; with gives false it returns no device
  // and the text the control later gives as errorText.
  sound::DeviceMaker maker(bool gives) {
    return [this, gives]() -> sound::MadeDevice {
      ++times;
      if (!gives) return {nullptr, "no device here"};
      return {std::make_unique<RecordingDevice>(handed), {}};
    };
  }
};

// Sends a verb through the command property, returning the status instead of throwing.
platform::Status command(sound::MultimediaControl& control, std::string_view verb) {
  return control.setPropertyById(sound::kDispatchCommand, verb);
}

TEST(Control, RefusesPropertiesItDoesNotHaveAndMakesNoDeviceForThem) {
  Made made;
  sound::MultimediaControl control(made.maker(true));
  // Each id, including negative and far out-of-range ones, must be refused with a description and
  // without making a device.
  for (int id : {0, 1, 21, 24, -1, 1000}) {
    const platform::Status status = control.setPropertyById(id, "Sound");
    EXPECT_EQ(status.error, platform::kErrorUnknownProperty) << id;
    EXPECT_FALSE(status.description.empty());
  }
  EXPECT_EQ(made.times, 0);
  EXPECT_EQ(control.error(), DeviceError::kNone);
}

TEST(Control, RefusesCommandsItDoesNotKnowButTakesKnownOnesInAnyCase) {
  Made made;
  sound::MultimediaControl control(made.maker(true));
  // Verbs with extra spaces, a trailing letter or an unknown word are refused; the known ones
  // below show matching ignores case but not spacing.
  for (std::string_view verb : {"Play", "", "Sounds", "Stop ", " Open", "Eject"}) {
    EXPECT_EQ(command(control, verb).error, platform::kErrorPropertySetFailed) << verb;
    // setProperty reports the same refusal as a thrown RuntimeError rather than a status.
    EXPECT_THROW(platform::setProperty(control, sound::kDispatchCommand, verb),
                 platform::RuntimeError);
  }
  // No device is made for a refused set, only at the first one the control accepts.
  EXPECT_EQ(made.times, 0) << "made for a refused set";
  for (std::string_view verb : {"stop", "CLOSE", "oPeN", "sound"}) {
    EXPECT_TRUE(command(control, verb).ok()) << verb;
  }
  sound::playCue(control, sound::kExitCue);
  EXPECT_EQ(made.times, 1);
  EXPECT_TRUE(control.hasDevice());
  // The four verbs reach the device as they were sent, then playCue gives stop, close, the file
  // name, open and sound, all to the one device made once.
  EXPECT_EQ(made.handed, (std::vector<std::string>{"stop", "close", "open", "sound", "stop",
                                                   "close", "endpinpon.wav", "open", "sound"}));
}

TEST(Control, WithoutADeviceTakesEverySetSilentlyAndSaysWhy) {
  Made made;
  sound::MultimediaControl control(made.maker(false));
  EXPECT_EQ(control.error(), DeviceError::kNone);
  sound::playCue(control, sound::kInitCue);
  sound::playCue(control, sound::kInitCue);
  // A maker that failed once is not called again for later sets.
  EXPECT_EQ(made.times, 1) << "tried again";
  EXPECT_FALSE(control.hasDevice());
  EXPECT_FALSE(control.isPlaying());
  EXPECT_EQ(control.error(), DeviceError::kNoAudioDevice);
  EXPECT_EQ(control.errorText(), "no device here");
}

}  // namespace
