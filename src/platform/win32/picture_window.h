#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/controls.h"

namespace platform {

// A picture area that accepts printed text: a child window with a sunken border that keeps what
// was printed and paints it, one line per print, each one font line lower than the one before.
// A print never wraps: what does not fit is cut off at the right edge, and lines below the bottom
// edge are kept but not visible; the area never scrolls. Its window text is the printed text,
// one line per print, for screen readers.
class PictureWindow : public PictureBox {
 public:
  PictureWindow(HWND parent, int id);
  ~PictureWindow() override;
  PictureWindow(const PictureWindow&) = delete;
  PictureWindow& operator=(const PictureWindow&) = delete;

  Status printLine(std::string_view text) override;

  // Colours in the 0x00BBGGRR form.
  void setColors(COLORREF back, COLORREF fore);
  // The font stays the caller's and must outlive its use here. With `narrowing` below 1 the text
  // is drawn that much narrower, keeping its height and line spacing: each character where the
  // font would put it, scaled by the factor, in glyphs narrowed as near to it as the font's whole
  // pixels of average character width allow.
  void setFont(HFONT font, double narrowing = 1.0);
  double narrowing() const { return narrowing_; }

  HWND handle() const { return window_; }
  const std::vector<std::wstring>& printedLines() const { return lines_; }
  int lineHeight() const;

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void paint();

  HWND window_ = nullptr;
  std::vector<std::wstring> lines_;
  void drawLine(HDC context, int top, const std::wstring& line) const;

  HFONT font_ = nullptr;
  HFONT narrowedFont_ = nullptr;  // owned
  COLORREF back_ = RGB(255, 255, 255);
  COLORREF fore_ = RGB(0, 0, 0);
  double narrowing_ = 1.0;
};

}  // namespace platform
