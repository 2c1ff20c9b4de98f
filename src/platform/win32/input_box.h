#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace platform {

// The prompt: a modal dialog owned by `owner` with the message, a one-line entry field, OK (the
// default button) and Cancel. The typed text on OK, nullopt on Cancel, Escape or the close box.
// Raises RuntimeError when the dialog cannot be made.
std::optional<std::wstring> runInputBox(HWND owner, const std::wstring& message,
                                        const std::wstring& title);

}  // namespace platform
