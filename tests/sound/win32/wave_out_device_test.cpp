// The whole device of the Windows program, as its multimedia control makes it, playing a chime
// file under Wine: to its end, cut off by its own destruction, and on a Wine with no audio driver.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "pumped_loop.h"
#include "sound/win32/wave_out_device.h"

namespace {

using namespace std::chrono_literals;
using sound::AudioDevice;
using sound::DeviceError;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr auto kChimeLength = 1000ms;
// Set in the child that the no-audio test starts, which runs without an audio driver: the file
// it writes its verdict to.
constexpr const char* kNoAudioChild = "COLLATZ_TEST_NO_AUDIO_DRIVER";
constexpr const wchar_t* kNoAudioChildW = L"COLLATZ_TEST_NO_AUDIO_DRIVER";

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
  Clock::time_point sound() {
    device_->setFileName("pinpon.wav");
    const Clock::time_point now = Clock::now();
    device_->carryOut(AudioDevice::Command::kOpen, now);
    device_->carryOut(AudioDevice::Command::kSound, now);
    return now;
  }
  std::string why() const { return device_->errorText(); }

  sound_test::PumpedLoop loop_;
  std::unique_ptr<AudioDevice> device_;
  fs::path folder_;
  fs::path previous_;
};

TEST_F(WaveOutDevice, PlaysAChimeToItsEnd) {
  if (std::getenv(kNoAudioChild)) GTEST_SKIP() << "no audio driver here";
  const Clock::time_point set = sound();
  ASSERT_TRUE(loop_.runUntil([&] { return !device_->isPlaying(); }, 10s)) << why();
  EXPECT_EQ(device_->error(), DeviceError::kNone) << why();
  EXPECT_GE(Clock::now() - set, kChimeLength) << "played, not dropped";
  EXPECT_TRUE(device_->isOpen()) << "the file stays open for the next chime";
}

TEST_F(WaveOutDevice, StopsAtOnceWhenDestroyedWhilePlaying) {
  if (std::getenv(kNoAudioChild)) GTEST_SKIP() << "no audio driver here";
  const Clock::time_point set = sound();
  ASSERT_TRUE(loop_.runUntil([&] { return device_->isPlaying(); }, 10s)) << why();
  loop_.runFor(100ms);
  ASSERT_TRUE(device_->isPlaying()) << why();
  device_.reset();
  EXPECT_LT(Clock::now() - set, kChimeLength) << "the destruction waited for the chime";
  // The output's thread closes the device on its own: a new device plays at once.
  device_ = sound::waveOutDeviceMaker(loop_)().device;
  sound();
  ASSERT_TRUE(loop_.runUntil([&] { return !device_->isPlaying(); }, 10s)) << why();
  EXPECT_EQ(device_->error(), DeviceError::kNone) << why();
}

// Wine without its audio drivers has no output at all: the chime is refused for that, and the
// refusal arrives without the loop ever waiting. A process loads its drivers once, and takes its
// Unix environment from the Wine that starts it, so the test runs itself again in a Wine started
// without them, which writes the device's verdict to a file: Wine does not pass a Unix process's
// status on.
TEST_F(WaveOutDevice, TellsThereIsNoAudioDeviceWhereThereIsNone) {
  if (const char* report = std::getenv(kNoAudioChild)) {
    sound();
    loop_.runUntil([&] { return !device_->isPlaying(); }, 10s);
    const fs::path written = fs::path(report).concat(".part");
    std::ofstream(written) << static_cast<int>(device_->error()) << ' ' << why();
    fs::rename(written, report);
    return;
  }
  if (!underWine()) GTEST_SKIP() << "only Wine can be started without an audio driver";
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  const fs::path report = folder_ / "verdict.txt";
  std::wstring command =
      L"/bin/sh -c \"WINEDLLOVERRIDES=\\\"$WINEDLLOVERRIDES;winepulse.drv=d;winealsa.drv=d;"
      L"wineoss.drv=d\\\" " +
      std::wstring(kNoAudioChildW) +
      L"=\\\"$1\\\" exec \\\"${WINE:-wine}\\\" \\\"$0\\\" "
      L"--gtest_filter=WaveOutDevice.TellsThereIsNoAudioDeviceWhereThereIsNone\" \"" +
      program + L"\" \"" + report.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &child));
  WaitForSingleObject(child.hProcess, 60'000);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  ASSERT_TRUE(loop_.runUntil([&] { return fs::exists(report); }, 60s)) << "no verdict";
  std::ifstream verdict(report);
  int error = -1;
  std::string words;
  verdict >> error;
  std::getline(verdict, words);
  EXPECT_EQ(static_cast<DeviceError>(error), DeviceError::kNoAudioDevice) << words;
}

}  // namespace
