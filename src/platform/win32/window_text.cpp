/*
 * Reads a window's whole text as UTF-16.
 */
#include "platform/window_text.h"

namespace platform {

std::wstring windowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  // The extra slot holds the terminating null; resize keeps only the characters copied.
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

}  // namespace platform
