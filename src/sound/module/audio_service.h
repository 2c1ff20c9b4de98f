#pragma once

#include <pulse/def.h>
#include <pulse/sample.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/event_loop.h"
#include "sound/audio_output.h"
#include "sound/device_error.h"

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace sound {

// How a chime's stream buffers: the service is asked to take the whole chime at once (it may take
// less, and asks for the rest as it plays), and playing starts once its first 10 ms are there.
pa_buffer_attr cueBufferAttributes(const pa_sample_spec& format, std::size_t bytes);

// The audio output on Linux: the audio service, reached through libpulse's asynchronous API, which
// PulseAudio and PipeWire's PulseAudio server both speak. One threaded mainloop for this object's
// life, one connection, at most one stream. Every call is made on the thread that made it, takes
// the mainloop's lock only to queue a request or read a state, and never waits for the service:
// whatever the service answers arrives later, as a call of `changed` posted to the event loop,
// after which the states tell what happened. It never starts a service of its own (no autospawn),
// and reads no file but the library's client configuration.
//
// Destroying it drops the stream and the connection, which silences at once, and stops the
// mainloop's thread, which only ever waits in poll(): that takes milliseconds, whatever the
// service is doing.
class AudioService : public AudioOutput {
 public:
  // `loop` outlives the service; `changed` is never called once the service is gone.
  AudioService(platform::EventLoop& loop, std::function<void()> changed);
  ~AudioService() override;
  AudioService(const AudioService&) = delete;
  AudioService& operator=(const AudioService&) = delete;

  // Connects to whatever service the environment names.
  Failure connect() override;
  State connection() const override;
  void disconnect() override;

  Failure openStream(const SampleFormat& format, std::size_t bytes,
                     const std::string& name) override;
  State stream() const override;
  // Once a stream has had all its samples, the service plays out what it holds (PipeWire holds
  // back up to a block), and the stream is kDrained when it has.
  std::size_t write(const void* data, std::size_t bytes) override;
  void closeStream() override;

  // The library's reason for the connection's or the stream's failure.
  std::string failure() const override;

 private:
  // A stream request refused on the spot: the stream counts as failed, and the owner is told.
  void refuse();

  class Poster;
  std::unique_ptr<Poster> poster_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  // Under the mainloop's lock: the stream has played out, or a request of it was refused.
  bool drained_ = false;
  bool refused_ = false;
};

}  // namespace sound
