/*
 * Wraps a STATIC child control whose window text is the caption, with UTF-8 converted to UTF-16.
 */
#include "platform/static_label.h"

#include "platform/runtime_error.h"
#include "platform/wide_text.h"

namespace platform {

StaticLabel::StaticLabel(HWND parent, int id)
    : window_(CreateWindowExW(
          0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_LEFT | SS_NOPREFIX, 0, 0,
          0, 0, parent, reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr)) {
  // The throw means every label holds a window.
  if (window_ == nullptr) throw RuntimeError(kErrorPropertySetFailed, "No label was made");
}

Status StaticLabel::setCaption(std::string_view caption) {
  // SetWindowTextW answers zero when it fails.
  if (!SetWindowTextW(window_, toWide(caption).c_str())) {
    return Status::failure(kErrorPropertySetFailed, "The label refused its caption");
  }
  return Status::success();
}

}  // namespace platform
