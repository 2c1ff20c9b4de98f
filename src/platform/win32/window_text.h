#pragma once

#include <windows.h>

#include <string>

namespace platform {

// The whole window text of a window, UTF-16.
std::wstring windowText(HWND window);

}  // namespace platform
