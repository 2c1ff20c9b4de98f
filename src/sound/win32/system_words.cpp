/*
 * Turns a Windows error code into the system's message text in UTF-8, trimming trailing line
 * breaks, spaces and full stops; a message ending ".\r\n" loses all three.
 */
#include "sound/win32/system_words.h"

#include "platform/wide_text.h"

namespace sound {

std::string wordsOf(DWORD error) {
  wchar_t* words = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  if (length == 0) return "error " + std::to_string(error);
  std::wstring_view text(words, length);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.remove_suffix(1);
  }
  std::string utf8 = platform::toUtf8(text);
  LocalFree(words);
  return utf8;
}

}  // namespace sound
