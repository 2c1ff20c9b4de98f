/*
 * Builds the cue files the sound tests read: waveBytes encodes a signal of doubles into a complete
 * RIFF, RIFX or RF64 wave file for a given layout, and placeCueFile writes one CueFile kind under
 * a name, from valid chimes through damaged, foreign, oversized and hostile files. Private helpers
 * append little- or big-endian integers, compand samples to μ-law and A-law, and make repeatable
 * noise. ScratchFolder makes a fresh temporary folder the process's current directory for its
 * lifetime, which is why the tests can name cue files by bare relative names.
 */
#include "cue_files.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/chime_synth.h"

namespace sound_test {
namespace {

// Truncates any earlier file and throws if opening or writing failed, so a setup mistake stops the
// test instead of leaving a wrong file.
void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Appends the low `bytes` bytes of value, least significant first unless bigEndian; e.g. 0x1234
// with two bytes gives 34 12, or 12 34 big-endian. Any higher bytes are dropped.
void put(std::string& out, std::uint64_t value, int bytes, bool bigEndian = false) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<char>((value >> (8 * (bigEndian ? bytes - 1 - i : i))) & 0xFF));
  }
}

// Bytes from a linear congruential step with a fixed seed, so every run writes the same bytes;
// each byte is the top eight bits of the 32-bit state.
std::string noise(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (char& c : bytes) c = static_cast<char>((state = state * 1664525u + 1013904223u) >> 24);
  return bytes;
}

// The Init chime as a 16-bit mono AIFF file: its common chunk, then its sound data, big-endian.
std::string aiffBytes(const std::vector<std::int16_t>& samples) {
  // The common chunk: one channel, the frame count, 16 bits, then the rate; 18 bytes in all.
  std::string common;
  put(common, 1, 2, true);
  put(common, samples.size(), 4, true);
  put(common, 16, 2, true);
  common += std::string("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10);  // 44100 as an 80-bit float
  std::string data(8, '\0');                                  // no offset, no block size
  // The cast writes a negative sample as its two's-complement bits.
  for (const std::int16_t sample : samples) put(data, static_cast<std::uint16_t>(sample), 2, true);
  std::string file = "FORM";
  // The FORM size counts "AIFF" and both chunks with their 8-byte headers, but not the FORM header
  // itself.
  put(file, 4 + 8 + common.size() + 8 + data.size(), 4, true);
  file += "AIFFCOMM";
  put(file, common.size(), 4, true);
  file += common + "SSND";
  put(file, data.size(), 4, true);
  return file + data;
}

// A FLAC stream with its stream information block alone: 44.1 kHz, mono, 16 bits, no frames.
std::string flacBytes() {
  std::string file("fLaC\x80\0\0\x22\x10\0\x10\0\0\0\0\0\0\0", 18);
  // The 64-bit field after the fixed header: 44100 in the top 20 bits, the channel count less one
  // left zero for mono, 15 (bits per sample less one) in the five bits below it, and a total
  // sample count of zero in the low 36 bits.
  put(file, std::uint64_t{44100} << 44 | std::uint64_t{15} << 36, 8, true);
  return file + std::string(16, '\0');  // no checksum
}

// G.711 companding of one 16-bit sample: a sign, three bits of segment (where the magnitude's
// highest bit lies) and four of step within that segment.
int segmentOf(int magnitude, int lowest) {
  // Starting at segment 7 with bit 14, each clear bit drops a segment, never below `lowest`; e.g.
  // magnitude 232, whose highest bit is bit 7, walks down to bit 7 and lands on segment 0.
  int segment = 7;
  for (int mask = 0x4000; (magnitude & mask) == 0 && segment > lowest; mask >>= 1) --segment;
  return segment;
}

unsigned char muLaw(int sample) {
  // The clamp keeps magnitude at most 32635 + 0x84 = 32767, so its highest bit is at most bit 14;
  // e.g. sample 100 gives 232, segment 0, step (232 >> 3) & 0x0F = 13, and the stored byte is the
  // complement of 13, 0xF2.
  const int magnitude = std::min(std::abs(sample), 32635) + 0x84;
  const int segment = segmentOf(magnitude, 0);
  const int code = segment << 4 | ((magnitude >> (segment + 3)) & 0x0F);
  return static_cast<unsigned char>(~((sample < 0 ? 0x80 : 0) | code));
}

unsigned char aLaw(int sample) {
  // Negative samples take -sample - 1, so -32768 becomes 32767 and stays within 15 bits.
  const int magnitude = sample < 0 ? -sample - 1 : sample;
  // Below 256 the first segment uses a shift of 4; above it the segment is never below 1 and the
  // shift is segment + 3.
  const int segment = magnitude < 256 ? 0 : segmentOf(magnitude, 1);
  const int code = segment << 4 | ((magnitude >> (segment == 0 ? 4 : segment + 3)) & 0x0F);
  // Non-negative samples get the sign bit set, then the whole byte is XORed with 0x55.
  return static_cast<unsigned char>((code | (sample < 0 ? 0 : 0x80)) ^ 0x55);
}

// One sample of one channel in the layout's encoding; RIFX files take big-endian words, the others
// little-endian.
void putSample(std::string& out, double value, const WaveLayout& layout) {
  const bool bigEndian = layout.container == Container::kRifx;
  if (layout.formatTag == 6 || layout.formatTag == 7) {
    // Companded formats scale by 32767, so a value of 1.0 reaches the top of the 16-bit range.
    const auto sample = static_cast<int>(std::lround(value * 32767.0));
    out.push_back(static_cast<char>(layout.formatTag == 7 ? muLaw(sample) : aLaw(sample)));
  } else if (layout.formatTag == 3 && layout.bits == 32) {
    put(out, std::bit_cast<std::uint32_t>(static_cast<float>(value)), 4, bigEndian);
  } else if (layout.formatTag == 3) {
    put(out, std::bit_cast<std::uint64_t>(value), 8, bigEndian);
  } else if (layout.formatTag != 1) {
    // Any tag but 1, 3, 6 and 7, as in the ADPCM and GSM files, gets one zero byte per sample.
    out.push_back('\0');
  } else {
    // Full scale at 2^(bits-1), as a reader divides by it; 8 bits unsigned, around 128.
    const auto scale = std::int64_t{1} << (layout.bits - 1);
    // e.g. 16 bits: scale 32768, 0.5 gives 16384 and 1.5 clamps to 32767; 8 bits: scale 128, 0.5
    // gives 64, stored as 192. The width is bits / 8, so 24 bits takes three bytes.
    const std::int64_t sample = std::clamp<std::int64_t>(
        std::llround(value * static_cast<double>(scale)), -scale, scale - 1);
    put(out, static_cast<std::uint64_t>(layout.bits == 8 ? sample + 128 : sample), layout.bits / 8,
        bigEndian);
  }
}

}  // namespace

