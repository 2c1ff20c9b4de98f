/*
 * Implements the test driver's message pump and its dialog answerer for the calling thread.
 * pumpUntil drains the thread's queue, sends keyboard messages through IsDialogMessage for the
 * given window, and keeps any WM_QUIT code in a file-level optional that quitStatus reads and
 * forgetQuit clears. A DialogAnswerer makes itself the one active answerer and starts a windowless
 * thread timer. Its tick finds the visible dialog that the answerer's owner owns, marks it so it
 * is answered once, and posts the typed text and the chosen answer to it.
 */
#include "window_driver.h"

#include <vector>

namespace test {

namespace {

// The last WM_QUIT code that pumpUntil saw; it stays set across pumps, and across tests, until
// forgetQuit clears it.
std::optional<int> quit;
// Only one answerer is served at a time; a newer one replaces the older, and destroying any
// answerer sets this back to null.
DialogAnswerer* active = nullptr;

struct Search {
  HWND owner;
  HWND found = nullptr;
};

// Runs for each window of the thread, and returns FALSE to stop at the first visible window of the
// standard dialog class that the search's owner owns.
BOOL CALLBACK findDialog(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == search->owner &&
      std::wstring(className) == L"#32770") {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// Sizes the buffer from the reported length plus the terminator, then trims it to the count
// GetWindowTextW actually copied.
std::wstring textOf(HWND window) {
  std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

void press(HWND target, WPARAM key) {
  PostMessageW(target, WM_KEYDOWN, key, 1);
  // The key-up lParam sets the repeat count to 1 and the previous-state and transition bits that a
  // key release carries.
  PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

}  // namespace

bool pumpUntil(const std::function<bool()>& done, HWND dialog, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG message;
    // With nothing queued, it waits up to 10 ms or until input arrives, then checks the condition
    // and the time again instead of spinning.
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      continue;
    }
    // WM_QUIT is recorded, not dispatched, and the loop goes on, so a test can keep pumping after
    // the program asks to end.
    if (message.message == WM_QUIT) {
      quit = int(message.wParam);
      continue;
    }
    // For that window, IsDialogMessage turns Tab, Enter and Escape into focus moves and button
    // presses; messages it handles are not dispatched again.
    if (dialog && IsWindow(dialog) && IsDialogMessageW(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

void pump(std::chrono::milliseconds time, HWND dialog) {
  // The condition never holds, so this runs for the whole time given.
  pumpUntil([] { return false; }, dialog, time);
}

std::optional<int> quitStatus() { return quit; }
void forgetQuit() { quit.reset(); }

DialogAnswerer::DialogAnswerer(HWND owner, Answer answer, std::wstring text)
    : owner_(owner),
      answer_(answer),
      text_(std::move(text)),
      timer_(SetTimer(nullptr, 0, 20, tick)) {
  active = this;
}

DialogAnswerer::~DialogAnswerer() {
  KillTimer(nullptr, timer_);
  active = nullptr;
}

void CALLBACK DialogAnswerer::tick(HWND, UINT, UINT_PTR, DWORD) {
  // The GetPropW check on the dialog's "answered" property keeps a dialog still open at the next
  // tick, 20 ms later, from being typed into and answered twice.
  if (active == nullptr) return;
  Search search{active->owner_};
  EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&search));
  if (search.found != nullptr && GetPropW(search.found, L"answered") == nullptr) {
    SetPropW(search.found, L"answered", reinterpret_cast<HANDLE>(1));
    active->answer(search.found);
  }
}

// Records the title and message before posting any input, so they stay readable after the dialog
// has closed.
void DialogAnswerer::answer(HWND dialog) {
  ++answered_;
  lastTitle_ = textOf(dialog);
  // The message: the first static text of the dialog.
  lastMessage_.clear();
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    if (std::wstring(className) == L"Static" && GetWindowTextLengthW(child) > 0) {
      lastMessage_ = textOf(child);
      break;
    }
  }
  HWND focus = GetFocus();
  // Characters go to whatever has the focus in the dialog. They are posted ahead of the answer, so
  // they are queued before the key or click that closes it.
  for (const wchar_t character : text_) PostMessageW(focus, WM_CHAR, character, 1);
  switch (answer_) {
    case Answer::kEnter:
      press(focus, VK_RETURN);
      break;
    case Answer::kEscape:
      press(focus, VK_ESCAPE);
      break;
    case Answer::kOkButton:
      PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
      break;
    case Answer::kCancelButton:
      PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
      break;
    case Answer::kCloseBox:
      PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
  }
}

}  // namespace test
