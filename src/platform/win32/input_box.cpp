#include "platform/input_box.h"

#include <vector>

#include "platform/runtime_error.h"
#include "platform/window_text.h"

namespace platform {

namespace {

constexpr int kMessageId = 100;
constexpr int kEntryId = 101;
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;

// A dialog template, written word by word as the dialog manager reads it.
class DialogTemplate {
 public:
  DialogTemplate(DWORD style, const std::wstring& title, short width, short height, WORD items) {
    putDword(style);
    putDword(0);  // extended style
    words_.push_back(items);
    putShort(0);
    putShort(0);
    putShort(width);
    putShort(height);
    words_.push_back(0);  // no menu
    words_.push_back(0);  // the standard dialog class
    putText(title);
    words_.push_back(8);  // DS_SETFONT: the shell's dialog font, 8 point
    putText(L"MS Shell Dlg");
  }

  void addItem(DWORD style, short x, short y, short width, short height, WORD id, WORD atom,
               const std::wstring& text) {
    if (words_.size() % 2 != 0) words_.push_back(0);  // items start on a DWORD boundary
    putDword(style | WS_CHILD | WS_VISIBLE);
    putDword(0);
    putShort(x);
    putShort(y);
    putShort(width);
    putShort(height);
    words_.push_back(id);
    words_.push_back(0xFFFF);
    words_.push_back(atom);
    putText(text);
    words_.push_back(0);  // no creation data
  }

  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void putDword(DWORD value) {
    words_.push_back(LOWORD(value));
    words_.push_back(HIWORD(value));
  }
  void putShort(short value) { words_.push_back(static_cast<WORD>(value)); }
  void putText(const std::wstring& text) {
    words_.insert(words_.end(), text.begin(), text.end());
    words_.push_back(0);
  }

  std::vector<WORD> words_;  // WORD-aligned, as DialogBoxIndirect requires DWORD at the start
};

struct Prompt {
  const std::wstring* message;
  std::optional<std::wstring> answer;
};

INT_PTR CALLBACK promptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* prompt = reinterpret_cast<Prompt*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SetDlgItemTextW(dialog, kMessageId, reinterpret_cast<Prompt*>(lParam)->message->c_str());
      SetFocus(GetDlgItem(dialog, kEntryId));
      return FALSE;  // the focus was set here
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        prompt->answer = windowText(GetDlgItem(dialog, kEntryId));
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {  // Cancel, Escape and the close box
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

std::optional<std::wstring> runInputBox(HWND owner, const std::wstring& message,
                                        const std::wstring& title) {
  // Dialog units: the message at the top left, the buttons beside it, the entry field below.
  DialogTemplate dialog(
      DS_SHELLFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, title, 246, 80,
      4);
  dialog.addItem(SS_LEFT | SS_NOPREFIX, 7, 7, 170, 44, kMessageId, kStaticAtom, L"");
  dialog.addItem(BS_DEFPUSHBUTTON | WS_TABSTOP, 189, 7, 50, 14, IDOK, kButtonAtom, L"OK");
  dialog.addItem(BS_PUSHBUTTON | WS_TABSTOP, 189, 25, 50, 14, IDCANCEL, kButtonAtom, L"Cancel");
  dialog.addItem(ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 58, 232, 14, kEntryId,
                 kEditAtom, L"");

  Prompt prompt{&message, std::nullopt};
  const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.get(), owner,
                                                 promptProc, reinterpret_cast<LPARAM>(&prompt));
  if (result == -1) throw RuntimeError(kErrorDialogFailed, "The prompt could not be shown");
  return prompt.answer;
}

}  // namespace platform
