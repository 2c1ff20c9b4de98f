#include "sound/device/cue_library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sound/cue_player.h"
#include "support/cue_files.h"
#include "support/manual_event_loop.h"
#include "tools/chime_synth.h"

namespace {

using sound_test::CueFile;
using sound_test::ScratchFolder;

TEST(CueLibrary, DecodesEachVersionOfAFileOnceAndFromTheEventLoop) {
  ScratchFolder folder;
  sound_test::placeCueFile(folder.path(), sound::kInitCue, CueFile::kInitChime);
  sound_test::ManualEventLoop loop;
  int decoded = 0;
  sound::CueLibrary library(loop, [&] { ++decoded; });
  // The turns of the loop a decoding took.
  const auto decodedInTurns = [&] {
    const int before = loop.turns();
    loop.runPending();
    EXPECT_FALSE(library.decoding());
    return loop.turns() - before;
  };

  library.open(sound::kInitCue);
  EXPECT_TRUE(library.decoding()) << "decoded inside open()";
  EXPECT_GT(decodedInTurns(), 1) << "decoded in one slice";
  const std::shared_ptr<const sound::DecodedWave> first = library.cue();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->samples, chimes::initChime());

  library.open(sound::kInitCue);  // unchanged: what was decoded
  EXPECT_FALSE(library.decoding());
  EXPECT_EQ(library.cue(), first);

  // Another chime written under the name: a new version of the file, read again.
  sound_test::placeCueFile(folder.path(), sound::kInitCue, CueFile::kExitChime);
  library.open(sound::kInitCue);
  EXPECT_TRUE(library.decoding());
  decodedInTurns();
  ASSERT_NE(library.cue(), nullptr);
  EXPECT_EQ(library.cue()->samples, chimes::exitChime());

  // A file larger than one turn's read (the Init chime as 64-bit floating point) is read over
  // several turns and still arrives whole.
  std::vector<double> signal;
  for (const std::int16_t sample : chimes::initChime()) signal.push_back(sample / 32768.0);
  const std::string bytes = sound_test::waveBytes({3, 64, 1, chimes::kSampleRate}, signal);
  ASSERT_GT(bytes.size(), sound::kSliceBytes);
  std::ofstream(std::string(sound::kInitCue), std::ios::binary) << bytes;
  library.open(sound::kInitCue);
  EXPECT_TRUE(library.decoding()) << "read inside open()";
  decodedInTurns();
  ASSERT_NE(library.cue(), nullptr);
  EXPECT_EQ(library.cue()->samples, chimes::initChime());
  EXPECT_EQ(decoded, 3);

  // Closed while decoding: the decoding stops, and nobody is told.
  sound_test::placeCueFile(folder.path(), sound::kInitCue, CueFile::kInitChime);
  library.open(sound::kInitCue);
  library.close();
  EXPECT_EQ(decodedInTurns(), 0);
  EXPECT_EQ(library.cue(), nullptr);
  EXPECT_EQ(decoded, 3);
}

}  // namespace
