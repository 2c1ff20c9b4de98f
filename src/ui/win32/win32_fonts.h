#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/win32/gdi_font.h"

namespace ui {

// The Japanese proportional Gothic face of Picture1 and Label1: the first of the faces the
// program was drawn with, the faces every Windows since Vista has, or one a Wine or fontconfig
// system has, that the system offers. Empty when there is none, and the system then picks.
std::wstring japaneseGothicFace();

// That face at 12 point for the DPI, normal weight, in the Shift-JIS character set where the
// face has it.
GdiFont makeGothicFont(int dpi);

// The horizontal scale (at most 1) at which the widest of the lines, drawn in `font`, fits in
// `areaWidth` pixels: 1 when they fit already. Never below one half, where the text would no
// longer be readable. A factor rather than a narrower lfWidth: lfWidth's steps of a whole pixel
// of average character width are a seventh of the width at 96 DPI.
double narrowingToFit(HFONT font, const std::vector<std::wstring>& lines, int areaWidth);

// The system's message font at the DPI: what the buttons and the text box use.
GdiFont makeMessageFont(int dpi);

}  // namespace ui
