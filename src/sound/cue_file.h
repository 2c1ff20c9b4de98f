#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "sound/device_error.h"

// Reading a cue file, the one thing about it that differs between systems. The core (CueReader)
// keeps count of what is read and enforces the limits; each system supplies openCueFile, POSIX
// with open(O_NONBLOCK) and fstat, Win32 with CreateFileW and GetFileInformationByHandle.
namespace sound {

// What tells one version of a file from another without reading it.
struct FileIdentity {
  std::uint64_t volume = 0;   // st_dev; the volume serial number
  std::uint64_t file = 0;     // st_ino; the file index
  std::uint64_t size = 0;     // bytes
  std::int64_t modified = 0;  // last write, in the system's own finest unit
  bool operator==(const FileIdentity&) const = default;
};

// A file opened for reading, closed when destroyed.
class OpenedFile {
 public:
  virtual ~OpenedFile() = default;
  // Reads up to `bytes` into `into`: how many were read, 0 at the end of the file. A failure to
  // read is kept in `failure` (kFileUnreadable, with the system's words) and answers 0.
  virtual std::size_t read(char* into, std::size_t bytes, Failure& failure) = 0;
};

// A file opened by its name, once, and checked on that same handle, so that what is read is what
// was checked: `file` is set, or `failure` says why not.
struct FileOpening {
  std::unique_ptr<OpenedFile> file;
  FileIdentity identity;
  Failure failure;
};

// Opens `path` (relative names resolve against the current directory) without blocking: a FIFO,
// a device or a slow share under the name never hangs the caller. Refuses what cannot be a cue:
// nothing by that name (kFileNotFound), not a regular file on a disk or unreadable
// (kFileUnreadable), larger than `largest` bytes (kFileTooLarge), empty (kFileEmpty); each with
// the system's words or the size in `detail`. Defined once per system.
FileOpening openCueFile(const std::filesystem::path& path, std::uint64_t largest);

}  // namespace sound
