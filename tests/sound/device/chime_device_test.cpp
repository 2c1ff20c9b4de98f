// The chime device's commands and the life of a chime on an audio output that answers as the
// test scripts it, on an event loop the test runs: the same on every system.
#include "sound/device/chime_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sound/cue_player.h"
#include "sound/multimedia_control.h"
#include "support/cue_files.h"
#include "support/manual_event_loop.h"
#include "support/scripted_output.h"
#include "tools/chime_synth.h"

namespace {

using namespace std::chrono_literals;
using sound::DeviceError;
using Command = sound::AudioDevice::Command;
using State = sound::AudioOutput::State;

// What happens after "Open" and "Sound", in order; the loop runs after each.
enum class Step {
  kConnected,       // the service accepts the connection
  kConnectionLost,  // the connection fails (refused, or the service died)
  kStreamReady,     // the stream is ready for samples
  kStreamFailed,    // the service fails the stream
  kDrained,         // the stream has played out
  kAlmostTooLate,   // the clock moves on to just before the chime's freshness ends
  kTooLate,         // and past it
  kSoundAgain,      // a second "Sound"
  // A "Stop" command.
  kStop,
};

// Fields after disconnects have defaults, so a row lists only as many trailing values as it
// changes.
struct ChimeCase {
  const char* name;
  std::vector<Step> steps;
  DeviceError error;  // afterwards
  bool playing;
  int streamsOpened;
  bool streamOpen;                      // the last stream not yet closed
  bool heardWhole;                      // the last stream was given the whole chime
  int disconnects = 0;                  // connections given up
  std::chrono::milliseconds setAgo{0};  // how long before "Sound" ran it was set
  // The errors the scripted output gives when asked to connect or to open a stream; kNone means it
  // accepts.
  DeviceError refuseConnect = DeviceError::kNone;
  DeviceError refuseStream = DeviceError::kNone;
};

void PrintTo(const ChimeCase& row, std::ostream* out) { *out << row.name; }

class ChimeLife : public testing::TestWithParam<ChimeCase> {
 protected:
  // The cue file is placed before any test body, so Open finds it by its bare name.
  ChimeLife() {
    sound_test::placeCueFile(folder_.path(), "cue.wav", sound_test::CueFile::kInitChime);
  }

  // The command is stamped as set setAgo before now, so a positive setAgo makes it look old; the
  // pending loop work then runs so the device has reacted before the test looks.
  void carryOut(Command command, std::chrono::milliseconds setAgo = 0ms) {
    device_.carryOut(command, std::chrono::steady_clock::now() - setAgo);
    loop_.runPending();
  }

