#include "platform/win32_program_end.h"

namespace platform {

void Win32ProgramEnd::end(int exitStatus) {
  if (ended_) return;
  ended_ = true;
  exitStatus_ = exitStatus;
  // The quit message first: a modal loop that the destruction ends looks for it to hand on.
  PostQuitMessage(exitStatus);
  if (IsWindow(window_)) DestroyWindow(window_);
}

}  // namespace platform
