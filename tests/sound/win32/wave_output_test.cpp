// The waveOut output under the orders the chime device gives it, in any order and at any moment,
// played for real: under Wine through the test session's own audio server.
#include "sound/win32/wave_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "message_pump.h"
#include "session_audio.h"

namespace {

using namespace std::chrono_literals;
using State = sound::AudioOutput::State;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr auto kChimeLength = 300ms;

std::vector<std::int16_t> tone() {
  std::vector<std::int16_t> samples(kRate * kChimeLength.count() / 1000);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(
        8000 * std::sin(2 * std::numbers::pi * 880 * static_cast<double>(i) / kRate));
  }
  return samples;
}

// What the test does to the output, one step after another.
enum class Step {
  kOpen,        // a stream for the tone
  kPlay,        // waits until the stream is ready, then hands it the tone
  kClose,       // drops the stream
  kPlayAWhile,  // lets the loop run for a tenth of the tone
  kDestroy,     // destroys the output, and makes a new one
};

struct OrderCase {
  const char* name;
  std::vector<Step> steps;  // after them the last stream is to play out
};

void PrintTo(const OrderCase& row, std::ostream* out) { *out << row.name; }

class WaveOutputOrders : public testing::TestWithParam<OrderCase> {
 protected:
  void makeOutput() {
    output_ = sound::makeWaveOutput(loop_, [this] { ++changes_; });
    ASSERT_FALSE(output_->connect());
    ASSERT_TRUE(
        sound_test::runUntil([&] { return output_->connection() != State::kStarting; }, 10s));
    ASSERT_EQ(output_->connection(), State::kReady) << output_->failure();
  }

  platform::Win32EventLoop loop_;
  std::unique_ptr<sound::AudioOutput> output_;
  int changes_ = 0;
  const std::vector<std::int16_t> tone_ = tone();
};

TEST_P(WaveOutputOrders, PlaysTheLastStreamToItsEndWhateverCameBefore) {
  if (sound_test::sessionHasNoAudio()) GTEST_SKIP() << "no audio server to play into";
  const std::size_t bytes = tone_.size() * sizeof(std::int16_t);
  ASSERT_NO_FATAL_FAILURE(makeOutput());
  Clock::time_point handed{};
  for (const Step step : GetParam().steps) {
    switch (step) {
      case Step::kOpen:
        ASSERT_FALSE(output_->openStream({kRate, 1}, bytes, "tone"));
        EXPECT_EQ(output_->stream(), State::kStarting);
        break;
      case Step::kPlay:
        ASSERT_TRUE(
            sound_test::runUntil([&] { return output_->stream() != State::kStarting; }, 10s));
        ASSERT_EQ(output_->stream(), State::kReady) << output_->failure();
        EXPECT_EQ(output_->write(tone_.data(), bytes), bytes);
        EXPECT_EQ(output_->write(tone_.data(), bytes), 0u) << "takes the chime once";
        handed = Clock::now();
        break;
      case Step::kClose:
        output_->closeStream();
        EXPECT_EQ(output_->stream(), State::kNone);
        break;
      case Step::kPlayAWhile:
        sound_test::runFor(kChimeLength / 10);
        break;
      case Step::kDestroy:
        output_.reset();
        ASSERT_NO_FATAL_FAILURE(makeOutput());
        break;
    }
  }
  const int changesBefore = changes_;
  ASSERT_TRUE(sound_test::runUntil([&] { return output_->stream() != State::kReady; }, 10s));
  EXPECT_EQ(output_->stream(), State::kDrained) << output_->failure();
  EXPECT_GT(changes_, changesBefore) << "the drain is told";
  // Played, not dropped: it takes the tone's length at least.
  EXPECT_GE(Clock::now() - handed, kChimeLength);
  output_->closeStream();
  EXPECT_EQ(output_->stream(), State::kNone);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, WaveOutputOrders,
    testing::Values(
        OrderCase{"Plain", {Step::kOpen, Step::kPlay}},
        OrderCase{"ClosedRightAfterOpening", {Step::kOpen, Step::kClose, Step::kOpen, Step::kPlay}},
        OrderCase{"OpenedAgainAtOnce", {Step::kOpen, Step::kOpen, Step::kOpen, Step::kPlay}},
        OrderCase{
            "CutOffAndStartedAgain",
            {Step::kOpen, Step::kPlay, Step::kPlayAWhile, Step::kClose, Step::kOpen, Step::kPlay}},
        OrderCase{"DestroyedRightAfterOpening",
                  {Step::kOpen, Step::kDestroy, Step::kOpen, Step::kPlay}},
        OrderCase{"DestroyedWhilePlaying",
                  {Step::kOpen, Step::kPlay, Step::kPlayAWhile, Step::kDestroy, Step::kOpen,
                   Step::kPlay}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

}  // namespace
