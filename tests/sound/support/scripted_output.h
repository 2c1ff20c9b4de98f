#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "platform/event_loop.h"
#include "sound/audio_output.h"

namespace sound_test {

// An audio output that answers only when the test says, through the event loop as a real one
// does, and keeps what it was given.
class ScriptedOutput : public sound::AudioOutput {
 public:
  ScriptedOutput(platform::EventLoop& loop, std::function<void()> changed)
      : loop_(loop), changed_(std::move(changed)) {}

  // What it answers at once.
  sound::Failure refuseConnect;
  sound::Failure refuseStream;

  // The service's answers, about a connection or a stream there is.
  void connectionIs(State state) { tell(connection_, state); }
  void streamIs(State state) { tell(stream_, state); }

  // What it was given.
  int connects = 0;
  int disconnects = 0;
  int streamsOpened = 0;
  sound::SampleFormat format;
  std::size_t streamBytes = 0;  // of the last stream opened
  std::size_t written = 0;      // to it

  sound::Failure connect() override {
    ++connects;
    if (refuseConnect) return refuseConnect;
    if (connection_ != State::kReady) connection_ = State::kStarting;
    return {};
  }
  State connection() const override { return connection_; }
  void disconnect() override {
    ++disconnects;
    closeStream();
    connection_ = State::kNone;
  }

  sound::Failure openStream(const sound::SampleFormat& wanted, std::size_t bytes,
                            const std::string&) override {
    closeStream();
    if (refuseStream) return refuseStream;
    ++streamsOpened;
    format = wanted;
    streamBytes = bytes;
    written = 0;
    stream_ = State::kStarting;
    return {};
  }
  State stream() const override { return stream_; }
  std::size_t write(const void*, std::size_t bytes) override {
    if (stream_ != State::kReady) return 0;
    written += bytes;
    return bytes;
  }
  void closeStream() override { stream_ = State::kNone; }
  std::string failure() const override { return "as scripted"; }

 private:
  void tell(State& what, State state) {
    if (what == State::kNone) return;
    what = state;
    loop_.post(changed_);
  }

  platform::EventLoop& loop_;
  std::function<void()> changed_;
  State connection_ = State::kNone;
  State stream_ = State::kNone;
};

}  // namespace sound_test
