// openCueFile on Windows, against what a cue's name may turn out to be: nothing opens a device,
// a console or a pipe, nothing waits, and nothing over the limit is read.
#include "sound/cue_file.h"

#include <gtest/gtest.h>
#include <windows.h>
// winioctl.h needs windows.h before it.
#include <winioctl.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using sound::DeviceError;
namespace fs = std::filesystem;

constexpr std::uint64_t kLargest = 8u << 20;

// A fresh folder, the current directory while it lives.
class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t name[MAX_PATH];
    GetTempFileNameW(fs::temp_directory_path().c_str(), L"cue", 0, name);
    path_ = name;
    fs::remove(path_);
    fs::create_directory(path_);
    previous_ = fs::current_path();
    fs::current_path(path_);
  }
  ~ScratchFolder() {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }

 private:
  fs::path path_;
  fs::path previous_;
};

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file of 2 GiB that takes no room: sparse, its length set without writing it.
void writeHugeFile(const fs::path& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD ignored = 0;
  DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
  LARGE_INTEGER size{};
  size.QuadPart = std::int64_t{2} << 30;
  EXPECT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
  EXPECT_TRUE(SetEndOfFile(file));
  CloseHandle(file);
}

const std::string kWave = [] {
  std::string bytes = "RIFF\x2c\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00";
  bytes += std::string("\x44\xac\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00", 12);
  bytes += std::string("data\x04\x00\x00\x00\x10\x00\xf0\xff", 12);
  return bytes;
}();

enum class Kind { kNone, kFolder, kEmpty, kHuge, kBytes, kPipe };

struct NameCase {
  const char* title;
  const char8_t* name;
  Kind kind;
  std::string bytes = {};                        // kBytes: the file's content
  DeviceError expected;                          // kNone: opened, and reads back the bytes
  DeviceError alsoAllowed = DeviceError::kNone;  // a device a machine may lack is not found
};

void PrintTo(const NameCase& row, std::ostream* out) { *out << row.title; }

class OpenCueFile : public testing::TestWithParam<NameCase> {};

TEST_P(OpenCueFile, RefusesWhatIsNoCueAndReadsWhatIs) {
  const NameCase& row = GetParam();
  ScratchFolder folder;
  const fs::path name(row.name);
  HANDLE pipe = INVALID_HANDLE_VALUE;
  switch (row.kind) {
    case Kind::kNone:
      break;
    case Kind::kFolder:
      fs::create_directory(name);
      break;
    case Kind::kEmpty:
    case Kind::kBytes:
      writeFile(name, row.bytes);
      break;
    case Kind::kHuge:
      writeHugeFile(name);
      break;
    case Kind::kPipe:
      // A server that never writes: reading it would wait for ever.
      pipe =
          CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
      ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
      break;
  }

  const sound::FileOpening opening = sound::openCueFile(name, kLargest);
  if (pipe != INVALID_HANDLE_VALUE) CloseHandle(pipe);

  if (row.expected == DeviceError::kNone) {
    ASSERT_TRUE(opening.file) << opening.failure.detail;
    EXPECT_EQ(opening.identity.size, row.bytes.size());
    std::string read(row.bytes.size() + 1, '\0');
    sound::Failure failure;
    std::size_t got = 0;
    while (std::size_t n = opening.file->read(read.data() + got, read.size() - got, failure)) {
      got += n;
    }
    EXPECT_FALSE(failure) << failure.detail;
    read.resize(got);
    EXPECT_EQ(read, row.bytes);
    return;
  }
  EXPECT_FALSE(opening.file);
  EXPECT_TRUE(opening.failure.error == row.expected || opening.failure.error == row.alsoAllowed)
      << static_cast<int>(opening.failure.error) << ": " << opening.failure.detail;
  EXPECT_FALSE(opening.failure.detail.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Names, OpenCueFile,
    testing::Values(
        NameCase{"Missing", u8"pinpon.wav", Kind::kNone, {}, DeviceError::kFileNotFound},
        NameCase{
            "InAMissingFolder", u8"gone\\pinpon.wav", Kind::kNone, {}, DeviceError::kFileNotFound},
        NameCase{"Folder", u8"pinpon.wav", Kind::kFolder, {}, DeviceError::kFileUnreadable},
        NameCase{"Empty", u8"pinpon.wav", Kind::kEmpty, {}, DeviceError::kFileEmpty},
        NameCase{"TwoGigabytes", u8"pinpon.wav", Kind::kHuge, {}, DeviceError::kFileTooLarge},
        NameCase{"Nul", u8"NUL", Kind::kNone, {}, DeviceError::kFileUnreadable},
        NameCase{"NulWithExtension", u8"nul.wav", Kind::kNone, {}, DeviceError::kFileUnreadable},
        NameCase{"Console", u8"CON", Kind::kNone, {}, DeviceError::kFileUnreadable},
        NameCase{"SerialPort",
                 u8"COM1",
                 Kind::kNone,
                 {},
                 DeviceError::kFileUnreadable,
                 DeviceError::kFileNotFound},
        NameCase{"Pipe",
                 u8"\\\\.\\pipe\\collatz-cue-test",
                 Kind::kPipe,
                 {},
                 DeviceError::kFileUnreadable},
        // What is inside is the decoder's to judge: these open, and read back whole.
        NameCase{"RandomBytes", u8"pinpon.wav", Kind::kBytes, "\x8f\x01\xd3\x7e\x00\x42\xe9",
                 DeviceError::kNone},
        NameCase{"TruncatedHeader", u8"pinpon.wav", Kind::kBytes, "RIFF\x24", DeviceError::kNone},
        NameCase{"Chime", u8"pinpon.wav", Kind::kBytes, kWave, DeviceError::kNone},
        NameCase{"JapaneseName", u8"ピンポン.wav", Kind::kBytes, kWave, DeviceError::kNone}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.title); });

// What tells a file's versions apart: the same file twice is one version; written again, another.
TEST(OpenCueFile, TellsAFileRewrittenFromTheSameFile) {
  ScratchFolder folder;
  writeFile("pinpon.wav", kWave);
  const sound::FileIdentity first = sound::openCueFile("pinpon.wav", kLargest).identity;
  EXPECT_EQ(sound::openCueFile("pinpon.wav", kLargest).identity, first);
  writeFile("pinpon.wav", kWave + "more");
  EXPECT_NE(sound::openCueFile("pinpon.wav", kLargest).identity, first);
}

}  // namespace