// Lays the file out in order: outer header, the ds64 chunk for RF64, the format chunk, the data
// chunk, then an optional junk chunk of noise.
std::string waveBytes(const WaveLayout& layout, const std::vector<double>& signal) {
  const bool big = layout.container == Container::kRifx;
  // A non-negative override replaces channels × bits / 8, so a layout can claim a block alignment
  // of zero; the byte rate follows whichever is used.
  const int blockAlign = layout.blockAlignOverride >= 0 ? layout.blockAlignOverride
                                                        : layout.channels * layout.bits / 8;
  std::string format;
  put(format, layout.extensible ? 0xFFFE : layout.formatTag, 2, big);
  put(format, layout.channels, 2, big);
  put(format, layout.sampleRate, 4, big);
  // The product is taken in 64 bits, but only its low four bytes are written.
  put(format, static_cast<std::uint64_t>(layout.sampleRate) * blockAlign, 4, big);
  put(format, blockAlign, 2, big);
  put(format, layout.bits, 2, big);
  // The extensible form writes 0xFFFE as the tag and a 22-byte extension whose 16-byte sub-format
  // starts with the real tag, making the chunk 40 bytes instead of 16.
  if (layout.extensible) {
    put(format, 22, 2, big);
    put(format, layout.bits, 2, big);  // valid bits
    put(format, layout.channelMask, 4, big);
    put(format, layout.formatTag, 2, big);
    format += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  }
  std::string data;
  // Frames are interleaved: each value is written once per channel, times that channel's gain when
  // gains are given, which then need one entry per channel or at() throws.
  for (double value : signal) {
    for (int c = 0; c < layout.channels; ++c) {
      putSample(data, layout.gains.empty() ? value : value * layout.gains.at(c), layout);
    }
  }
  std::string after;
  if (layout.bytesAfterData > 0) {
    // An odd data size gets one pad byte before the next chunk, keeping chunks on even offsets.
    after = std::string(data.size() % 2, '\0') + "junk";
    put(after, layout.bytesAfterData, 4, big);
    after += noise(layout.bytesAfterData);
  }
  const bool rf64 = layout.container == Container::kRf64;
  // Everything after the 8-byte outer header; e.g. 100 mono 16-bit samples give 4 + 8 + 16 + 8 +
  // 200 = 236.
  const std::size_t riffSize =
      4 + (rf64 ? 8 + 28 : 0) + 8 + format.size() + 8 + data.size() + after.size();
  std::string file = rf64 ? "RF64" : big ? "RIFX" : "RIFF";
  // RF64 leaves the 32-bit sizes at 0xFFFFFFFF and puts the real ones in ds64.
  put(file, rf64 ? 0xFFFFFFFF : riffSize, 4, big);
  file += "WAVE";
  if (rf64) {
    file += "ds64";
    // The ds64 fields are written little-endian whatever the container, as only RF64 writes them.
    put(file, 28, 4);
    put(file, riffSize, 8);
    put(file, data.size(), 8);
    put(file, signal.size(), 8);  // frames
    put(file, 0, 4);              // no table of other chunks' sizes
  }
  file += "fmt ";
  put(file, format.size(), 4, big);
  file += format + "data";
  put(file, rf64 ? 0xFFFFFFFF : data.size(), 4, big);
  return file + data + after;
}

