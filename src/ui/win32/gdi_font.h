#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace ui {

// A font the window made and deletes.
struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using GdiFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

}  // namespace ui
