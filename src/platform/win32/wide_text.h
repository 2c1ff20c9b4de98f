#pragma once

#include <string>
#include <string_view>

// The program's texts are UTF-8; Windows takes and gives UTF-16. Every crossing goes through here.
namespace platform {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

}  // namespace platform