// Dividing by 32768 lets putSample's 16-bit scale of 32768 give back exactly the same integers.
std::vector<double> signalOf(const std::vector<std::int16_t>& samples) {
  std::vector<double> signal;
  for (const std::int16_t sample : samples) signal.push_back(sample / 32768.0);
  return signal;
}

void placeCueFile(const std::filesystem::path& folder, std::string_view name, CueFile kind) {
  const std::filesystem::path path = folder / std::string(name);
  // Clears whatever was left under the name, such as a folder or FIFO of an earlier kind, which
  // would make the write, mkfifo or symlink below fail.
  std::filesystem::remove_all(path);
  switch (kind) {
    case CueFile::kMissing:
      return;
    case CueFile::kEmpty:
      return writeBytes(path, "");
    case CueFile::kTruncated:
      // Five bytes: the RIFF tag and one byte of its size.
      return writeBytes(path, "RIFF\x01");
    case CueFile::kText:
      return writeBytes(path, "pin-pon: this is not a sound.\n");
    case CueFile::kFlac:
      return writeBytes(path, flacBytes());
    case CueFile::kAiff:
      return writeBytes(path, aiffBytes(chimes::initChime()));
    case CueFile::kFolder:
      std::filesystem::create_directory(path);
      return;
    case CueFile::kFifo:
#ifdef _WIN32
      throw std::runtime_error("this system has no FIFO");
#else
      if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
      return;
#endif
    case CueFile::kSilentWave:
      return writeBytes(path, waveBytes({1, 16, 1, chimes::kSampleRate}, {}));
    case CueFile::kChopped:
      return writeBytes(
          path,
          waveBytes({1, 16, 1, chimes::kSampleRate}, signalOf(chimes::initChime())).substr(0, 20));
    case CueFile::kInitChime:
      return writeBytes(path,
                        waveBytes({1, 16, 1, chimes::kSampleRate}, signalOf(chimes::initChime())));
    case CueFile::kExitChime:
      return writeBytes(path,
                        waveBytes({1, 16, 1, chimes::kSampleRate}, signalOf(chimes::exitChime())));
    case CueFile::kFloatChime:
      return writeBytes(path,
                        waveBytes({3, 32, 1, chimes::kSampleRate}, signalOf(chimes::initChime())));
    case CueFile::kRandomBytes:
      return writeBytes(path, noise(100000));
    case CueFile::kZeroDevice:
      // A link to /dev/zero, which reads zeros without ever ending.
      return std::filesystem::create_symlink("/dev/zero", path);
    case CueFile::kHuge:
      writeBytes(path, waveBytes({1, 16, 1, 44100}, std::vector<double>(1000, 0.5)));
      // The header still claims 2000 bytes of samples; the rest, up to 4 GiB, are zero bytes added
      // by the resize.
      std::filesystem::resize_file(path, std::uintmax_t{4} << 30);
      return;
    case CueFile::kOneHertz:
      return writeBytes(path, waveBytes({1, 16, 1, 1}, std::vector<double>(100, 0.5)));
    case CueFile::kFourGigahertz:
      return writeBytes(path, waveBytes({1, 16, 1, 4000000000u}, std::vector<double>(100, 0.5)));
    case CueFile::kManyChannels:
      return writeBytes(path, waveBytes({1, 16, 200, 44100}, std::vector<double>(4410, 0.5)));
    case CueFile::kTooManyChannels:
      return writeBytes(path, waveBytes({1, 16, 2000, 8000}, std::vector<double>(10, 0.5)));
    case CueFile::kZeroBlockAlign:
      return writeBytes(path,
                        waveBytes({1, 16, 2, 44100, false, 0}, std::vector<double>(100, 0.5)));
    // Their headers are what the program judges them by; their samples are not encoded.
    case CueFile::kMsAdpcm:
      return writeBytes(path, waveBytes({2, 4, 1, 22050}, std::vector<double>(100, 0.5)));
    case CueFile::kImaAdpcm:
      return writeBytes(path, waveBytes({0x11, 4, 1, 22050}, std::vector<double>(100, 0.5)));
    case CueFile::kGsm610:
      return writeBytes(path, waveBytes({0x31, 0, 1, 8000}, std::vector<double>(100, 0.5)));
    case CueFile::kExtensibleAdpcm:
      return writeBytes(path, waveBytes({2, 4, 1, 22050, true}, std::vector<double>(100, 0.5)));
    case CueFile::kShortFormat: {
      // The 16-byte format chunk without its last field, the bits a sample has.
      std::string bytes = waveBytes({1, 16, 1, 44100}, std::vector<double>(100, 0.5));
      // The format chunk starts at offset 20, so the bits field is its last two bytes, at 34 and
      // 35.
      bytes.erase(34, 2);
      // The format chunk's size, at offset 16, becomes 14.
      bytes[16] = 14;
      // Only the low byte of the outer size changes: 100 samples make it 236, now 234, so no
      // borrow reaches the next byte.
      bytes[4] = static_cast<char>(bytes[4] - 2);
      return writeBytes(path, bytes);
    }
    case CueFile::kEndlessList: {
      // Before the samples, a list of 1.4 GB holding a sub-chunk of almost 4 GiB.
      std::string bytes = waveBytes({1, 16, 1, 8000}, std::vector<double>(100, 0.5));
      std::string list = "LIST";
      put(list, 0x57006164, 4);
      list += "JUNK";
      put(list, 0xFFFFFFF7, 4);
      // Inserted at offset 36, right after the 16-byte format chunk and before the data chunk; its
      // 16 bytes of headers claim sizes far beyond the file's end.
      bytes.insert(36, list);
      std::string riffSize;
      // The outer size is recomputed to count the insertion: 244 bytes become 260, so 252.
      put(riffSize, bytes.size() - 8, 4);
      bytes.replace(4, 4, riffSize);
      return writeBytes(path, bytes);
    }
  }
}

// Made as mkdtemp makes its folders, in the standard library alone, so that the core's tests run
// on every system: a name nobody has, taken by creating it.
ScratchFolder::ScratchFolder() {
  // Up to 100 random names of six hex digits under the temporary directory; create_directory
  // returns false for a name that exists, so a taken name is skipped rather than shared.
  std::random_device random;
  std::uniform_int_distribution<unsigned> digits(0, 0xFFFFFF);
  for (int tries = 0;; ++tries) {
    if (tries == 100) throw std::runtime_error("no scratch folder could be made");
    char name[32];
    std::snprintf(name, sizeof name, "collatz-cues.%06x", digits(random));
    path_ = std::filesystem::temp_directory_path() / name;
    if (std::filesystem::create_directory(path_)) break;
  }
  // The current directory is process-wide, so every relative path in the test resolves inside the
  // folder until the destructor runs.
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
  // The error_code forms do not throw, so failing to go back or to delete never throws from the
  // destructor.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace sound_test
