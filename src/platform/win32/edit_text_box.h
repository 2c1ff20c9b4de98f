#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/controls.h"

namespace platform {

// A multi-line EDIT that wraps at blanks to its width and has no scroll bars (the keyboard still
// moves through it). The user can type into it; the program never reads that back.
//
// setText keeps the text at once and hands it to the control when the message loop next runs:
// replacing a multi-line EDIT's whole text lays all of it out again, so a caller replacing it
// after every step of a long computation would pay for every step. Many calls in a row cost one
// WM_SETTEXT. After an update the end of the text, the newest values, is in view.
class EditTextBox : public TextBox {
 public:
  EditTextBox(HWND parent, int id);
  ~EditTextBox() override;
  EditTextBox(const EditTextBox&) = delete;
  EditTextBox& operator=(const EditTextBox&) = delete;

  Status setText(std::string_view text) override;

  HWND handle() const { return window_; }
  // The text most recently given to setText (UTF-8), whether or not the control shows it yet.
  const std::string& text() const { return text_; }
  bool updatePending() const { return updatePending_; }
  // Shows the last text given now, instead of when the message loop next runs.
  void flushText();

 private:
  static LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self);

  HWND window_;
  std::string text_;
  bool updatePending_ = false;
};

}  // namespace platform
