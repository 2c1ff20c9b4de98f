/*
 * Runs the program on Win32: registers the common controls, makes the event loop and the start-up
 * window through the caller's factory, then shows the window and pumps messages until WM_QUIT.
 * Failures before the loop starts are shown in a message box.
 */
#include "platform/start_up.h"

#include <commctrl.h>

#include <exception>
#include <string>

#include "platform/wide_text.h"
#include "platform/win32_event_loop.h"

namespace platform {

int runMessageLoop(HWND window) {
  MSG message;
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // GetMessageW answers 0 for WM_QUIT, whose wParam is the status given to PostQuitMessage, and
    // -1 when the call itself fails.
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return kErrorExitStatus;
    // The window may already be destroyed while messages still arrive.
    if (IsWindow(window) && IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void reportError(const std::string& description) {
  MessageBoxW(nullptr, toWide(description).c_str(), L"collatz", MB_OK | MB_ICONERROR);
}

int startUp(const WindowFactory& createWindow) {
  // The version 6 controls, which the manifest asks for, are registered by this call.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  Win32EventLoop loop;
  int status = kNormalExitStatus;
  {
    std::unique_ptr<StartUpWindow> window;
    try {
      window = createWindow(loop);
    } catch (const std::exception& error) {
      reportError(std::string("The window could not be created: ") + error.what());
      return kErrorExitStatus;
    }
    if (!window) {
      reportError("No window to start with");
      return kErrorExitStatus;
    }
    window->show();
    status = runMessageLoop(window->handle());
    // Drops work still queued once the message loop is over.
    loop.close();
  }
  return status;
}

}  // namespace platform
