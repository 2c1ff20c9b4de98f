// The Win32 runtime pieces that can fail on their own: the one UTF-8/UTF-16 crossing, the event
// loop's order and timers, and the text box's many sets in a row.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/edit_text_box.h"
#include "platform/wide_text.h"
#include "platform/win32_event_loop.h"
#include "platform/window_text.h"

namespace {

using namespace std::chrono_literals;

// Pumps this thread's messages until the time is up, dispatching each and then waiting up to 5 ms
// for more input, so posted work and timers run without a blocking GetMessage.
void runMessagesFor(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  MSG message;
  while (std::chrono::steady_clock::now() < end) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

TEST(WideText, CrossesBothWaysUnchanged) {
  const struct {
    const char* utf8;
    const wchar_t* utf16;
  } rows[] = {
      {"", L""},
      {" Problem of \"3x+1\"\uFF08Collatz problem\uFF09",
       L" Problem of \"3x+1\"\uFF08Collatz problem\uFF09"},
      {"\u3000\u3010Problem\u3011 11\u219234", L"\u3000\u3010Problem\u3011 11\u219234"},
      {"     \uFF4E\uFF1D 27", L"     \uFF4E\uFF1D 27"},
      {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},  // beyond the BMP: a surrogate pair
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.utf8);
    // Each row is checked in both directions, so a loss in either conversion fails its row.
    EXPECT_EQ(platform::toWide(row.utf8), row.utf16);
    EXPECT_EQ(platform::toUtf8(row.utf16), row.utf8);
  }
}

TEST(Win32EventLoop, RunsPostedWorkInOrderOnTheUiThreadAndTimersAfterIt) {
  platform::Win32EventLoop loop;
  const DWORD uiThread = GetCurrentThreadId();
  std::vector<std::string> ran;
  bool onUiThread = true;
  auto zero = loop.makeTimer([&] { ran.push_back("zero timer"); });
  auto stopped = loop.makeTimer([&] { ran.push_back("stopped timer"); });
  auto later = loop.makeTimer([&] { ran.push_back("later timer"); });
  // Timers are started out of their due order and one is stopped before its interval; the expected
  // list shows posts and zero timers run in the order they were made, the 30 ms timer last, and
  // the stopped one never.
  later->start(30ms);
  stopped->start(10ms);
  stopped->stop();
  loop.post([&] { ran.push_back("first"); });
  zero->start(0ms);
  std::thread other([&] {
    loop.post([&] {
      onUiThread = onUiThread && GetCurrentThreadId() == uiThread;
      ran.push_back("from another thread");
    });
  });
  other.join();
  EXPECT_TRUE(ran.empty());  // never inside the call that posts or starts
  EXPECT_TRUE(zero->isActive());
  // 100 ms leaves room beyond the 30 ms timer.
  runMessagesFor(100ms);
  EXPECT_EQ(
      ran, (std::vector<std::string>{"first", "zero timer", "from another thread", "later timer"}));
  EXPECT_TRUE(onUiThread);
  EXPECT_FALSE(later->isActive());

  // Work still queued when the loop is closed is dropped.
  loop.post([&] { ran.push_back("after close"); });
  loop.close();
  // The post before close and the one after must both be dropped, so only the four earlier entries
  // remain.
  loop.post([&] { ran.push_back("after close"); });
  runMessagesFor(20ms);
  EXPECT_EQ(ran.size(), 4u);
}

// Counts the WM_SETTEXTs that reach a window of this thread.
int setTexts = 0;
HWND watched = nullptr;
// A call-window hook sees messages sent to window procedures on this thread; only WM_SETTEXT to
// the watched box is counted, and every call is passed on.
LRESULT CALLBACK countSetText(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call->hwnd == watched && call->message == WM_SETTEXT) ++setTexts;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(EditTextBox, ManySetsInARowCostOneUpdateThatShowsTheLast) {
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  {
    platform::EditTextBox box(parent, 100);
    watched = box.handle();
    // The hook goes in after the box is made, so text set while creating it is not counted.
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, countSetText, nullptr, GetCurrentThreadId());
    std::string text;
    for (int step = 0; step < 1000; ++step) {
      text += " " + std::to_string(step);
      ASSERT_TRUE(box.setText(text).ok());
    }
    // All 1000 sets return before any message is pumped, and an update is still pending, so none
    // reached the window yet.
    EXPECT_TRUE(box.updatePending());
    runMessagesFor(20ms);
    UnhookWindowsHookEx(hook);
    // After pumping, the 1000 sets produced one WM_SETTEXT, carrying the final text.
    EXPECT_EQ(setTexts, 1);
    EXPECT_EQ(platform::windowText(box.handle()), platform::toWide(text));
    // The end, the newest values, is where the caret is.
    DWORD start = 0, end = 0;
    SendMessageW(box.handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    // EM_GETSEL returns UTF-16 positions, so the caret's end is compared with the wide length.
    EXPECT_EQ(end, platform::toWide(text).size());
  }
  // The parent is destroyed only after the box's scope has ended.
  DestroyWindow(parent);
}

}  // namespace
