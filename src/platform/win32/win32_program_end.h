#pragma once

#include <windows.h>

#include "platform/program_end.h"

namespace platform {

// Ends the program at once: destroys the window (and with it every dialog it owns) without
// asking it to close, so no handler of it runs again, and makes the message loop, and any modal
// loop inside it, return the exit status.
class Win32ProgramEnd : public ProgramEnd {
 public:
  explicit Win32ProgramEnd(HWND window) : window_(window) {}
  void end(int exitStatus) override;
  bool ended() const override { return ended_; }
  int exitStatus() const { return exitStatus_; }

 private:
  HWND window_;
  bool ended_ = false;
  int exitStatus_ = 0;
};

}  // namespace platform
