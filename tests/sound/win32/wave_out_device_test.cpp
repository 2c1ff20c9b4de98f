// The whole device of the Windows program, as its multimedia control makes it, playing a chime
// file under Wine: to its end, cut off by its own destruction, and on a Wine with no audio driver.
#include <windows.h>
// mmsystem.h needs windows.h before it.
#include <gtest/gtest.h>
#include <mmsystem.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "message_pump.h"
#include "session_audio.h"
#include "sound/win32/wave_out_device.h"

namespace {

using namespace std::chrono_literals;
using sound::AudioDevice;
using sound::DeviceError;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr auto kChimeLength = 1000ms;

// In a test run again in a Wine with broken audio (audio_child.sh): the folder it writes its
// verdict to.
const char* childFolder() { return std::getenv("COLLATZ_TEST_AUDIO_CHILD"); }

struct Verdict {
  int error = -1;       // the device's error, a DeviceError
  bool heldUp = false;  // something waited for the audio service
  std::string words;
};

void writeVerdict(const fs::path& folder, DeviceError error, bool heldUp,
                  const std::string& words) {
  std::ofstream(folder / "verdict.part")
      << static_cast<int>(error) << ' ' << heldUp << ' ' << words;
  fs::rename(folder / "verdict.part", folder / "verdict");
}

std::wstring widen(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// Runs the current test again in a Wine whose audio is broken as `mode` says (audio_child.sh),
// and reads what it found. Wine tells nothing of a Unix process's end, so the script marks it.
Verdict runInBrokenWine(const char* mode, const fs::path& folder) {
  using UnixName = char* (*)(const wchar_t*);
  const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* unixFolder = unixName(folder.c_str());
  const std::string folderOnUnix = unixFolder;
  HeapFree(GetProcessHeap(), 0, unixFolder);
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
  std::wstring command = L"/bin/sh \"" + widen(COLLATZ_AUDIO_CHILD_SCRIPT) + L"\" " + widen(mode) +
                         L" \"" + program + L"\" " + widen(filter) + L" \"" + widen(folderOnUnix) +
                         L"\" \"" + folder.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &child)) {
    return {-1, false, "/bin/sh could not be started"};
  }
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  for (int waited = 0; waited < 900 && !fs::exists(folder / "done"); ++waited) Sleep(100);
  std::ifstream read(folder / "verdict");
  Verdict verdict;
  read >> verdict.error >> verdict.heldUp;
  std::getline(read, verdict.words);
  if (verdict.error < 0) verdict.words = "no verdict: " + folderOnUnix + "/child.log says why";
  return verdict;
}

// A mono 16-bit wave file holding a tone of the chime's length.
void writeChime(const fs::path& path) {
  const std::uint32_t frames = kRate * kChimeLength.count() / 1000;
  const std::uint32_t dataBytes = frames * 2;
  std::ofstream out(path, std::ios::binary);
  const auto put = [&out](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(value >> (8 * i)));
  };
  out << "RIFF";
  put(36 + dataBytes, 4);
  out << "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // integer PCM
  put(1, 2);  // mono
  put(kRate, 4);
  put(kRate * 2, 4);
  put(2, 2);
  put(16, 2);
  out << "data";
  put(dataBytes, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double value = 0.3 * std::sin(2 * std::numbers::pi * 660 * i / kRate);
    put(static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32767)), 2);
  }
}

bool underWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

class WaveOutDevice : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t name[MAX_PATH];
    GetTempFileNameW(fs::temp_directory_path().c_str(), L"dev", 0, name);
    folder_ = name;
    fs::remove(folder_);
    fs::create_directory(folder_);
    previous_ = fs::current_path();
    fs::current_path(folder_);
    writeChime("pinpon.wav");
    // Wine loads its audio driver at the first waveOut call, which on a busy machine can take
    // longer than a chime may wait: loaded here, as in a program that has chimed before.
    waveOutGetNumDevs();
    device_ = sound::waveOutDeviceMaker(loop_)().device;
    ASSERT_TRUE(device_);
  }
  void TearDown() override {
    device_.reset();
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // "Open" and "Sound" as the cue player sets them.
  Clock::time_point sound(const std::string& name = "pinpon.wav") {
    device_->setFileName(name);
    const Clock::time_point now = Clock::now();
    device_->carryOut(AudioDevice::Command::kOpen, now);
    device_->carryOut(AudioDevice::Command::kSound, now);
    return now;
  }
  std::string why() const { return device_->errorText(); }

  platform::Win32EventLoop loop_;
  std::unique_ptr<AudioDevice> device_;
  fs::path folder_;
  fs::path previous_;
};

