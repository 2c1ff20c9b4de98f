// How long a chime takes to start: from the "Sound" property set to the first sample of the chime
// that reaches the sink of the benchmark's own audio server. Beside two baselines measured press by
// press in the same run: paplay playing the same file (from its process start), and the floor, a
// bare libpulse stream with the chime's buffer attributes that the benchmark starts itself and
// fills from the library's own callback. Also the time the calling thread spends inside one
// property set of the window's control, the first press of each file (which finds and decodes it)
// apart from the rest.
#include <benchmark/benchmark.h>
#include <pulse/context.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/qt_event_loop.h"
#include "sound/cue_player.h"
#include "sound/device/cue_library.h"
#include "sound/device/cue_reader.h"
#include "sound/module/audio_service.h"
#include "sound/module/module_loader.h"
#include "sound/multimedia_control.h"
#include "support/cue_files.h"
#include "support/event_pump.h"
#include "support/private_audio_server.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using sound_test::Clock;

constexpr int kPresses = 50;

sound_test::PrivateAudioServer* server = nullptr;

double milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

// Runs the event loop until the server renders a sample that is not silence, at or after the
// time; returns when that sample was rendered.
Clock::time_point onsetAfter(Clock::time_point pressed) {
  const sound_test::Capture& capture = server->capture();
  const auto deadline = pressed + 3s;
  std::size_t from = capture.sampleAt(pressed);
  while (Clock::now() < deadline) {
    const std::vector<std::int16_t> fresh = capture.samplesFrom(from);
    const auto loud =
        std::find_if(fresh.begin(), fresh.end(), [](std::int16_t s) { return s != 0; });
    if (loud != fresh.end())
      return capture.timeOf(from + static_cast<std::size_t>(loud - fresh.begin()));
    from += fresh.size();
    sound_test::runEventLoopFor(2ms);
  }
  throw std::runtime_error("no sound within 3 s of a press");
}

// Lets the server render silence for a while, so the next press starts from quiet.
void settle() {
  sound_test::runEventLoopFor(150ms);
  const sound_test::Capture& capture = server->capture();
  const auto deadline = Clock::now() + 3s;
  while (Clock::now() < deadline) {
    const std::size_t size = capture.size();
    const std::vector<std::int16_t> tail =
        capture.samplesFrom(size - std::min<std::size_t>(size, 2205));
    if (std::all_of(tail.begin(), tail.end(), [](std::int16_t s) { return s == 0; })) return;
    sound_test::runEventLoopFor(20ms);
  }
}

// The window's control: playCue as "Init" and "Exit" do, each of its five sets timed.
double pressCollatz(sound::MultimediaControl& control, std::string_view file,
                    std::vector<double>& setMicros) {
  const auto playCue = [&](std::string_view file) {
    const auto set = [&](int id, std::string_view value) {
      const auto before = Clock::now();
      platform::setProperty(control, id, value);
      setMicros.push_back(milliseconds(Clock::now() - before) * 1000);
    };
    set(sound::kDispatchCommand, sound::kCommandStop);
    set(sound::kDispatchCommand, sound::kCommandClose);
    set(sound::kDispatchFileName, file);
    set(sound::kDispatchCommand, sound::kCommandOpen);
    const auto pressed = Clock::now();
    set(sound::kDispatchCommand, sound::kCommandSound);
    return pressed;
  };
  const Clock::time_point pressed = playCue(file);
  const double latency = milliseconds(onsetAfter(pressed) - pressed);
  platform::setProperty(control, sound::kDispatchCommand, sound::kCommandStop);
  return latency;
}

double pressPaplay() {
  std::string program = "/usr/bin/paplay";
  std::string file(sound::kInitCue);
  char* argv[] = {program.data(), file.data(), nullptr};
  const auto started = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    throw std::runtime_error("cannot start paplay");
  }
  const double latency = milliseconds(onsetAfter(started) - started);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return latency;
}

