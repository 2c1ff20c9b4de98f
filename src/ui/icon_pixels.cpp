#include "ui/icon_pixels.h"

#include <cstddef>
#include <string_view>

namespace ui {

namespace {
constexpr int kBand = 7;  // height of each red band
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

// "3x+1" in bold 6 x 8 pixel glyphs. Drawn from this table rather than from a font, so that
// showing the window does not have to load and rasterise a typeface just for its icon.
constexpr int kGlyphWidth = 6;
constexpr int kGlyphHeight = 8;
constexpr int kGlyphGap = 1;
using Glyph = std::array<std::string_view, kGlyphHeight>;
constexpr std::array<Glyph, 4> kText = {{
    {".####.", "##..##", "....##", "..###.", "....##", "....##", "##..##", ".####."},
    {"......", "......", "......", "##..##", ".####.", "..##..", ".####.", "##..##"},
    {"......", "..##..", "..##..", "######", "######", "..##..", "..##..", "......"},
    {"..##..", ".###..", "####..", "..##..", "..##..", "..##..", "..##..", "######"},
}};
}  // namespace

std::array<std::uint32_t, kIconSide * kIconSide> iconPixels() {
  std::array<std::uint32_t, kIconSide * kIconSide> pixels{};
  for (int row = 0; row < kIconSide; ++row) {
    const bool band = row < kBand || row >= kIconSide - kBand;
    for (int column = 0; column < kIconSide; ++column) {
      pixels[std::size_t(row * kIconSide + column)] = band ? kRed : kWhite;
    }
  }

  constexpr int textWidth = int(kText.size()) * (kGlyphWidth + kGlyphGap) - kGlyphGap;
  constexpr int left = (kIconSide - textWidth) / 2;
  constexpr int top = kBand + (kIconSide - 2 * kBand - kGlyphHeight) / 2;
  for (std::size_t glyph = 0; glyph < kText.size(); ++glyph) {
    const int glyphLeft = left + int(glyph) * (kGlyphWidth + kGlyphGap);
    for (int row = 0; row < kGlyphHeight; ++row) {
      for (int column = 0; column < kGlyphWidth; ++column) {
        if (kText[glyph][std::size_t(row)][std::size_t(column)] == '#') {
          pixels[std::size_t((top + row) * kIconSide + glyphLeft + column)] = kBlack;
        }
      }
    }
  }
  return pixels;
}

}  // namespace ui
