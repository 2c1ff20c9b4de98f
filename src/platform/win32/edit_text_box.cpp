#include "platform/edit_text_box.h"

#include <commctrl.h>

#include "platform/runtime_error.h"
#include "platform/wide_text.h"

namespace platform {

namespace {
constexpr UINT kFlushText = WM_APP + 1;
constexpr UINT_PTR kSubclassId = 1;
}  // namespace

EditTextBox::EditTextBox(HWND parent, int id)
    : window_(CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_LEFT |
                                  ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(INT_PTR(id)),
                              GetModuleHandleW(nullptr), nullptr)) {
  if (window_ == nullptr) throw RuntimeError(kErrorPropertySetFailed, "No text box was made");
  // A trajectory of a large start is longer than the EDIT's default limit of 30000 characters.
  SendMessageW(window_, EM_SETLIMITTEXT, 0, 0);
  SetWindowSubclass(window_, subclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

EditTextBox::~EditTextBox() {
  if (IsWindow(window_)) RemoveWindowSubclass(window_, subclassProc, kSubclassId);
}

Status EditTextBox::setText(std::string_view text) {
  text_.assign(text);
  if (updatePending_) return Status::success();
  // Posted to the control itself: when the control is gone, so is the message.
  if (!PostMessageW(window_, kFlushText, 0, 0)) {
    return Status::failure(kErrorPropertySetFailed, "The text box is gone");
  }
  updatePending_ = true;
  return Status::success();
}

void EditTextBox::flushText() {
  if (!updatePending_) return;
  updatePending_ = false;
  SetWindowTextW(window_, toWide(text_).c_str());
  // The newest values of a long trajectory are the interesting ones.
  const int end = GetWindowTextLengthW(window_);
  SendMessageW(window_, EM_SETSEL, end, end);
  SendMessageW(window_, EM_SCROLLCARET, 0, 0);
}

LRESULT CALLBACK EditTextBox::subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR self) {
  if (message == kFlushText) {
    reinterpret_cast<EditTextBox*>(self)->flushText();
    return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, subclassProc, kSubclassId);
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace platform
