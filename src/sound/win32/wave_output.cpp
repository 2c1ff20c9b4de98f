/*
 * Implements the audio output on top of WaveWorker. Calls here only record state and queue jobs,
 * and the worker's news comes back through take(), which updates the connection and stream states
 * and then calls changed_. Each request carries a fresh ticket from one counter, so news for a
 * count or stream since replaced is dropped.
 */
#include "sound/win32/wave_output.h"

#include <system_error>
#include <utility>

namespace sound {

WaveOutput::WaveOutput(platform::EventLoop& loop, std::function<void()> changed)
    : changed_(std::move(changed)) {
  try {
    worker_ =
        WaveWorker::start(loop, [this](const std::vector<WaveWorker::News>& news) { take(news); });
  } catch (const std::system_error& error) {
    noWorker_ = error.what();
  }
}

// The worker silences and closes the device once stopped, whenever waveOut lets it.
WaveOutput::~WaveOutput() {
  if (worker_) worker_->stop();
}

Failure WaveOutput::connect() {
  if (!worker_) return {DeviceError::kNoAudioDevice, noWorker_};
  // Asking again while counting or connected does nothing, so one count at a time is outstanding.
  if (connection_ == State::kStarting || connection_ == State::kReady) return {};
  connectionTicket_ = ++tickets_;
  connection_ = State::kStarting;
  worker_->countDevices(connectionTicket_);
  return {};
}

void WaveOutput::disconnect() {
  closeStream();
  if (connection_ == State::kNone) return;
  connection_ = State::kNone;
  connectionTicket_ = 0;
  if (worker_) worker_->forgetCount();
}

Failure WaveOutput::openStream(const SampleFormat& format, std::size_t bytes, const std::string&) {
  closeStream();
  if (format.channels < 1 || format.channels > 2 || format.rate <= 0) {
    return {DeviceError::kFormatNotPlayable,
            std::to_string(format.rate) + " Hz, " + std::to_string(format.channels) + " channels"};
  }
  if (connection_ != State::kReady) return {DeviceError::kAudioDeviceFailed, "not connected"};
  // The whole chime goes in one waveOut header, whose length is a 32-bit DWORD.
  if (bytes > 0xFFFFFFFFu) return {DeviceError::kAudioDeviceFailed, "too long for one buffer"};
  streamTicket_ = ++tickets_;
  stream_ = State::kStarting;
  written_ = false;
  worker_->open(streamTicket_, format.rate, format.channels);
  return {};
}

std::size_t WaveOutput::write(const void* data, std::size_t bytes) {
  // Only the first write of an opened stream is taken; writes before the device opened, or after
  // the first, take 0 bytes.
  if (stream_ != State::kReady || written_ || bytes == 0) return 0;
  const auto* first = static_cast<const char*>(data);
  worker_->play(streamTicket_, std::vector<char>(first, first + bytes));
  written_ = true;
  return bytes;
}

void WaveOutput::closeStream() {
  if (stream_ == State::kNone) return;
  // A stream that played out has closed its device already; any other is closed now.
  if (stream_ != State::kDrained && stream_ != State::kFailed) worker_->close(streamTicket_);
  stream_ = State::kNone;
  streamTicket_ = 0;
  written_ = false;
}

void WaveOutput::take(const std::vector<WaveWorker::News>& news) {
  using Kind = WaveWorker::News::Kind;
  bool mattered = false;
  for (const WaveWorker::News& item : news) {
    if (item.kind == Kind::kDevices) {
      // A count asked for by an earlier connect, or arriving after disconnect, is ignored.
      if (item.ticket != connectionTicket_ || connection_ != State::kStarting) continue;
      connection_ = item.devices > 0 ? State::kReady : State::kFailed;
      if (item.devices == 0) failure_ = "waveOut lists no output device";
      mattered = true;
      continue;
    }
    if (item.ticket != streamTicket_) continue;
    mattered = true;
    switch (item.kind) {
      case Kind::kOpened:
        stream_ = State::kReady;
        break;
      case Kind::kPlayed:
        stream_ = State::kDrained;
        break;
      case Kind::kFailed:
        stream_ = State::kFailed;
        failure_ = item.words;
        // The next connection counts the outputs anew, and tells that there is none.
        if (item.noDevice) connection_ = State::kFailed;
        break;
      case Kind::kDevices:
        break;
    }
  }
  // The owner is told once per batch, and only if some item matched the current tickets.
  if (mattered) changed_();
}

std::unique_ptr<AudioOutput> makeWaveOutput(platform::EventLoop& loop,
                                            std::function<void()> changed) {
  return std::make_unique<WaveOutput>(loop, std::move(changed));
}

}  // namespace sound
