/*
 * Draws the picture area as its own window class. printLine appends to a list of lines and
 * invalidates the window, and WM_PAINT redraws the whole client area from that list, one line per
 * line height. The object's address passes through CreateWindowExW into the window's user data,
 * where the static window procedure finds it. setFont may derive a narrowed copy of the given
 * font, which this object owns and deletes.
 */
#include "platform/picture_window.h"

#include <algorithm>
#include <vector>

#include "platform/runtime_error.h"
#include "platform/wide_text.h"

namespace platform {

namespace {

constexpr const wchar_t* kClassName = L"CollatzPictureBox";

void registerClass(WNDPROC windowProc) {
  // The static runs the registration once per process, with the procedure of the first call; a
  // failure is cached too, so every later construction throws.
  static const bool registered = [windowProc] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  if (!registered) throw RuntimeError(kErrorPropertySetFailed, "No picture area class");
}

}  // namespace

PictureWindow::PictureWindow(HWND parent, int id) {
  registerClass(windowProc);
  // The last argument, this, reaches windowProc as lpCreateParams at WM_NCCREATE.
  window_ = CreateWindowExW(
      WS_EX_CLIENTEDGE, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0,
      0, 0, parent, reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) throw RuntimeError(kErrorPropertySetFailed, "No picture area was made");
}

PictureWindow::~PictureWindow() {
  // Messages arriving after this object is gone find null user data and fall through to
  // DefWindowProcW; only the narrowed font is deleted here, not font_.
  if (IsWindow(window_)) SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  if (narrowedFont_) DeleteObject(narrowedFont_);
}

Status PictureWindow::printLine(std::string_view text) {
  lines_.push_back(toWide(text));
  std::wstring all;
  // The window text is rebuilt from all lines each time, joined by CRLF.
  for (const std::wstring& line : lines_) all += line + L"\r\n";
  SetWindowTextW(window_, all.c_str());
  // No erase is asked for, since paint fills the background itself.
  InvalidateRect(window_, nullptr, FALSE);
  return Status::success();
}

void PictureWindow::setColors(COLORREF back, COLORREF fore) {
  back_ = back;
  fore_ = fore;
  InvalidateRect(window_, nullptr, TRUE);
}

void PictureWindow::setFont(HFONT font, double narrowing) {
  font_ = font;
  narrowing_ = narrowing;
  if (narrowedFont_) DeleteObject(narrowedFont_);
  narrowedFont_ = nullptr;
  if (font_ && narrowing_ < 1.0) {
    HDC context = GetDC(window_);
    const HGDIOBJ old = SelectObject(context, font_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(context, &metrics);
    SelectObject(context, old);
    ReleaseDC(window_, context);
    LOGFONTW narrowed{};
    GetObjectW(font_, sizeof narrowed, &narrowed);
    // The narrowed width comes from the average character width, truncated and at least 1: with an
    // average of 7 and narrowing 0.8, 5.6 becomes 5.
    narrowed.lfWidth = std::max(1L, static_cast<LONG>(metrics.tmAveCharWidth * narrowing_));
    narrowedFont_ = CreateFontIndirectW(&narrowed);
  }
  InvalidateRect(window_, nullptr, TRUE);
}

int PictureWindow::lineHeight() const {
  HDC context = GetDC(window_);
  const HGDIOBJ old = SelectObject(context, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(context, &metrics);
  SelectObject(context, old);
  ReleaseDC(window_, context);
  return metrics.tmHeight + metrics.tmExternalLeading;
}

void PictureWindow::drawLine(HDC context, int top, const std::wstring& line) const {
  const int length = static_cast<int>(line.size());
  if (narrowedFont_ == nullptr) {
    TextOutW(context, 0, top, line.data(), length);
    return;
  }
  // Where the font puts each character, scaled; the narrowed glyphs are drawn there.
  std::vector<int> extents(line.size());
  SIZE size{};
  SelectObject(context, font_);
  // Extents are cumulative widths from the line's start, measured in the full font.
  GetTextExtentExPointW(context, line.data(), length, 0, nullptr, extents.data(), &size);
  std::vector<int> advances(line.size());
  int previous = 0;
  for (std::size_t i = 0; i < extents.size(); ++i) {
    // Scaling the cumulative ends and taking differences keeps rounding from adding up: extents 7,
    // 14, 21 at 0.8 round to ends 6, 11, 17, giving advances 6, 5, 6.
    const int end = static_cast<int>(extents[i] * narrowing_ + 0.5);
    advances[i] = end - previous;
    previous = end;
  }
  SelectObject(context, narrowedFont_);
  ExtTextOutW(context, 0, top, 0, nullptr, line.data(), static_cast<UINT>(length), advances.data());
}

void PictureWindow::paint() {
  PAINTSTRUCT paintStruct;
  HDC context = BeginPaint(window_, &paintStruct);
  RECT area;
  GetClientRect(window_, &area);
  HBRUSH background = CreateSolidBrush(back_);
  // The fill covers the whole client area because WM_ERASEBKGND does no erasing.
  FillRect(context, &area, background);
  DeleteObject(background);
  // Every line is printed in one font, so each one's place follows from its number.
  const int height = lineHeight();
  const HGDIOBJ old = SelectObject(context, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  SetTextColor(context, fore_);
  SetBkMode(context, TRANSPARENT);
  IntersectClipRect(context, area.left, area.top, area.right, area.bottom);
  int top = 0;
  for (const std::wstring& line : lines_) {
    // Lines below the bottom edge are skipped. An empty line draws nothing but still takes its
    // height.
    if (top >= area.bottom) break;
    if (!line.empty()) drawLine(context, top, line);
    top += height;
  }
  // This also undoes the fonts drawLine selected.
  SelectObject(context, old);
  EndPaint(window_, &paintStruct);
}

LRESULT CALLBACK PictureWindow::windowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  // Messages before WM_NCCREATE find no object and go to DefWindowProcW.
  auto* self = reinterpret_cast<PictureWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr) {
    switch (message) {
      case WM_PAINT:
        self->paint();
        return 0;
      case WM_ERASEBKGND:
        return 1;  // painted whole in WM_PAINT, without flicker
      case WM_LBUTTONDOWN:
        SetFocus(window);  // it takes the focus, as it does by the Tab key
        return 0;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace platform
