#pragma once

#include <cstddef>
#include <string>

#include "sound/device_error.h"

namespace sound {

// A chime's samples as every output takes them: signed 16-bit, the machine's byte order,
// interleaved frames.
struct SampleFormat {
  int rate = 0;
  int channels = 0;  // 1 or 2
};

// The platform's audio output as the chime device drives it: a connection to the audio service
// (where the platform has one) and at most one playback stream at a time. Every call is made on
// the UI thread and returns without waiting for the service or the device: whatever they answer
// arrives later, as a call of the `changed` function the output was made with, run on the UI
// thread through its event loop, after which connection() and stream() tell what happened.
// Destroying it silences at once and waits for nothing the service does.
class AudioOutput {
 public:
  // kDrained: a stream that has played out everything it was given, and may be closed.
  enum class State { kNone, kStarting, kReady, kDrained, kFailed };

  virtual ~AudioOutput() = default;

  // Starts connecting, unless a connection is already starting or ready; kNoAudioDevice, with the
  // reason, when refused at once (no service, no output device).
  virtual Failure connect() = 0;
  virtual State connection() const = 0;
  virtual void disconnect() = 0;

  // Opens a playback stream of `bytes` of samples on a ready connection. Refused at once:
  // kFormatNotPlayable for the format, kAudioDeviceFailed otherwise, with the reason.
  virtual Failure openStream(const SampleFormat& format, std::size_t bytes,
                             const std::string& name) = 0;
  virtual State stream() const = 0;
  // Hands a ready stream as much of `bytes`, the rest of its samples, as it takes now, and returns
  // how many that was. `data` stays valid and unchanged until the stream is closed. Once it has had
  // them all, the stream plays out what it holds and is kDrained when it has.
  virtual std::size_t write(const void* data, std::size_t bytes) = 0;
  // Drops the stream at once: what it has not played yet is never heard.
  virtual void closeStream() = 0;

  // The reason for the connection's or the stream's failure, in the service's words.
  virtual std::string failure() const = 0;
};

}  // namespace sound
