#pragma once

#include <windows.h>

#include <string_view>

#include "platform/controls.h"

namespace platform {

// A label: a STATIC whose window text is its caption, so that screen readers read it. Left
// aligned, wrapping at blanks within its area, cut off where it does not fit, no border; an
// ampersand is shown as it is.
class StaticLabel : public Label {
 public:
  StaticLabel(HWND parent, int id);
  Status setCaption(std::string_view caption) override;
  HWND handle() const { return window_; }

 private:
  HWND window_;
};

}  // namespace platform
