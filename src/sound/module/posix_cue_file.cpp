// A cue file on Linux: opened with O_NONBLOCK, so that a FIFO or a device under the name cannot
// hang the window, and checked with fstat on that same descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "sound/cue_file.h"

namespace sound {
namespace {

class PosixFile : public OpenedFile {
 public:
  // Owns one open descriptor and closes it when destroyed; copying is deleted so it is closed
  // exactly once.
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  // Returns what one read() gave, which may be fewer bytes than asked. A return of 0 means either
  // end of file or failure, told apart by `failure`. A read interrupted by a signal is retried.
  std::size_t read(char* into, std::size_t bytes, Failure& failure) override {
    for (;;) {
      const ssize_t n = ::read(fd_, into, bytes);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno == EINTR) continue;
      failure = {DeviceError::kFileUnreadable, std::strerror(errno)};
      return 0;
    }
  }

 private:
  int fd_;
};

// A missing file or a missing folder on the path counts as not found; every other errno counts as
// unreadable.
DeviceError kindOf(int error) {
  return error == ENOENT || error == ENOTDIR ? DeviceError::kFileNotFound
                                             : DeviceError::kFileUnreadable;
}

}  // namespace

// With O_NONBLOCK the open returns at once even for a FIFO, and fstat on that descriptor then
// rejects it as not regular. Checks run in order (not regular, larger than `largest`, empty), and
// `file` closes the descriptor unless all pass.
FileOpening openCueFile(const std::filesystem::path& path, std::uint64_t largest) {
  FileOpening opening;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    opening.failure = {kindOf(error), std::strerror(error)};
    return opening;
  }
  auto file = std::make_unique<PosixFile>(fd);  // closes it on every way out
  struct stat status{};
  if (::fstat(fd, &status) != 0) {
    const int error = errno;
    opening.failure = {kindOf(error), std::strerror(error)};
  } else if (!S_ISREG(status.st_mode)) {
    opening.failure = {DeviceError::kFileUnreadable, "not a regular file"};
  } else if (static_cast<std::uint64_t>(status.st_size) > largest) {
    opening.failure = {DeviceError::kFileTooLarge, std::to_string(status.st_size) + " bytes"};
  } else if (status.st_size == 0) {
    opening.failure = {DeviceError::kFileEmpty, "0 bytes"};
  } else {
    // Device and inode with size and modification time in nanoseconds, so 12 s and 5 ns become
    // 12000000005.
    opening.identity = {
        status.st_dev, status.st_ino, static_cast<std::uint64_t>(status.st_size),
        std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec};
    opening.file = std::move(file);
  }
  return opening;
}

}  // namespace sound
