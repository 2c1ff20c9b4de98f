/*
 * Runs waveOut on a detached thread of its own. The owner's calls append jobs under a mutex and
 * wake the thread through an event, and run() carries them out one at a time on a single device.
 * Results gather as news, posted to the event loop at most once until delivered, where deliver_
 * takes the whole batch. stop() drops queued jobs and news; the thread then closes the device and
 * ends, its own shared pointer keeping the object alive until then.
 */
#include "sound/win32/wave_worker.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/wide_text.h"
#include "sound/win32/system_words.h"

namespace sound {
namespace {

// Uses waveOut's own error text, or the bare number when that lookup fails.
std::string wordsOfWaveOut(MMRESULT result) {
  wchar_t words[MAXERRORLENGTH] = {};
  if (waveOutGetErrorTextW(result, words, MAXERRORLENGTH) != MMSYSERR_NOERROR) {
    return "waveOut error " + std::to_string(result);
  }
  return platform::toUtf8(words);
}

}  // namespace

std::shared_ptr<WaveWorker> WaveWorker::start(platform::EventLoop& loop, Deliver deliver) {
  std::shared_ptr<WaveWorker> worker(new WaveWorker(loop, std::move(deliver)));
  // The thread waits on both events, so without either no thread is started and start throws.
  if (worker->wake_ == nullptr || worker->played_ == nullptr) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "no event for the audio thread");
  }
  // Detached: it holds its own share, and ends when stopped and done with the device.
  std::thread([worker] { worker->run(); }).detach();
  return worker;
}

WaveWorker::WaveWorker(platform::EventLoop& loop, Deliver deliver)
    : loop_(loop),
      deliver_(std::move(deliver)),
      wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      played_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

WaveWorker::~WaveWorker() {
  if (wake_ != nullptr) CloseHandle(wake_);
  if (played_ != nullptr) CloseHandle(played_);
}

void WaveWorker::queue(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  SetEvent(wake_);
}

void WaveWorker::countDevices(std::uint64_t ticket) {
  // A new count replaces any still queued, so only the latest ticket is answered.
  forgetCount();
  queue({.kind = Job::Kind::kCount, .ticket = ticket});
}

void WaveWorker::forgetCount() {
  std::lock_guard lock(mutex_);
  std::erase_if(jobs_, [](const Job& job) { return job.kind == Job::Kind::kCount; });
}

void WaveWorker::open(std::uint64_t ticket, int rate, int channels) {
  queue({.kind = Job::Kind::kOpen, .ticket = ticket, .rate = rate, .channels = channels});
}

void WaveWorker::play(std::uint64_t ticket, std::vector<char> samples) {
  queue({.kind = Job::Kind::kPlay, .ticket = ticket, .samples = std::move(samples)});
}

void WaveWorker::close(std::uint64_t ticket) {
  {
    std::lock_guard lock(mutex_);
    // A stream whose opening has not begun has nothing to close: its jobs just go. Under a hung
    // service this keeps the queue as short as one close and the latest chime.
    const auto unopened = std::erase_if(jobs_, [ticket](const Job& job) {
      return job.ticket == ticket && job.kind == Job::Kind::kOpen;
    });
    if (unopened > 0) {
      std::erase_if(jobs_, [ticket](const Job& job) { return job.ticket == ticket; });
      return;
    }
    jobs_.push_back({.kind = Job::Kind::kClose, .ticket = ticket});
  }
  SetEvent(wake_);
}

void WaveWorker::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    jobs_.clear();
    news_.clear();
  }
  SetEvent(wake_);
}

void WaveWorker::tell(News news) {
  std::lock_guard lock(mutex_);
  // Once stopped, the loop may be gone: nothing more is posted to it.
  if (stopped_) return;
  news_.push_back(std::move(news));
  // A post already waiting will pick this item up, so the loop gets one call per batch however
  // many items arrive first.
  if (newsPosted_) return;
  newsPosted_ = true;
  loop_.post([self = shared_from_this()] { self->deliverNews(); });
}

void WaveWorker::deliverNews() {
  std::vector<News> news;
  {
    std::lock_guard lock(mutex_);
    // Cleared under the lock before the swap, so news told after this posts again.
    newsPosted_ = false;
    if (stopped_) return;
    news.swap(news_);
  }
  deliver_(news);
}

