// The program as the start-up benchmark times it under Wine: collatz.exe's start-up, window and
// resources, setting the benchmark's mark right after the first paint of the picture area that
// shows the printed explanation, and quitting then.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include "paint_mark.h"
#include "platform/start_up.h"
#include "ui/win32/form1_factory.h"

namespace {

struct Probe {
  HANDLE mark = nullptr;
  platform::PictureWindow* picture = nullptr;
  bool marked = false;
};
Probe probe;

// Watches the picture area's paints: the area's own painting first, then the mark once it has
// painted printed text.
LRESULT CALLBACK markTextPainted(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR) {
  const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
  if (message == WM_PAINT && !probe.marked && !probe.picture->printedLines().empty()) {
    probe.marked = true;
    bench::markPainted(probe.mark);
  }
  return result;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
  probe.mark = bench::paintMarkFrom(arguments);
  return platform::startUp(
      [](platform::EventLoop& eventLoop) -> std::unique_ptr<platform::StartUpWindow> {
        std::unique_ptr<ui::Form1Window> form = ui::createForm1(eventLoop);
        probe.picture = &form->picture1();
        SetWindowSubclass(probe.picture->handle(), markTextPainted, 1, 0);
        return form;
      });
}
