#pragma once

#include <windows.h>
// mmsystem.h needs windows.h before it.
#include <mmsystem.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/event_loop.h"

namespace sound {

// The one thread of a wave output that calls waveOut. Every waveOut call can wait on the audio
// service: under Wine a hung PulseAudio holds waveOutGetNumDevs and waveOutOpen for as long as it
// hangs, and Windows' own may take 100 ms to open. So the UI thread only queues requests here and
// hears the answers through its event loop; this thread does them in order, opening the device
// for a chime and closing it as soon as the chime has played, so nothing is held between chimes.
// The device tells of a played chime by an event this thread waits on (CALLBACK_EVENT), so no
// waveOut function is called from waveOut's own callback.
//
// Shared by the output and the thread: stop() lets the output go at once, while the thread
// silences and closes the device when waveOut lets it, then ends and drops its share.
class WaveWorker : public std::enable_shared_from_this<WaveWorker> {
 public:
  struct News {
    enum class Kind {
      kDevices,  // the count asked for with the ticket: `devices` outputs
      kOpened,   // the device is open for the stream of the ticket
      kPlayed,   // the stream has played out, and the device is closed
      kFailed,   // waveOut refused the stream, in `words`
    };
    Kind kind;
    std::uint64_t ticket;
    unsigned devices = 0;
    std::string words = {};
    bool noDevice = false;  // kFailed because there is no output (any more)
  };
  using Deliver = std::function<void(const std::vector<News>&)>;

  // Starts the thread; `deliver` gets the news on the UI thread through `loop`, which outlives
  // every call of it, until stop(). Throws std::system_error if no thread can be started.
  static std::shared_ptr<WaveWorker> start(platform::EventLoop& loop, Deliver deliver);
  ~WaveWorker();
  WaveWorker(const WaveWorker&) = delete;
  WaveWorker& operator=(const WaveWorker&) = delete;

  // Requests, from the UI thread. One count at a time: a new one replaces one not yet begun.
  void countDevices(std::uint64_t ticket);
  void forgetCount();
  void open(std::uint64_t ticket, int rate, int channels);
  void play(std::uint64_t ticket, std::vector<char> samples);
  // Stops and closes the stream's device; what of the stream was not begun is dropped.
  void close(std::uint64_t ticket);
  // No news after this; the thread ends on its own once it has closed the device.
  void stop();

 private:
  struct Job {
    enum class Kind { kCount, kOpen, kPlay, kClose } kind;
    std::uint64_t ticket;
    int rate = 0;
    int channels = 0;
    std::vector<char> samples = {};
  };

  WaveWorker(platform::EventLoop& loop, Deliver deliver);
  void queue(Job job);
  void deliverNews();

  // The thread's own.
  void run();
  void carryOut(Job& job);
  void tell(News news);
  void closeDevice();

  platform::EventLoop& loop_;
  Deliver deliver_;  // called on the UI thread only
  HANDLE wake_;      // set when a job is queued or the worker is stopped
  HANDLE played_;    // the device's CALLBACK_EVENT

  std::mutex mutex_;  // over what follows
  std::deque<Job> jobs_;
  std::vector<News> news_;
  bool newsPosted_ = false;
  bool stopped_ = false;

  // Touched by the thread alone.
  HWAVEOUT device_ = nullptr;
  std::uint64_t playing_ = 0;  // the ticket of the stream the device is open for
  WAVEHDR header_{};
  bool prepared_ = false;
  std::vector<char> samples_;  // what header_ plays, until it is unprepared
};

}  // namespace sound
