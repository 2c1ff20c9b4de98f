#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

// Drives real windows from a test on the UI thread: runs the message loop for a while, and
// answers the next modal dialog as a user would, from a timer that fires inside its modal loop.
namespace test {

// Runs the thread's messages (keyboard ones through IsDialogMessage for `dialog`) until `done`
// holds or the time is up; returns whether it held. A WM_QUIT is kept in quitStatus().
bool pumpUntil(const std::function<bool()>& done, HWND dialog = nullptr,
               std::chrono::milliseconds limit = std::chrono::seconds(10));
void pump(std::chrono::milliseconds time, HWND dialog = nullptr);
std::optional<int> quitStatus();
void forgetQuit();

enum class Answer { kEnter, kOkButton, kCancelButton, kEscape, kCloseBox };

// When a dialog owned by `owner` opens, types `text` into its entry field (if it has one) and
// answers it so. Counts the dialogs answered.
class DialogAnswerer {
 public:
  DialogAnswerer(HWND owner, Answer answer, std::wstring text = {});
  ~DialogAnswerer();
  int answered() const { return answered_; }
  const std::wstring& lastTitle() const { return lastTitle_; }
  const std::wstring& lastMessage() const { return lastMessage_; }

 private:
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD);
  void answer(HWND dialog);

  HWND owner_;
  Answer answer_;
  std::wstring text_;
  UINT_PTR timer_;
  int answered_ = 0;
  std::wstring lastTitle_;
  std::wstring lastMessage_;
};

}  // namespace test
