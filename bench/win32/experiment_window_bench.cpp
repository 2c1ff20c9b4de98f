// The experiment for the start with the longest trajectory below 10,000,000 (8400511, 685 steps)
// under Wine, on the window's real Text1 and Label1, timed until the text is shown: the
// experiment, the batched update the message loop applies after it, and the paint. Beside, in the
// same run and alternately, the floor: an EDIT of Text1's style, font and size whose whole final
// text is set once (and scrolled to its end, as Text1 is), and a label set once, then painted.
// For information, once: an EDIT given the whole text again after every step, which lays out all
// of it each time; skipped past 30 s, and in a run of fewer than 3 repetitions.
//   experiment_window_bench.exe [REPETITIONS]   (15 of each by default)
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "experiment/trajectory.h"
#include "platform/dialogs.h"
#include "platform/edit_text_box.h"
#include "platform/runtime_error.h"
#include "platform/start_up.h"
#include "platform/static_label.h"
#include "platform/wide_text.h"
#include "platform/win32_event_loop.h"
#include "platform/window_text.h"
#include "timing.h"
#include "ui/win32/form1_factory.h"

namespace {

constexpr const char* kLongestStart = "8400511";
constexpr double kEagerBudgetMilliseconds = 30000;

// Answers the prompt at once with the start.
class AnsweringDialogs : public platform::Dialogs {
 public:
  std::string inputBox(const std::string&, const std::string&) override { return kLongestStart; }
  int messageBox(const std::string&, int, const std::string&) override {
    return platform::kAnswerOk;
  }
};

void scrollToEnd(HWND edit) {
  const int end = GetWindowTextLengthW(edit);
  SendMessageW(edit, EM_SETSEL, end, end);
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

// A text box that hands every text straight to its EDIT; gives up once over its time.
class EagerTextBox : public platform::TextBox {
 public:
  EagerTextBox(HWND edit, double giveUpAt) : edit_(edit), giveUpAt_(giveUpAt) {}
  platform::Status setText(std::string_view text) override {
    if (bench::nowMilliseconds() > giveUpAt_) return platform::Status::failure(1, "over time");
    SetWindowTextW(edit_, platform::toWide(text).c_str());
    scrollToEnd(edit_);
    return platform::Status::success();
  }

 private:
  HWND edit_;
  double giveUpAt_;
};

// Where the control lies in its window's client area.
RECT placeOf(HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// The floor's window: the program's client size, beside the program's window, with an EDIT and
// a label made, placed and set in fonts as the program's Text1 and Label1 are.
struct FloorWindow {
  explicit FloorWindow(ui::Form1Window& form) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"FloorWindow";
    RegisterClassExW(&windowClass);
    RECT formFrame;
    GetWindowRect(form.handle(), &formFrame);
    window = CreateWindowExW(0, L"FloorWindow", L"floor", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                             formFrame.right + 8, formFrame.top, formFrame.right - formFrame.left,
                             formFrame.bottom - formFrame.top, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    text = std::make_unique<platform::EditTextBox>(window, 1);
    label = std::make_unique<platform::StaticLabel>(window, 2);
    for (auto [copy, original] : {std::pair{text->handle(), form.text1().handle()},
                                  std::pair{label->handle(), form.label1().handle()}}) {
      const RECT place = placeOf(original);
      SetWindowPos(copy, nullptr, place.left, place.top, place.right - place.left,
                   place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
      SendMessageW(copy, WM_SETFONT, SendMessageW(original, WM_GETFONT, 0, 0), TRUE);
    }
    UpdateWindow(window);
  }
  ~FloorWindow() { DestroyWindow(window); }
  HWND window = nullptr;
  std::unique_ptr<platform::EditTextBox> text;
  std::unique_ptr<platform::StaticLabel> label;
};

void paintNow(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

double runOnWindow(ui::Form1Window& form) {
  AnsweringDialogs dialogs;
  experiment::ExperimentState state;
  const double started = bench::nowMilliseconds();
  experiment::runExperiment(state, form.text1(), form.label1(), dialogs);
  while (form.text1().updatePending()) bench::pumpMessages();
  paintNow(form.handle());
  return bench::nowMilliseconds() - started;
}

double setOnce(FloorWindow& floor, const std::string& text, const std::string& caption) {
  const double started = bench::nowMilliseconds();
  SetWindowTextW(floor.text->handle(), platform::toWide(text).c_str());
  scrollToEnd(floor.text->handle());
  floor.label->setCaption(caption);
  paintNow(floor.window);
  return bench::nowMilliseconds() - started;
}

// The whole text given after every step; 0 when over the budget.
double runEagerly(FloorWindow& floor) {
  AnsweringDialogs dialogs;
  experiment::ExperimentState state;
  const double started = bench::nowMilliseconds();
  EagerTextBox eager(floor.text->handle(), started + kEagerBudgetMilliseconds);
  try {
    experiment::runExperiment(state, eager, *floor.label, dialogs);
  } catch (const std::exception&) {
    return 0;
  }
  paintNow(floor.window);
  return bench::nowMilliseconds() - started;
}

int run(platform::EventLoop& loop) {
  const int repetitions = bench::repetitions(15);
  std::unique_ptr<ui::Form1Window> form = ui::createForm1(loop);
  form->show();
  bench::pumpMessagesFor(300);  // the explanation printed and painted
  FloorWindow floor(*form);
  bench::pumpMessagesFor(100);

  runOnWindow(*form);  // untimed: the first run lays the text out in a fresh control
  const std::string text = form->text1().text();
  const std::string caption = platform::toUtf8(platform::windowText(form->label1().handle()));
  setOnce(floor, text, caption);
  if (GetWindowTextLengthW(form->text1().handle()) != GetWindowTextLengthW(floor.text->handle()) ||
      text.empty()) {
    std::fprintf(stderr, "experiment_window_bench: Text1 does not show the whole trajectory\n");
    return 1;
  }
  std::vector<double> windowTimes;
  std::vector<double> floorTimes;
  for (int repetition = 0; repetition < repetitions; ++repetition) {
    bench::pumpMessagesFor(20);
    windowTimes.push_back(runOnWindow(*form));
    bench::pumpMessagesFor(20);
    floorTimes.push_back(setOnce(floor, text, caption));
  }
  const double windowMedian = bench::median(windowTimes);
  const double floorMedian = bench::median(floorTimes);
  std::printf("experiment %s until shown, %d runs each, alternately (%zu characters):\n",
              kLongestStart, repetitions, text.size());
  std::printf("  Text1 and Label1     median %8.2f ms  max %8.2f ms\n", windowMedian,
              bench::percentile(windowTimes, 1));
  std::printf("  EDIT set once        median %8.2f ms  max %8.2f ms\n", floorMedian,
              bench::percentile(floorTimes, 1));
  // Target: at most 1.1.
  std::printf("experiment ratio (median Text1 / median EDIT set once) = %.3f\n",
              windowMedian / floorMedian);
  if (repetitions < 3) {
    std::printf("  per-step WM_SETTEXT  skipped: a smoke run\n");
    return 0;
  }
  const double eager = runEagerly(floor);
  if (eager > 0) {
    std::printf("  per-step WM_SETTEXT  once     %8.1f ms  (%.0f times the EDIT set once)\n", eager,
                eager / floorMedian);
  } else {
    std::printf("  per-step WM_SETTEXT  skipped: over %.0f s\n", kEagerBudgetMilliseconds / 1000);
  }
  return 0;
}

}  // namespace

int main() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  platform::Win32EventLoop loop;
  const int status = run(loop);
  loop.close();
  return status;
}
