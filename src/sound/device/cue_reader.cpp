#include "sound/device/cue_reader.h"

#include <algorithm>
#include <utility>

namespace sound {

CueReader::CueReader(const std::filesystem::path& path) {
  FileOpening opening = openCueFile(path, kMaxWaveFileBytes);
  if (opening.failure) {
    fail(std::move(opening.failure));
    return;
  }
  file_ = std::move(opening.file);
  identity_ = opening.identity;
}

CueReader::~CueReader() = default;

bool CueReader::readSome(std::size_t bytes) {
  if (!file_) return true;
  // Room for one byte past the limit, which tells a file that has grown too large since the
  // check. Reserved whole, so that no share's read moves what came before; only what is read is
  // ever touched.
  bytes_.reserve(kMaxWaveFileBytes + 1);
  const std::size_t wanted = std::min(got_ + bytes, kMaxWaveFileBytes + 1);
  while (got_ <= kMaxWaveFileBytes) {
    if (got_ == wanted) return false;
    if (got_ == bytes_.size()) bytes_.resize(wanted);
    Failure unreadable;
    const std::size_t n = file_->read(bytes_.data() + got_, bytes_.size() - got_, unreadable);
    if (unreadable) {
      fail(std::move(unreadable));
      return true;
    }
    if (n == 0) break;
    got_ += n;
  }
  file_.reset();
  bytes_.resize(got_);
  if (got_ > kMaxWaveFileBytes)
    fail({DeviceError::kFileTooLarge, "grew past the limit while read"});
  if (got_ == 0) fail({DeviceError::kFileEmpty, "0 bytes"});
  return true;
}

std::string CueReader::take() {
  if (file_ || failure_) return {};
  return std::move(bytes_);
}

void CueReader::fail(Failure failure) {
  failure_ = std::move(failure);
  bytes_.clear();
  file_.reset();
}

DecodeResult decodeWaveFile(const std::filesystem::path& path) {
  CueReader reader(path);
  while (!reader.readSome(kMaxWaveFileBytes)) {
  }
  std::string bytes = reader.take();
  if (reader.failure()) return {reader.failure(), {}};
  return decodeWave(std::move(bytes));
}

}  // namespace sound
