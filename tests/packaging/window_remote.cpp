// Drives the installed program's window from another process, as a user would, for the Windows
// release test: waits for the window, presses one of its buttons, or closes it by its frame and
// prints the program's exit status once it has ended.
// Usage: window_remote wait | press CAPTION | close
// Exit status: 0 done, 1 no window within 30 s, 2 bad usage, 3 no such button, 4 the program
// did not end within 10 s of closing.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr wchar_t kCaption[] = L" Problem of \"3x+1\"\uFF08Collatz problem\uFF09";

HWND waitForWindow() {
  for (int tries = 0; tries < 300; ++tries) {
    if (HWND window = FindWindowW(nullptr, kCaption); window != nullptr && IsWindowVisible(window))
      return window;
    Sleep(100);
  }
  return nullptr;
}

struct ButtonSearch {
  const wchar_t* caption;
  HWND found;
};

BOOL CALLBACK matchButton(HWND child, LPARAM parameter) {
  auto* search = reinterpret_cast<ButtonSearch*>(parameter);
  wchar_t kind[16] = {};
  wchar_t text[64] = {};
  GetClassNameW(child, kind, 16);
  GetWindowTextW(child, text, 64);
  if (_wcsicmp(kind, L"Button") == 0 && std::wcscmp(text, search->caption) == 0) {
    search->found = child;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool press = argc == 3 && std::wcscmp(argv[1], L"press") == 0;
  const bool close = argc == 2 && std::wcscmp(argv[1], L"close") == 0;
  if (!press && !close && !(argc == 2 && std::wcscmp(argv[1], L"wait") == 0)) return 2;
  HWND window = waitForWindow();
  if (window == nullptr) return 1;
  if (close) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    HANDLE program = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD status = 0;
    const bool ended = program != nullptr && WaitForSingleObject(program, 10000) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(program, &status);
    if (program != nullptr) CloseHandle(program);
    if (!ended) return 4;
    std::wprintf(L"%lu\n", status);
  }
  if (press) {
    // The click as the button reports it to its window, whatever the window's layout.
    ButtonSearch search{argv[2], nullptr};
    EnumChildWindows(window, matchButton, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return 3;
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(search.found), BN_CLICKED),
                 reinterpret_cast<LPARAM>(search.found));
  }
  return 0;
}