// The floor: one connection for the run, and per press a fresh stream with the chime's buffer
// attributes, written in full from the library's own callback the moment it is ready.
class BareStream {
 public:
  explicit BareStream(const sound::DecodedWave& wave) : wave_(wave) {
    loop_ = pa_threaded_mainloop_new();
    pa_threaded_mainloop_start(loop_);
    pa_threaded_mainloop_lock(loop_);
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "floor");
    pa_context_set_state_callback(context_, signal, loop_);
    pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    while (PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) &&
           pa_context_get_state(context_) != PA_CONTEXT_READY) {
      pa_threaded_mainloop_wait(loop_);
    }
    const bool ready = pa_context_get_state(context_) == PA_CONTEXT_READY;
    pa_threaded_mainloop_unlock(loop_);
    if (!ready) throw std::runtime_error("the floor's stream cannot connect");
  }
  ~BareStream() {
    pa_threaded_mainloop_lock(loop_);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
  }

  double press() {
    const pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(wave_.sampleRate),
                                static_cast<std::uint8_t>(wave_.channels)};
    const std::size_t bytes = wave_.samples.size() * sizeof(std::int16_t);
    const pa_buffer_attr attributes = sound::cueBufferAttributes(format, bytes);
    const auto started = Clock::now();
    pa_threaded_mainloop_lock(loop_);
    pa_stream* stream = pa_stream_new(context_, "floor", &format, nullptr);
    pa_stream_set_state_callback(stream, fill, this);
    pa_stream_connect_playback(stream, nullptr, &attributes, PA_STREAM_NOFLAGS, nullptr, nullptr);
    pa_threaded_mainloop_unlock(loop_);
    const double latency = milliseconds(onsetAfter(started) - started);
    pa_threaded_mainloop_lock(loop_);
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    pa_threaded_mainloop_unlock(loop_);
    return latency;
  }

 private:
  static void signal(pa_context*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
  }
  static void fill(pa_stream* stream, void* self) {
    if (pa_stream_get_state(stream) != PA_STREAM_READY) return;
    const auto& wave = static_cast<BareStream*>(self)->wave_;
    const std::size_t bytes =
        std::min(pa_stream_writable_size(stream), wave.samples.size() * sizeof(std::int16_t));
    pa_stream_write(stream, wave.samples.data(), bytes, nullptr, 0, PA_SEEK_RELATIVE);
  }

  const sound::DecodedWave& wave_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
};

void BM_ChimeLatency(benchmark::State& state) {
  sound_test::ScratchFolder folder;
  sound_test::placeCueFile(folder.path(), sound::kInitCue, sound_test::CueFile::kInitChime);
  sound_test::placeCueFile(folder.path(), sound::kExitCue, sound_test::CueFile::kExitChime);
  const sound::DecodeResult decoded = sound::decodeWaveFile(std::string(sound::kInitCue));
  BareStream floor(decoded.wave);

  for (auto _ : state) {
    // The window's control, loading the audio module at its first set as the program does.
    sound::MultimediaControl control(sound::audioModuleLoader(
        std::make_shared<platform::QtEventLoop>(), {COLLATZ_AUDIO_MODULE}));
    std::vector<double> collatz, paplay, bare, setMicros, firstSetMicros;
    // The first press of each file finds and decodes it, and the first loads the audio module and
    // connects as well: the user's first chimes pay that once.
    for (std::string_view file : {sound::kInitCue, sound::kExitCue}) {
      pressCollatz(control, file, firstSetMicros);
      settle();
    }
    for (int press = 0; press < kPresses; ++press) {
      collatz.push_back(pressCollatz(control, sound::kInitCue, setMicros));
      settle();
      paplay.push_back(pressPaplay());
      settle();
      bare.push_back(floor.press());
      settle();
    }
    state.SetIterationTime(percentile(collatz, 0.5) / 1000);
    state.counters["collatz_p50_ms"] = percentile(collatz, 0.5);
    state.counters["collatz_p95_ms"] = percentile(collatz, 0.95);
    state.counters["paplay_p50_ms"] = percentile(paplay, 0.5);
    state.counters["paplay_p95_ms"] = percentile(paplay, 0.95);
    state.counters["floor_p50_ms"] = percentile(bare, 0.5);
    state.counters["floor_p95_ms"] = percentile(bare, 0.95);
    // Targets: collatz's p95 below paplay's (ratio under 1) and at most the floor's + 10% (ratio
    // at most 1.1); a property set holding the calling thread for at most 0.2 ms at the 99th
    // percentile.
    state.counters["p95_vs_paplay"] = percentile(collatz, 0.95) / percentile(paplay, 0.95);
    state.counters["p95_vs_floor"] = percentile(collatz, 0.95) / percentile(bare, 0.95);
    state.counters["set_p99_us"] = percentile(setMicros, 0.99);
    state.counters["set_max_us"] = percentile(setMicros, 1.0);
    state.counters["first_press_set_max_us"] = percentile(firstSetMicros, 1.0);
  }
}

