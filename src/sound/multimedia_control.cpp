/*
 * Carries out the control's late-bound property sets: the command property, whose value is a verb
 * matched regardless of letter case, or the file name. The device is made at the first accepted
 * set through the maker, and every set after that goes straight to it. error() and errorText()
 * report the device's own state or, where none could be made, why.
 */
#include "sound/multimedia_control.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "sound/cue_player.h"

namespace sound {
namespace {

using Command = AudioDevice::Command;

// Compares bytes with tolower on unsigned chars, so a value differing from a verb only in letter
// case matches it; values of another length never match.
std::optional<Command> verbOf(std::string_view given) {
  constexpr std::pair<std::string_view, Command> kVerbs[] = {{kCommandStop, Command::kStop},
                                                             {kCommandClose, Command::kClose},
                                                             {kCommandOpen, Command::kOpen},
                                                             {kCommandSound, Command::kSound}};
  for (const auto& [verb, command] : kVerbs) {
    const bool same = std::ranges::equal(given, verb, [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) ==
             std::tolower(static_cast<unsigned char>(b));
    });
    if (same) return command;
  }
  return std::nullopt;
}

}  // namespace

MultimediaControl::MultimediaControl(DeviceMaker makeDevice) : makeDevice_(std::move(makeDevice)) {}

MultimediaControl::MultimediaControl(std::unique_ptr<AudioDevice> device)
    : device_(std::move(device)), tried_(true) {}

MultimediaControl::~MultimediaControl() = default;

platform::Status MultimediaControl::setPropertyById(int dispatchId, std::string_view value) {
  // Taken first, so the time of making the device at the first set is not counted against the
  // command it carries.
  const auto setAt = std::chrono::steady_clock::now();
  std::optional<Command> command;
  if (dispatchId == kDispatchCommand) {
    command = verbOf(value);
    if (!command) {
      return platform::Status::failure(platform::kErrorPropertySetFailed,
                                       "Invalid device command \"" + std::string(value) + "\"");
    }
  } else if (dispatchId != kDispatchFileName) {
    return platform::Status::failure(platform::kErrorUnknownProperty,
                                     "Object doesn't support this property (dispatch identifier " +
                                         std::to_string(dispatchId) + ")");
  }
  // Only an accepted property reaches here, so an unknown property or verb never makes the device.
  if (!tried_) makeDevice();
  if (device_ && command) device_->carryOut(*command, setAt);
  if (device_ && !command) device_->setFileName(value);
  return platform::Status::success();
}

void MultimediaControl::makeDevice() {
  tried_ = true;
  // With no maker the outcome counts as a failed making, and error() then gives kNoAudioDevice.
  MadeDevice made = makeDevice_ ? makeDevice_() : MadeDevice{nullptr, "no audio device was given"};
  device_ = std::move(made.device);
  if (!device_) noDevice_ = std::move(made.problem);
}

DeviceError MultimediaControl::error() const {
  if (device_) return device_->error();
  return tried_ ? DeviceError::kNoAudioDevice : DeviceError::kNone;
}

std::string MultimediaControl::errorText() const {
  return device_ ? device_->errorText() : noDevice_;
}

}  // namespace sound
