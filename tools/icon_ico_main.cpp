// Writes the program's 32 x 32 window icon as a Windows icon file (.ico) for the Windows
// program's resources: one 24-bit image, fully opaque, drawn from the same pixels as the Linux
// icon. Standard C++ only, so that a cross-build can run it where it builds.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "ui/icon_pixels.h"

namespace {

void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

std::string iconFile() {
  constexpr int kSide = ui::kIconSide;
  constexpr std::uint32_t kHeaderBytes = 40;            // BITMAPINFOHEADER
  constexpr std::uint32_t kColourRowBytes = kSide * 3;  // a multiple of 4 at 32 pixels
  constexpr std::uint32_t kMaskRowBytes = (kSide + 31) / 32 * 4;
  constexpr std::uint32_t kImageBytes = kHeaderBytes + (kColourRowBytes + kMaskRowBytes) * kSide;
  static_assert(kColourRowBytes % 4 == 0, "each row of colours is padded to 4 bytes");

  std::string file;
  // The directory: reserved, type 1 (icon), one image.
  putLittleEndian(file, 0, 2);
  putLittleEndian(file, 1, 2);
  putLittleEndian(file, 1, 2);
  // Its one entry: size, no palette, one plane of 24 bits, and where the image lies.
  file.push_back(static_cast<char>(kSide));
  file.push_back(static_cast<char>(kSide));
  file.push_back(0);
  file.push_back(0);
  putLittleEndian(file, 1, 2);
  putLittleEndian(file, 24, 2);
  putLittleEndian(file, kImageBytes, 4);
  putLittleEndian(file, 6 + 16, 4);
  // The image's header: its height counts the colours and the mask together.
  putLittleEndian(file, kHeaderBytes, 4);
  putLittleEndian(file, kSide, 4);
  putLittleEndian(file, 2 * kSide, 4);
  putLittleEndian(file, 1, 2);
  putLittleEndian(file, 24, 2);
  putLittleEndian(file, 0, 4);  // BI_RGB
  putLittleEndian(file, kImageBytes - kHeaderBytes, 4);
  for (int i = 0; i < 4; ++i) putLittleEndian(file, 0, 4);  // resolution and palette unused
  // The colours, bottom row first, blue-green-red; then the mask, all clear: nothing transparent.
  const auto pixels = ui::iconPixels();
  for (int row = kSide - 1; row >= 0; --row) {
    for (int column = 0; column < kSide; ++column) {
      putLittleEndian(file, pixels[static_cast<std::size_t>(row * kSide + column)], 3);
    }
  }
  file.append(static_cast<std::size_t>(kMaskRowBytes * kSide), '\0');
  return file;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.ico\n", argv[0]);
    return 2;
  }
  const std::string file = iconFile();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
