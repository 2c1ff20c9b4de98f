// The multimedia control on a machine without any audio service: every command still succeeds
// as a property set, and what went wrong is found in the control's error state.
#include "sound/multimedia_control.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/qt_event_loop.h"
#include "platform/runtime_error.h"
#include "sound/cue_player.h"
#include "sound/module/module_loader.h"
#include "support/cue_files.h"
#include "support/direct_control.h"
#include "support/event_pump.h"

namespace {

using sound::DeviceError;
using MultimediaControl = sound_test::DirectControl;
using sound_test::CueFile;
using sound_test::ScratchFolder;

// Sends a verb through the same property set the window uses for commands. The returned status is
// that of the set, not of the verb's outcome, which the tests read from the error state instead.
platform::Status command(sound::MultimediaControl& control, std::string_view verb) {
  return control.setPropertyById(sound::kDispatchCommand, verb);
}

// One cue file and the error state the control should record after each of two steps; a file that
// opens cleanly may still fail at Sound, which is why the two are kept apart.
struct FileCase {
  const char* name;
  CueFile file;
  DeviceError afterOpen;   // the error state once "Open" has run
  DeviceError afterSound;  // and once "Sound" has run after it
  // The test looks only at its first character, so an empty text skips the search.
  const char* says = "";   // what the error text names besides the file
};

// Names each instance after its row in test output.
void PrintTo(const FileCase& row, std::ostream* out) { *out << row.name; }

class ControlOpening : public testing::TestWithParam<FileCase> {};

// Stop and Close run before any file is named or opened and must still succeed; Open must come
// back within two seconds even for the folder, FIFO and /dev/zero rows.
TEST_P(ControlOpening, SucceedsAsAPropertySetAndRecordsWhatHappened) {
  const FileCase& row = GetParam();
  ScratchFolder folder;
  // The scratch folder is the current directory, so the relative cue name resolves to the file
  // just placed there.
  sound_test::placeCueFile(folder.path(), sound::kInitCue, row.file);
  // Through the alias this is the test support's DirectControl, built with no arguments.
  MultimediaControl control;

  EXPECT_TRUE(command(control, "Stop").ok());
  EXPECT_TRUE(command(control, "Close").ok());
  // The file name is only a property; nothing is read until Open.
  EXPECT_TRUE(control.setPropertyById(sound::kDispatchFileName, sound::kInitCue).ok());
  const auto before = std::chrono::steady_clock::now();
  EXPECT_TRUE(command(control, "Open").ok());
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2)) << "Open hung";
  EXPECT_EQ(control.error(), row.afterOpen) << control.errorText();
  // The control counts as open exactly when Open recorded no error.
  EXPECT_EQ(control.isOpen(), row.afterOpen == DeviceError::kNone);
  if (row.afterOpen != DeviceError::kNone) {
    // Any failed Open names the cue file in its error text, whichever error it is.
    EXPECT_NE(control.errorText().find("pinpon.wav"), std::string::npos) << control.errorText();
  }
  if (*row.says != '\0') {
    EXPECT_NE(control.errorText().find(row.says), std::string::npos) << control.errorText();
  }

  // Sound runs even after a failed Open, and must also succeed as a set.
  EXPECT_TRUE(command(control, "Sound").ok());
  // With no audio service, a chime gives up as soon as its connection fails.
  EXPECT_TRUE(
      sound_test::runEventLoopUntil([&] { return !control.isPlaying(); }, std::chrono::seconds(2)));
  // Rows whose Open failed keep that same error after Sound; rows whose Open succeeded end with
  // kNoAudioDevice, as there is no audio service to play on.
  EXPECT_EQ(control.error(), row.afterSound) << control.errorText();
}

