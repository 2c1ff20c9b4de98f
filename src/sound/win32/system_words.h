#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace sound {

// UTF-16, as Windows speaks it, in the UTF-8 the rest of the program keeps.
std::string utf8Of(std::wstring_view text);

// What Windows says of an error code (GetLastError's), in UTF-8, without the line break it ends
// with; the number where it has no words for it.
std::string wordsOf(DWORD error);

}  // namespace sound
