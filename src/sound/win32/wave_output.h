#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "sound/audio_output.h"
#include "sound/win32/wave_worker.h"

namespace sound {

// The audio output on Windows: the waveOut API, which every Windows has, through the default
// output (the wave mapper). Each stream opens the device and closes it once played, so nothing is
// held between chimes. The connection is no more than knowing that an output exists.
//
// No call here waits: waveOut is called only from a thread of this output's own (WaveWorker),
// and its answers come back through `loop`. Destroying the output stops the stream there and lets
// that thread finish on its own; the window never waits for it, however long waveOut hangs.
class WaveOutput final : public AudioOutput {
 public:
  WaveOutput(platform::EventLoop& loop, std::function<void()> changed);
  ~WaveOutput() override;
  WaveOutput(const WaveOutput&) = delete;
  WaveOutput& operator=(const WaveOutput&) = delete;

  Failure connect() override;
  State connection() const override { return connection_; }
  void disconnect() override;

  Failure openStream(const SampleFormat& format, std::size_t bytes,
                     const std::string& name) override;
  State stream() const override { return stream_; }
  // Takes the whole chime at the first call, as a copy the device plays from.
  std::size_t write(const void* data, std::size_t bytes) override;
  void closeStream() override;

  std::string failure() const override { return failure_; }

 private:
  void take(const std::vector<WaveWorker::News>& news);

  std::function<void()> changed_;
  std::shared_ptr<WaveWorker> worker_;  // none if no thread could be started
  std::string noWorker_;
  State connection_ = State::kNone;
  State stream_ = State::kNone;
  // What the worker's answers are told apart by: the latest count and stream asked for.
  std::uint64_t tickets_ = 0;
  std::uint64_t connectionTicket_ = 0;
  std::uint64_t streamTicket_ = 0;
  bool written_ = false;
  std::string failure_;
};

// Makes a wave output, for the chime device.
std::unique_ptr<AudioOutput> makeWaveOutput(platform::EventLoop& loop,
                                            std::function<void()> changed);

}  // namespace sound