// The longest the window's thread is held by one share of reading, by the header's check and by one
// slice of decoding, for the largest file "Open" accepts in three layouts: 16-bit stereo, 64-bit
// floating point, and 200 channels to mix down.
void BM_DecodeSlice(benchmark::State& state) {
  const sound_test::WaveLayout layouts[] = {
      {1, 16, 2, 44100}, {3, 64, 1, 44100}, {1, 16, 200, 8000}};
  const sound_test::WaveLayout& layout = layouts[state.range(0)];
  const std::size_t frameBytes = static_cast<std::size_t>(layout.channels * layout.bits / 8);
  const std::vector<double> signal((sound::kMaxWaveFileBytes - 4096) / frameBytes, 0.25);
  sound_test::ScratchFolder folder;
  std::ofstream(std::string(sound::kInitCue), std::ios::binary)
      << sound_test::waveBytes(layout, signal);
  std::vector<double> readMicros, checkMicros, sliceMicros;
  for (auto _ : state) {
    // Read as "Open" reads it, a share of the file at a time.
    sound::CueReader reader{std::filesystem::path(sound::kInitCue)};
    for (bool done = false; !done;) {
      const auto before = Clock::now();
      done = reader.readSome(sound::kSliceBytes);
      readMicros.push_back(milliseconds(Clock::now() - before) * 1000);
    }
    const auto checking = Clock::now();
    sound::WaveDecoder decoder(reader.take());  // checks the header
    checkMicros.push_back(milliseconds(Clock::now() - checking) * 1000);
    for (bool done = false; !done;) {
      const auto before = Clock::now();
      done = decoder.step(sound::kSliceSamples);
      sliceMicros.push_back(milliseconds(Clock::now() - before) * 1000);
    }
    if (decoder.failure()) state.SkipWithError("not decoded");
  }
  state.counters["slice_p50_us"] = percentile(sliceMicros, 0.5);
  state.counters["slice_p99_us"] = percentile(sliceMicros, 0.99);
  state.counters["slice_max_us"] = percentile(sliceMicros, 1.0);
  state.counters["read_p50_us"] = percentile(readMicros, 0.5);
  state.counters["read_p99_us"] = percentile(readMicros, 0.99);
  state.counters["read_max_us"] = percentile(readMicros, 1.0);
  state.counters["check_max_us"] = percentile(checkMicros, 1.0);
}

BENCHMARK(BM_DecodeSlice)->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ChimeLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::unique_ptr<sound_test::PrivateAudioServer> own;
  try {
    own = std::make_unique<sound_test::PrivateAudioServer>(sound_test::serverKindFromEnvironment());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "cannot start the benchmark's audio server: %s\n", error.what());
    return 1;
  }
  own->useForThisProcess();
  server = own.get();
  QCoreApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
