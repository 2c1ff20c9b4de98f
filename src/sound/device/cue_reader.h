#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "sound/cue_file.h"
#include "sound/device/wave_decoder.h"
#include "sound/device_error.h"

namespace sound {

// The largest file "Open" reads: a chime lasts a second or two, under 3 MiB even as 64-bit
// floating-point stereo at 96 kHz.
inline constexpr std::uintmax_t kMaxWaveFileBytes = 8u << 20;

// A cue file, opened once by its name and never again (openCueFile: without blocking, and checked
// on that same handle), and read a part at a time. failure() says why it cannot be a cue: missing,
// not a regular file, empty, too large, or grown too large or unreadable while read.
class CueReader {
 public:
  explicit CueReader(const std::filesystem::path& path);
  ~CueReader();
  CueReader(const CueReader&) = delete;
  CueReader& operator=(const CueReader&) = delete;

  const Failure& failure() const { return failure_; }
  const FileIdentity& identity() const { return identity_; }

  // Reads up to `bytes` more of the file through the checked handle; true once the file is done
  // with, read whole or not. The handle is closed then.
  bool readSome(std::size_t bytes);
  // What was read, once readSome() is done: the whole file, or empty with failure() set if it could
  // not be read or has grown too large since it was checked.
  std::string take();

 private:
  // Keeps why, and lets go of the file and what was read of it.
  void fail(Failure failure);

  std::unique_ptr<OpenedFile> file_;
  FileIdentity identity_;
  std::string bytes_;
  std::size_t got_ = 0;
  Failure failure_;
};

// A whole cue file read as "Open" reads it, and decoded (decodeWave).
DecodeResult decodeWaveFile(const std::filesystem::path& path);

}  // namespace sound