  sound_test::ScratchFolder folder_;
  sound_test::ManualEventLoop loop_;
  // Points at the newest output the factory made; the device owns it, so this is valid only while
  // the device keeps that output.
  sound_test::ScriptedOutput* output_ = nullptr;
  int outputsMade_ = 0;
  // Declared after loop_ and the counters so, in declaration order, they exist before the device
  // and its factory use them.
  sound::ChimeDevice device_{loop_, [this](std::function<void()> changed) {
                               ++outputsMade_;
                               auto output = std::make_unique<sound_test::ScriptedOutput>(
                                   loop_, std::move(changed));
                               output_ = output.get();
                               return output;
                             }};
};

TEST_P(ChimeLife, FollowsTheOutputsAnswers) {
  const ChimeCase& row = GetParam();
  device_.setFileName("cue.wav");
  carryOut(Command::kOpen);
  ASSERT_EQ(device_.error(), DeviceError::kNone) << device_.errorText();
  // The output is made at Open, not at construction, and only once a file was found.
  ASSERT_EQ(outputsMade_, 1) << "made at the first Open that finds a file";
  EXPECT_EQ(output_->connects, 1) << "connecting while the file decodes";
  // Scripted after Open's checks, so the refusals govern what follows the first Sound.
  output_->refuseConnect = {row.refuseConnect, "refused"};
  output_->refuseStream = {row.refuseStream, "refused"};

  carryOut(Command::kSound, row.setAgo);
  // The loop runs after every step, so each answer is handled before the next one is scripted.
  for (const Step step : row.steps) {
    switch (step) {
      case Step::kConnected:
        output_->connectionIs(State::kReady);
        break;
      case Step::kConnectionLost:
        output_->connectionIs(State::kFailed);
        break;
      case Step::kStreamReady:
        output_->streamIs(State::kReady);
        break;
      case Step::kStreamFailed:
        output_->streamIs(State::kFailed);
        break;
      case Step::kDrained:
        output_->streamIs(State::kDrained);
        break;
      case Step::kAlmostTooLate:
        // Measured from the Sound, this leaves the chime 10 ms inside its freshness; kTooLate's 20
        // ms then puts it 10 ms past.
        loop_.advance(sound::kCueFreshness - 10ms);
        break;
      case Step::kTooLate:
        loop_.advance(20ms);
        break;
      case Step::kSoundAgain:
        // Stamped now, so the second Sound starts with a fresh deadline whatever setAgo was.
        device_.carryOut(Command::kSound, std::chrono::steady_clock::now());
        break;
      case Step::kStop:
        device_.carryOut(Command::kStop, std::chrono::steady_clock::now());
        break;
    }
    loop_.runPending();
  }

  EXPECT_EQ(device_.error(), row.error) << device_.errorText();
  EXPECT_EQ(device_.isPlaying(), row.playing);
  // In every case the device stays open: playback failures do not close the file.
  EXPECT_TRUE(device_.isOpen());
  // Failures never make a second output.
  EXPECT_EQ(outputsMade_, 1);
  EXPECT_EQ(output_->streamsOpened, row.streamsOpened);
  // stream() reads kNone once the last stream was closed.
  EXPECT_EQ(output_->stream() != State::kNone, row.streamOpen);
  EXPECT_EQ(output_->disconnects, row.disconnects);
  if (row.streamsOpened > 0) {
    // The whole chime in bytes, two per mono 16-bit sample.
    const std::size_t whole = chimes::initChime().size() * sizeof(std::int16_t);
    EXPECT_EQ(output_->format.rate, chimes::kSampleRate);
    EXPECT_EQ(output_->format.channels, 1);
    EXPECT_EQ(output_->streamBytes, whole);
    // written reaches whole only when the stream was handed every sample.
    EXPECT_EQ(output_->written == whole, row.heardWhole) << output_->written << " of " << whole;
  }
}

// Fields run name, steps, error, playing, streams opened, stream open, heard whole, disconnects,
// set ago, connect and stream refusals; for example SetTooLongAgoIsDroppedUnheard stamps Sound
// 1500 ms back, so even with connection and stream ready no stream opens, one connection is given
// up and the error is kCueTooLate.
INSTANTIATE_TEST_SUITE_P(
    Steps, ChimeLife,
    testing::Values(
        ChimeCase{"PlaysUntilItsStreamHasPlayedOut",
                  {Step::kConnected, Step::kStreamReady},
                  DeviceError::kNone,
                  true,
                  1,
                  true,
                  true},
        ChimeCase{"EndsItsStreamOnceDrained",
                  {Step::kConnected, Step::kStreamReady, Step::kDrained},
                  DeviceError::kNone,
                  false,
                  1,
                  false,
                  true},
        ChimeCase{"StartedInTimeIsNeverTooLate",
                  {Step::kConnected, Step::kStreamReady, Step::kAlmostTooLate, Step::kTooLate},
                  DeviceError::kNone,
                  true,
                  1,
                  true,
                  true},
        ChimeCase{"WaitsForASlowServiceUntilJustBeforeItsDeadline",
                  {Step::kAlmostTooLate},
                  DeviceError::kNone,
                  true,
                  0,
                  false,
                  false},
        ChimeCase{"IsDroppedWhenTheServiceNeverAnswers",
                  {Step::kAlmostTooLate, Step::kTooLate},
                  DeviceError::kCueTooLate,
                  false,
                  0,
                  false,
                  false,
                  1},
        ChimeCase{"IsDroppedWhenTheStreamIsNotReadyInTime",
                  {Step::kConnected, Step::kAlmostTooLate, Step::kTooLate},
                  DeviceError::kCueTooLate,
                  false,
                  1,
                  false,
                  false},
        ChimeCase{"SetTooLongAgoIsDroppedUnheard",
                  {Step::kConnected, Step::kStreamReady},
                  DeviceError::kCueTooLate,
                  false,
                  0,
                  false,
                  false,
                  1,
                  1500ms},
        ChimeCase{"ASecondSoundStartsAgainFromTheStart",
                  {Step::kConnected, Step::kStreamReady, Step::kSoundAgain, Step::kStreamReady},
                  DeviceError::kNone,
                  true,
                  2,
                  true,
                  true},
        ChimeCase{"StopSilencesAtOnce",
                  {Step::kConnected, Step::kStreamReady, Step::kStop},
                  DeviceError::kNone,
                  false,
                  1,
                  false,
                  true},
        ChimeCase{"NoServiceToConnectTo",
                  {},
                  DeviceError::kNoAudioDevice,
                  false,
                  0,
                  false,
                  false,
                  0,
                  0ms,
                  DeviceError::kNoAudioDevice},
        ChimeCase{"ConnectionRefusedLater",
                  {Step::kConnectionLost},
                  DeviceError::kNoAudioDevice,
                  false,
                  0,
                  false,
                  false,
                  1},
        ChimeCase{"ServiceDiesMidChime",
                  {Step::kConnected, Step::kStreamReady, Step::kConnectionLost},
                  DeviceError::kAudioDeviceFailed,
                  false,
                  1,
                  false,
                  true,
                  1},
        ChimeCase{"StreamFailsMidChime",
                  {Step::kConnected, Step::kStreamReady, Step::kStreamFailed},
                  DeviceError::kAudioDeviceFailed,
                  false,
                  1,
                  false,
                  true},
        ChimeCase{"FormatRefused",
                  {Step::kConnected},
                  DeviceError::kFormatNotPlayable,
                  false,
                  0,
                  false,
                  false,
                  0,
                  0ms,
                  DeviceError::kNone,
                  DeviceError::kFormatNotPlayable}),
    [](const testing::TestParamInfo<ChimeCase>& info) { return std::string(info.param.name); });

// The device behind the window's control, on an output with no service to connect to.
class ChimeCommands : public testing::Test {
 protected:
  // Runs pending loop work after the set, so the device's queued reactions are in place before the
  // caller reads the error.
  platform::Status command(std::string_view verb) {
    const platform::Status status = control_.setPropertyById(sound::kDispatchCommand, verb);
    loop_.runPending();
    return status;
  }

