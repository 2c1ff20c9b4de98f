#pragma once

#include <windows.h>

#include <string>

namespace sound {

// What Windows says of an error code (GetLastError's), in UTF-8, without the line break it ends
// with; the number where it has no words for it.
std::string wordsOf(DWORD error);

}  // namespace sound
