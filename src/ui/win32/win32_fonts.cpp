/*
 * Picks one Japanese Gothic face for the whole program and builds GDI fonts from it and from the
 * system's message metrics. chosenFace walks kFaces best first, asking GDI through queryFace and
 * noteFace whether each face exists and whether it has a Shift-JIS set. It keeps the first face
 * found in a static for the rest of the process, or an empty name when none is found.
 * makeGothicFont sizes that face for a DPI, and narrowingToFit measures lines drawn in a font on
 * the screen to get a horizontal scale.
 */
#include "ui/win32/win32_fonts.h"

#include <algorithm>
#include <array>

namespace ui {

namespace {

constexpr int kPointSize = 12;
constexpr double kSmallestScale = 0.5;

// Best first. The program's own face, by its Japanese name and its English one; then the faces
// of Windows itself; then those a fontconfig system (Wine) offers.
constexpr std::array<const wchar_t*, 10> kFaces = {
    L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF",  // ＭＳ Ｐゴシック
    L"MS PGothic",
    L"Yu Gothic UI",
    L"MS UI Gothic",
    L"Meiryo UI",
    L"IPAPGothic",
    L"IPA P\u30B4\u30B7\u30C3\u30AF",  // IPA Pゴシック
    L"VL PGothic",
    L"Noto Sans CJK JP",
    L"IPAexGothic",
};

struct FaceQuery {
  bool found = false;
  bool shiftJis = false;
};

int CALLBACK noteFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM query) {
  auto* result = reinterpret_cast<FaceQuery*>(query);
  result->found = true;
  if (font->lfCharSet == SHIFTJIS_CHARSET) result->shiftJis = true;
  // Returning nonzero keeps the enumeration going, so a Shift-JIS entry is noted whichever
  // character set the face lists first.
  return 1;
}

FaceQuery queryFace(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;  // every character set the face has
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  FaceQuery result;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, noteFace, reinterpret_cast<LPARAM>(&result), 0);
  ReleaseDC(nullptr, screen);
  return result;
}

struct ChosenFace {
  std::wstring name;
  BYTE charSet = DEFAULT_CHARSET;
};

const ChosenFace& chosenFace() {
  static const ChosenFace chosen = [] {
    for (const wchar_t* face : kFaces) {
      const FaceQuery query = queryFace(face);
      if (query.found) {
        return ChosenFace{face, BYTE(query.shiftJis ? SHIFTJIS_CHARSET : DEFAULT_CHARSET)};
      }
    }
    return ChosenFace{};
  }();
  return chosen;
}

int widestLine(HFONT font, const std::vector<std::wstring>& lines) {
  HDC screen = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(screen, font);
  int widest = 0;
  for (const std::wstring& line : lines) {
    SIZE size{};
    GetTextExtentPoint32W(screen, line.data(), int(line.size()), &size);
    widest = std::max(widest, int(size.cx));
  }
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return widest;
}

}  // namespace

std::wstring japaneseGothicFace() { return chosenFace().name; }

GdiFont makeGothicFont(int dpi) {
  LOGFONTW font{};
  // A negative height asks for the character height rather than the cell height: at 96 DPI, 12 *
  // 96 / 72 gives 16 pixels.
  font.lfHeight = -MulDiv(kPointSize, dpi, 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = chosenFace().charSet;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  lstrcpynW(font.lfFaceName, chosenFace().name.c_str(), LF_FACESIZE);
  return GdiFont(CreateFontIndirectW(&font));
}

double narrowingToFit(HFONT font, const std::vector<std::wstring>& lines, int areaWidth) {
  const int widest = widestLine(font, lines);
  if (widest <= areaWidth) return 1.0;
  // For example, a 400 px widest line in a 300 px area gives 0.75, and in a 150 px area 0.375 is
  // raised to 0.5.
  return std::max(kSmallestScale, double(areaWidth) / double(widest));
}

GdiFont makeMessageFont(int dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
    // Falls back to the stock GUI font when the DPI-aware metrics can't be read.
    return GdiFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  }
  return GdiFont(CreateFontIndirectW(&metrics.lfMessageFont));
}

}  // namespace ui
