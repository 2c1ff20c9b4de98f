#pragma once

#include <array>
#include <cstdint>

namespace ui {

inline constexpr int kIconSide = 32;

// The program's icon, row by row from the top, each pixel 0x00RRGGBB: "3x+1" in black on a
// white band between red bands along the top and bottom edges. Every front end makes its own
// icon from these pixels, and the build writes the desktop's icon files from them.
std::array<std::uint32_t, kIconSide * kIconSide> iconPixels();

}  // namespace ui
