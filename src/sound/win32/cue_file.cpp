// A cue file on Windows: opened with CreateFileW, and refused unless that handle is a regular file
// on a disk, so that a device, a console or a pipe under the name is never read; checked with
// GetFileInformationByHandle on the same handle.
#include "sound/cue_file.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "sound/win32/system_words.h"

namespace sound {
namespace {

class WindowsFile : public OpenedFile {
 public:
  explicit WindowsFile(HANDLE handle) : handle_(handle) {}
  ~WindowsFile() override { CloseHandle(handle_); }
  WindowsFile(const WindowsFile&) = delete;
  WindowsFile& operator=(const WindowsFile&) = delete;

  std::size_t read(char* into, std::size_t bytes, Failure& failure) override {
    DWORD got = 0;
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes, 1u << 30));
    if (!ReadFile(handle_, into, wanted, &got, nullptr)) {
      failure = {DeviceError::kFileUnreadable, wordsOf(GetLastError())};
      return 0;
    }
    return got;
  }

 private:
  HANDLE handle_;
};

// Why a name could not be opened. A folder cannot be opened as a file at all (that would take
// FILE_FLAG_BACKUP_SEMANTICS); its attributes tell it from a file that is locked or forbidden.
Failure openingFailure(const std::wstring& name, DWORD error) {
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    return {DeviceError::kFileNotFound, wordsOf(error)};
  }
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {DeviceError::kFileUnreadable, "a folder, not a file"};
  }
  return {DeviceError::kFileUnreadable, wordsOf(error)};
}

const char* kindOf(DWORD type) {
  switch (type) {
    case FILE_TYPE_CHAR:
      return "a device, not a file";
    case FILE_TYPE_PIPE:
      return "a pipe, not a file";
    default:
      return "not a file on a disk";
  }
}

}  // namespace

FileOpening openCueFile(const std::filesystem::path& path, std::uint64_t largest) {
  FileOpening opening;
  // Relative names resolve against the current directory, as CreateFileW resolves them. Opening a
  // pipe or a device returns at once; reading one could wait for ever, so neither is read.
  const std::wstring name = path.wstring();
  const HANDLE handle =
      CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    opening.failure = openingFailure(name, GetLastError());
    return opening;
  }
  auto file = std::make_unique<WindowsFile>(handle);
  const DWORD type = GetFileType(handle);
  if (type != FILE_TYPE_DISK) {
    opening.failure = {DeviceError::kFileUnreadable, kindOf(type)};
    return opening;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) {
    opening.failure = {DeviceError::kFileUnreadable, wordsOf(GetLastError())};
    return opening;
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    opening.failure = {DeviceError::kFileUnreadable, "a folder, not a file"};
    return opening;
  }
  const auto wide = [](DWORD high, DWORD low) {
    return (std::uint64_t{high} << 32) | std::uint64_t{low};
  };
  const std::uint64_t size = wide(information.nFileSizeHigh, information.nFileSizeLow);
  if (size > largest) {
    opening.failure = {DeviceError::kFileTooLarge, std::to_string(size) + " bytes"};
    return opening;
  }
  if (size == 0) {
    opening.failure = {DeviceError::kFileEmpty, "0 bytes"};
    return opening;
  }
  opening.identity = {
      information.dwVolumeSerialNumber,
      wide(information.nFileIndexHigh, information.nFileIndexLow),
      size,
      static_cast<std::int64_t>(wide(information.ftLastWriteTime.dwHighDateTime,
                                     information.ftLastWriteTime.dwLowDateTime)),
  };
  opening.file = std::move(file);
  return opening;
}

}  // namespace sound