// Played whole under its UTF-8 name, which Windows opens in UTF-16.
TEST_F(WaveOutDevice, PlaysAChimeToItsEnd) {
  if (childFolder() || sound_test::sessionHasNoAudio()) {
    GTEST_SKIP() << "no audio to play into here";
  }
  for (const char8_t* name : {u8"pinpon.wav", u8"ピンポン.wav"}) {
    const std::string utf8(reinterpret_cast<const char*>(name));
    writeChime(fs::path(name));
    const Clock::time_point set = sound(utf8);
    ASSERT_TRUE(sound_test::runUntil([&] { return !device_->isPlaying(); }, 10s)) << why();
    EXPECT_EQ(device_->error(), DeviceError::kNone) << utf8 << ": " << why();
    EXPECT_GE(Clock::now() - set, kChimeLength) << utf8 << ": played, not dropped";
    EXPECT_TRUE(device_->isOpen()) << "the file stays open for the next chime";
  }
}

TEST_F(WaveOutDevice, StopsAtOnceWhenDestroyedWhilePlaying) {
  if (childFolder() || sound_test::sessionHasNoAudio()) {
    GTEST_SKIP() << "no audio to play into here";
  }
  const Clock::time_point set = sound();
  ASSERT_TRUE(sound_test::runUntil([&] { return device_->isPlaying(); }, 10s)) << why();
  sound_test::runFor(100ms);
  ASSERT_TRUE(device_->isPlaying()) << why();
  device_.reset();
  EXPECT_LT(Clock::now() - set, kChimeLength) << "the destruction waited for the chime";
  // The output's thread closes the device on its own: a new device plays at once.
  device_ = sound::waveOutDeviceMaker(loop_)().device;
  sound();
  ASSERT_TRUE(sound_test::runUntil([&] { return !device_->isPlaying(); }, 10s)) << why();
  EXPECT_EQ(device_->error(), DeviceError::kNone) << why();
}

// Wine without its audio drivers has no output at all: the chime is refused for that.
TEST_F(WaveOutDevice, TellsThereIsNoAudioDeviceWhereThereIsNone) {
  if (const char* child = childFolder()) {
    sound();
    sound_test::runUntil([&] { return !device_->isPlaying(); }, 10s);
    return writeVerdict(child, device_->error(), false, why());
  }
  if (!underWine()) GTEST_SKIP() << "only Wine can be started without an audio driver";
  const Verdict verdict = runInBrokenWine("no-driver", folder_);
  EXPECT_EQ(static_cast<DeviceError>(verdict.error), DeviceError::kNoAudioDevice) << verdict.words;
}

// A hung audio server holds waveOut's calls until the library gives up on it (libpulse, after
// half a minute). The window never waits for it: the chime is dropped, and the device is let go
// while waveOut still hangs. A waveOut call of the test's own, made before the device's, tells
// whether it did: had anything waited for the device's call, that earlier one would have ended
// first.
TEST_F(WaveOutDevice, DropsTheChimeAndLetsGoWhenTheAudioServerHangs) {
  if (const char* child = childFolder()) {
    sound();
    ASSERT_TRUE(sound_test::runUntil([&] { return !device_->isPlaying(); }, 10s));
    ASSERT_EQ(device_->error(), DeviceError::kNone) << why();
    std::ofstream(fs::path(child) / "ready");
    ASSERT_TRUE(sound_test::runUntil([&] { return fs::exists(fs::path(child) / "stopped"); }, 30s));
    const auto answered = std::make_shared<std::atomic<bool>>(false);
    std::thread([answered] {
      WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, kRate, kRate * 2, 2, 16, 0};
      HWAVEOUT device = nullptr;
      if (waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) == MMSYSERR_NOERROR) {
        waveOutClose(device);
      }
      *answered = true;
    }).detach();
    sound_test::runFor(100ms);
    sound();
    sound_test::runUntil([&] { return !device_->isPlaying(); }, 10s);
    const DeviceError dropped = device_->error();
    const std::string words = why();
    sound();  // left waiting in waveOut when the device goes
    sound_test::runFor(100ms);
    device_.reset();
    return writeVerdict(child, dropped, *answered, words);
  }
  if (!underWine() || sound_test::sessionHasNoAudio()) {
    GTEST_SKIP() << "needs Wine and a PulseAudio to stop";
  }
  const Verdict verdict = runInBrokenWine("hung-server", folder_);
  EXPECT_EQ(static_cast<DeviceError>(verdict.error), DeviceError::kCueTooLate) << verdict.words;
  EXPECT_FALSE(verdict.heldUp) << "the device waited for the hung audio server";
  EXPECT_TRUE(fs::exists(folder_ / "done")) << "the program never ended";
}

}  // namespace
