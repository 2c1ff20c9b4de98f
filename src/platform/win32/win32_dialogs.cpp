#include "platform/win32_dialogs.h"

#include "platform/input_box.h"
#include "platform/runtime_error.h"
#include "platform/wide_text.h"

namespace platform {

namespace {
// The message box styles the program may ask for: the button set (up to Retry and Cancel), the
// icon and the default button.
constexpr int kButtonSetMask = 0x0F;
constexpr int kLargestButtonSet = 5;
constexpr int kStyleMask = kButtonSetMask | 0x70 | 0xF00;
}  // namespace

void Win32Dialogs::requireRunning() const {
  if (end_.ended()) {
    throw RuntimeError(kErrorDialogFailed, "The dialog was closed because the program is ending");
  }
}

std::string Win32Dialogs::inputBox(const std::string& message, const std::string& title) {
  requireRunning();
  const std::optional<std::wstring> answer = runInputBox(owner_, toWide(message), toWide(title));
  requireRunning();
  return answer ? toUtf8(*answer) : std::string();
}

int Win32Dialogs::messageBox(const std::string& message, int buttons, const std::string& title) {
  requireRunning();
  if ((buttons & ~kStyleMask) != 0 || (buttons & kButtonSetMask) > kLargestButtonSet) {
    throw RuntimeError(kErrorDialogFailed, "Invalid message box style " + std::to_string(buttons));
  }
  const int answer = MessageBoxW(owner_, toWide(message).c_str(), toWide(title).c_str(),
                                 static_cast<UINT>(buttons));
  requireRunning();
  if (answer == 0) throw RuntimeError(kErrorDialogFailed, "The message box could not be shown");
  // Escape and the close box stand for OK where OK is the only button; Wine answers Cancel.
  if ((buttons & kButtonSetMask) == MB_OK) return kAnswerOk;
  return answer;
}

}  // namespace platform
