#pragma once

#include <windows.h>

#include <string>

#include "platform/dialogs.h"
#include "platform/program_end.h"

namespace platform {

// The modal dialogs, owned by the program's window, so that it is disabled while one is open.
// Once the program has ended, no dialog opens and one still open counts as unanswered: both raise
// RuntimeError, so the handler leaves at once instead of carrying on with an answer nobody gave.
class Win32Dialogs : public Dialogs {
 public:
  Win32Dialogs(HWND owner, const ProgramEnd& programEnd) : owner_(owner), end_(programEnd) {}

  // A dialog made from a template in memory: the message, a one-line entry field, OK (the
  // default, so also Enter) and Cancel (also Escape and the close box).
  std::string inputBox(const std::string& message, const std::string& title) override;
  // MessageBoxW, whose button styles and answers are the program's own.
  int messageBox(const std::string& message, int buttons, const std::string& title) override;

 private:
  void requireRunning() const;

  HWND owner_;
  const ProgramEnd& end_;
};

}  // namespace platform