  sound_test::ManualEventLoop loop_;
  // The control owns the device, and every output it makes refuses to connect.
  sound::MultimediaControl control_{
      std::make_unique<sound::ChimeDevice>(loop_, [this](std::function<void()> changed) {
        auto output = std::make_unique<sound_test::ScriptedOutput>(loop_, std::move(changed));
        output->refuseConnect = {DeviceError::kNoAudioDevice, "no service"};
        return output;
      })};
};

TEST_F(ChimeCommands, SoundWithNothingOpenIsRecorded) {
  // A Sound with nothing open still succeeds as a set; the problem is kept as the control's error.
  EXPECT_TRUE(command("Sound").ok());
  EXPECT_EQ(control_.error(), DeviceError::kNotOpen);
  EXPECT_TRUE(command("Open").ok());
  EXPECT_EQ(control_.error(), DeviceError::kNoFileName);
}

TEST_F(ChimeCommands, StopAndCloseLeaveTheErrorAndASuccessfulOpenClearsIt) {
  sound_test::ScratchFolder folder;
  // The file is not yet in the folder, so Open fails and the error text names the file.
  control_.setPropertyById(sound::kDispatchFileName, sound::kInitCue);
  command("Open");
  ASSERT_EQ(control_.error(), DeviceError::kFileNotFound);
  EXPECT_NE(control_.errorText().find("pinpon.wav"), std::string::npos) << control_.errorText();
  command("Stop");
  command("Close");
  // Stop and Close leave the earlier error in place.
  EXPECT_EQ(control_.error(), DeviceError::kFileNotFound);

  sound_test::placeCueFile(folder.path(), sound::kInitCue, sound_test::CueFile::kInitChime);
  command("Open");
  EXPECT_EQ(control_.error(), DeviceError::kNone);
  EXPECT_TRUE(control_.isOpen());
  command("Sound");  // no audio service here: refused at once
  EXPECT_FALSE(control_.isPlaying());
  EXPECT_EQ(control_.error(), DeviceError::kNoAudioDevice);
  EXPECT_NE(control_.errorText().find("no service"), std::string::npos) << control_.errorText();
  command("Close");
  EXPECT_FALSE(control_.isPlaying());
  EXPECT_FALSE(control_.isOpen());
  // After Close, Sound is again refused for lack of an open file.
  command("Sound");
  EXPECT_EQ(control_.error(), DeviceError::kNotOpen);
}

TEST_F(ChimeCommands, ResolvesTheNameInTheCurrentDirectoryAtOpen) {
  sound_test::ScratchFolder without;
  sound_test::ScratchFolder with;  // now the current directory
  sound_test::placeCueFile(with.path(), sound::kExitCue, sound_test::CueFile::kExitChime);
  control_.setPropertyById(sound::kDispatchFileName, sound::kExitCue);

  // The name is looked up in the current directory when Open runs, not when it was set.
  std::filesystem::current_path(without.path());
  command("Open");
  EXPECT_EQ(control_.error(), DeviceError::kFileNotFound);

  std::filesystem::current_path(with.path());
  command("Open");
  EXPECT_EQ(control_.error(), DeviceError::kNone);
  // Once open, the file is no longer needed.
  std::filesystem::remove(with.path() / std::string(sound::kExitCue));
  EXPECT_TRUE(control_.isOpen());
}

TEST(ChimeDevice, WithoutAnAudioOutputOpensFilesAndSaysWhyNothingPlays) {
  sound_test::ScratchFolder folder;
  sound_test::placeCueFile(folder.path(), "cue.wav", sound_test::CueFile::kInitChime);
  sound_test::ManualEventLoop loop;
  // The factory gives no output, so Open can still succeed while Sound fails at once with
  // kNoAudioDevice, before any loop work runs.
  sound::ChimeDevice device(loop, [](std::function<void()>) { return nullptr; });
  device.setFileName("cue.wav");
  device.carryOut(Command::kOpen, std::chrono::steady_clock::now());
  loop.runPending();
  EXPECT_EQ(device.error(), DeviceError::kNone) << device.errorText();
  device.carryOut(Command::kSound, std::chrono::steady_clock::now());
  EXPECT_EQ(device.error(), DeviceError::kNoAudioDevice);
  EXPECT_FALSE(device.isPlaying());
}

}  // namespace