// Four files open cleanly: the 16-bit and floating-point chimes, two hundred channels and
// ZeroBlockAlign. Two thousand channels, 1 Hz and 4 GHz are refused as unplayable formats, the
// compressed encodings as refused encodings, with the last column naming the reason.
INSTANTIATE_TEST_SUITE_P(
    Files, ControlOpening,
    testing::Values(
        FileCase{"Missing", CueFile::kMissing, DeviceError::kFileNotFound,
                 DeviceError::kFileNotFound},
        FileCase{"Empty", CueFile::kEmpty, DeviceError::kFileEmpty, DeviceError::kFileEmpty},
        FileCase{"Truncated", CueFile::kTruncated, DeviceError::kFileDamaged,
                 DeviceError::kFileDamaged},
        FileCase{"HeaderCutShort", CueFile::kChopped, DeviceError::kFileDamaged,
                 DeviceError::kFileDamaged},
        FileCase{"TextNamedWave", CueFile::kText, DeviceError::kNotWaveFile,
                 DeviceError::kNotWaveFile},
        FileCase{"Flac", CueFile::kFlac, DeviceError::kNotWaveFile, DeviceError::kNotWaveFile},
        FileCase{"Aiff", CueFile::kAiff, DeviceError::kNotWaveFile, DeviceError::kNotWaveFile},
        FileCase{"Folder", CueFile::kFolder, DeviceError::kFileUnreadable,
                 DeviceError::kFileUnreadable},
        FileCase{"Fifo", CueFile::kFifo, DeviceError::kFileUnreadable,
                 DeviceError::kFileUnreadable},
        FileCase{"WaveWithoutSamples", CueFile::kSilentWave, DeviceError::kFileEmpty,
                 DeviceError::kFileEmpty},
        FileCase{"ValidWave", CueFile::kInitChime, DeviceError::kNone, DeviceError::kNoAudioDevice},
        FileCase{"FloatWave", CueFile::kFloatChime, DeviceError::kNone,
                 DeviceError::kNoAudioDevice},
        FileCase{"RandomBytes", CueFile::kRandomBytes, DeviceError::kNotWaveFile,
                 DeviceError::kNotWaveFile},
        FileCase{"LinkToDevZero", CueFile::kZeroDevice, DeviceError::kFileUnreadable,
                 DeviceError::kFileUnreadable},
        FileCase{"FourGibibytes", CueFile::kHuge, DeviceError::kFileTooLarge,
                 DeviceError::kFileTooLarge},
        FileCase{"OneHertz", CueFile::kOneHertz, DeviceError::kFormatNotPlayable,
                 DeviceError::kFormatNotPlayable, "(1 Hz)"},
        FileCase{"FourGigahertz", CueFile::kFourGigahertz, DeviceError::kFormatNotPlayable,
                 DeviceError::kFormatNotPlayable, "(4000000000 Hz)"},
        FileCase{"TwoHundredChannels", CueFile::kManyChannels, DeviceError::kNone,
                 DeviceError::kNoAudioDevice},
        FileCase{"TwoThousandChannels", CueFile::kTooManyChannels, DeviceError::kFormatNotPlayable,
                 DeviceError::kFormatNotPlayable, "(2000 channels)"},
        FileCase{"ZeroBlockAlign", CueFile::kZeroBlockAlign, DeviceError::kNone,
                 DeviceError::kNoAudioDevice},
        FileCase{"MsAdpcm", CueFile::kMsAdpcm, DeviceError::kEncodingRefused,
                 DeviceError::kEncodingRefused, "(MS ADPCM)"},
        FileCase{"ImaAdpcm", CueFile::kImaAdpcm, DeviceError::kEncodingRefused,
                 DeviceError::kEncodingRefused, "(IMA ADPCM)"},
        FileCase{"Gsm610", CueFile::kGsm610, DeviceError::kEncodingRefused,
                 DeviceError::kEncodingRefused, "(GSM 6.10)"},
        FileCase{"ExtensibleAdpcm", CueFile::kExtensibleAdpcm, DeviceError::kEncodingRefused,
                 DeviceError::kEncodingRefused, "(extensible, MS ADPCM)"},
        FileCase{"FormatChunkCutShort", CueFile::kShortFormat, DeviceError::kFileDamaged,
                 DeviceError::kFileDamaged, "(format chunk of 14 bytes)"},
        FileCase{"EndlessList", CueFile::kEndlessList, DeviceError::kFileDamaged,
                 DeviceError::kFileDamaged}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// The program's own control: the module loaded at the first set and every set handed to its
// device; where no module can be loaded, a silent control that answers sets like the real one.
TEST(ControlModule, IsLoadedAtTheFirstSetAndGetsEverySet) {
  // Makes the scratch folder the current directory, so no-such-cue.wav does not exist.
  ScratchFolder folder;
  // The loader is handed three paths in order: one that does not exist, another library, and the
  // audio module.
  sound::MultimediaControl control(sound::audioModuleLoader(
      std::make_shared<platform::QtEventLoop>(),
      {"/nonexistent/libcollatz-audio.so", COLLATZ_OTHER_LIBRARY, COLLATZ_AUDIO_MODULE}));
  // Constructing the control loads nothing and records no error.
  EXPECT_FALSE(control.hasDevice());
  EXPECT_EQ(control.error(), DeviceError::kNone);
  // Setting the file name is the first set and loads the module; a device is expected afterwards,
  // so loading went past the first two paths.
  ASSERT_TRUE(control.setPropertyById(sound::kDispatchFileName, "no-such-cue.wav").ok());
  ASSERT_TRUE(control.hasDevice()) << control.errorText();
  // The verb is given in lower case and still accepted.
  ASSERT_TRUE(command(control, "open").ok());
  // Opening the absent file records kFileNotFound, with the file's name in the text.
  EXPECT_EQ(control.error(), DeviceError::kFileNotFound);
  EXPECT_NE(control.errorText().find("no-such-cue.wav"), std::string::npos) << control.errorText();
}

// One property set given to a control whose loader has no usable module, and the status error it
// should return.
struct SilentCase {
  const char* name;
  int dispatchId;
  const char* value;
  int failsWith;  // 0: the set succeeds
};

void PrintTo(const SilentCase& row, std::ostream* out) { *out << row.name; }

class SilentControl : public testing::TestWithParam<SilentCase> {};

// Whatever the set, the control stays without a device and not playing, and its error state says
// no audio device could be had.
TEST_P(SilentControl, AnswersLikeTheRealControlAndSaysWhyNothingPlays) {
  const SilentCase& row = GetParam();
  // Only two candidates, neither of them the module: the first path is absent and the second
  // library is another one.
  sound::MultimediaControl control(
      sound::audioModuleLoader(std::make_shared<platform::QtEventLoop>(),
                               {"/nonexistent/libcollatz-audio.so", COLLATZ_OTHER_LIBRARY}));
  // A set the control does not have fails at once and loads nothing; any other set tries to.
  if (row.failsWith != 0) command(control, "Stop");
  // The row's own set; for the failing rows the Stop before it has already made the control try to
  // load.
  const platform::Status status = control.setPropertyById(row.dispatchId, row.value);
  EXPECT_EQ(status.error, row.failsWith) << status.description;
  EXPECT_FALSE(control.hasDevice());
  EXPECT_FALSE(control.isPlaying());
  EXPECT_EQ(control.error(), DeviceError::kNoAudioDevice);
  const std::string why = control.errorText();
  // The error text explains both failures: the missing path could not be loaded and the other
  // library is not the program's audio module.
  EXPECT_NE(why.find("could not be loaded"), std::string::npos) << why;
  EXPECT_NE(why.find("/nonexistent/libcollatz-audio.so"), std::string::npos) << why;
  EXPECT_NE(why.find("is not the program's audio module"), std::string::npos) << why;
}

// Verbs are matched regardless of case, as "cLOSE" shows; an unknown verb fails as a failed
// property set and dispatch id 7 as an unknown property.
INSTANTIATE_TEST_SUITE_P(
    NoModule, SilentControl,
    testing::Values(SilentCase{"FileName", sound::kDispatchFileName, "pinpon.wav", 0},
                    SilentCase{"Stop", sound::kDispatchCommand, "Stop", 0},
                    SilentCase{"CloseAnyCase", sound::kDispatchCommand, "cLOSE", 0},
                    SilentCase{"Open", sound::kDispatchCommand, "Open", 0},
                    SilentCase{"Sound", sound::kDispatchCommand, "Sound", 0},
                    SilentCase{"UnknownVerb", sound::kDispatchCommand, "Play",
                               platform::kErrorPropertySetFailed},
                    SilentCase{"UnknownProperty", 7, "x", platform::kErrorUnknownProperty}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