void WaveWorker::run() {
  for (;;) {
    Job job{.kind = Job::Kind::kClose, .ticket = 0};
    bool have = false;
    bool stopping = false;
    {
      std::lock_guard lock(mutex_);
      stopping = stopped_;
      if (!jobs_.empty()) {
        job = std::move(jobs_.front());
        jobs_.pop_front();
        have = true;
      }
    }
    if (have) {
      carryOut(job);
      continue;
    }
    // Once nothing is queued and stop() was called, the device is closed and the thread returns,
    // dropping its share of the worker.
    if (stopping) {
      closeDevice();
      return;
    }
    const HANDLE events[] = {wake_, played_};
    // Wakes for a job or stop (wake_) or for waveOut's signal (played_); both events are
    // auto-reset, so the wait consumes each signal.
    WaitForMultipleObjects(2, events, FALSE, INFINITE);
    // Set by the audio system's own thread, before it signals the event.
    const DWORD flags = static_cast<volatile DWORD&>(header_.dwFlags);
    // Only a prepared header with WHDR_DONE set counts as played; the device is closed before the
    // news, so nothing is held between chimes.
    if (prepared_ && (flags & WHDR_DONE) != 0) {
      const std::uint64_t ticket = playing_;
      closeDevice();
      tell({.kind = News::Kind::kPlayed, .ticket = ticket});
    }
  }
}

void WaveWorker::carryOut(Job& job) {
  switch (job.kind) {
    case Job::Kind::kCount:
      return tell(
          {.kind = News::Kind::kDevices, .ticket = job.ticket, .devices = waveOutGetNumDevs()});
    case Job::Kind::kOpen: {
      // Opening replaces any device still open, so at most one is held.
      closeDevice();
      WAVEFORMATEX format{};
      format.wFormatTag = WAVE_FORMAT_PCM;
      format.nChannels = static_cast<WORD>(job.channels);
      format.nSamplesPerSec = static_cast<DWORD>(job.rate);
      // Always 16-bit PCM, 2 bytes per channel: stereo at 44100 Hz gives a block of 4 and 176400
      // bytes a second.
      format.wBitsPerSample = 16;
      format.nBlockAlign = static_cast<WORD>(job.channels * 2);
      format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
      HWAVEOUT device = nullptr;
      const MMRESULT result = waveOutOpen(&device, WAVE_MAPPER, &format,
                                          reinterpret_cast<DWORD_PTR>(played_), 0, CALLBACK_EVENT);
      if (result != MMSYSERR_NOERROR) {
        return tell({.kind = News::Kind::kFailed,
                     .ticket = job.ticket,
                     .words = wordsOfWaveOut(result),
                     .noDevice = result == MMSYSERR_BADDEVICEID || result == MMSYSERR_NODRIVER});
      }
      device_ = device;
      playing_ = job.ticket;
      return tell({.kind = News::Kind::kOpened, .ticket = job.ticket});
    }
    case Job::Kind::kPlay: {
      // Samples for a stream that failed to open, or that a later open replaced, are dropped.
      if (device_ == nullptr || playing_ != job.ticket) return;
      // The whole chime in one header: it is a second or two, and nothing is to be added to it.
      samples_ = std::move(job.samples);
      header_ = {};
      header_.lpData = samples_.data();
      header_.dwBufferLength = static_cast<DWORD>(samples_.size());
      MMRESULT result = waveOutPrepareHeader(device_, &header_, sizeof header_);
      prepared_ = result == MMSYSERR_NOERROR;
      if (prepared_) result = waveOutWrite(device_, &header_, sizeof header_);
      if (result == MMSYSERR_NOERROR) return;
      closeDevice();
      return tell(
          {.kind = News::Kind::kFailed, .ticket = job.ticket, .words = wordsOfWaveOut(result)});
    }
    case Job::Kind::kClose:
      if (device_ != nullptr && playing_ == job.ticket) closeDevice();
      return;
  }
}

void WaveWorker::closeDevice() {
  if (device_ == nullptr) return;
  // Reset stops playback and hands the header back, so it can be unprepared before the device
  // closes.
  waveOutReset(device_);
  if (prepared_) waveOutUnprepareHeader(device_, &header_, sizeof header_);
  waveOutClose(device_);
  device_ = nullptr;
  prepared_ = false;
  samples_ = {};
}

}  // namespace sound
