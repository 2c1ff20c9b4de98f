/*
 * The Windows entry point: start-up runs with a factory that makes Form1 for the event loop.
 */
#include <windows.h>

#include "platform/start_up.h"
#include "ui/win32/form1_factory.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return platform::startUp(
      [](platform::EventLoop& eventLoop) -> std::unique_ptr<platform::StartUpWindow> {
        return ui::createForm1(eventLoop);
      });
}
