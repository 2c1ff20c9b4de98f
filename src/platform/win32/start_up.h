#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/event_loop.h"
#include "platform/exit_status.h"

namespace platform {

// The start-up window as start-up sees it: a window to show and whose keyboard navigation the
// message loop runs (Tab, Enter, the space bar), as in a dialog.
class StartUpWindow {
 public:
  virtual ~StartUpWindow() = default;
  virtual HWND handle() const = 0;
  virtual void show() = 0;
};

// Creates the start-up window on the UI thread's event loop.
using WindowFactory = std::function<std::unique_ptr<StartUpWindow>(EventLoop&)>;

// The start-up operation: creates the event loop and the window, shows it and runs the message
// loop until the program ends. Returns the exit status the program ended with; the window is
// destroyed before the event loop. A window that cannot be made is reported in a message box,
// and the status is then kErrorExitStatus.
int startUp(const WindowFactory& createWindow);

// Runs the message loop until WM_QUIT and returns its status. Keyboard messages for `window`
// and its controls go through IsDialogMessage first.
int runMessageLoop(HWND window);

// The default error report where there is no window to own it: a message box.
void reportError(const std::string& description);

}  // namespace platform
