#include "ui/win32/form1_window.h"

#include "platform/exit_status.h"
#include "platform/runtime_error.h"
#include "platform/wide_text.h"
#include "ui/explanation.h"
#include "ui/form1_layout.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/win32_fonts.h"

namespace ui {

namespace {

constexpr const wchar_t* kClassName = L"CollatzForm1";
constexpr UINT kActivate = WM_APP + 10;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
// Control identifiers above the dialog manager's own (IDOK, IDCANCEL, ...).
constexpr int kFirstControlId = 100;

// 0x00620001 in the 0x00BBGGRR form: red 1, green 0, blue 98.
constexpr COLORREF kPictureForeColor = 0x00620001;
constexpr COLORREF kPictureBackColor = 0x00FFFFFF;

int controlId(std::size_t index) { return kFirstControlId + static_cast<int>(index); }

void registerClass(WNDPROC windowProc) {
  static const bool registered = [windowProc] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.cbWndExtra = DLGWINDOWEXTRA;  // DefDlgProc keeps its state there
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  if (!registered) throw platform::RuntimeError(0, "The window class could not be registered");
}

HICON loadIcon(int dpi, int metric) {
  const int side = GetSystemMetricsForDpi(metric, static_cast<UINT>(dpi));
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                       MAKEINTRESOURCEW(COLLATZ_ICON_RESOURCE), IMAGE_ICON, side,
                                       side, LR_DEFAULTCOLOR));
}

RECT pixels(const ControlLayout& layout, int dpi) {
  const int left = twipsToPixels(layout.left, dpi);
  const int top = twipsToPixels(layout.top, dpi);
  return {left, top, left + twipsToPixels(layout.width, dpi),
          top + twipsToPixels(layout.height, dpi)};
}

}  // namespace

Form1Window::Form1Window(std::unique_ptr<platform::Dispatchable> mmControl1) {
  registerClass(windowProc);
  window_ = CreateWindowExW(kExStyle, kClassName, platform::toWide(kForm1Caption).c_str(), kStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) throw platform::RuntimeError(0, "The window could not be created");
  if (const UINT dpi = GetDpiForWindow(window_); dpi != 0) dpi_ = static_cast<int>(dpi);

  createControls();
  orderControls();
  layOut(dpi_);

  auto programEnd = std::make_unique<platform::Win32ProgramEnd>(window_);
  programEnd_ = programEnd.get();
  auto dialogs = std::make_unique<platform::Win32Dialogs>(window_, *programEnd);
  form_ = std::make_unique<Form1>(
      FormRuntime{std::move(dialogs), std::move(programEnd), std::move(mmControl1)},
      Form1Controls{*text1_, *label1_, *picture1_});
}

Form1Window::~Form1Window() {
  if (IsWindow(window_)) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (bigIcon_) DestroyIcon(bigIcon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
}

void Form1Window::createControls() {
  for (std::size_t index = 0; index < kForm1Controls.size(); ++index) {
    const ControlLayout& layout = kForm1Controls[index];
    const int id = controlId(index);
    HWND control = nullptr;
    switch (layout.kind) {
      case ControlKind::kPushButton:
        // BS_NOTIFY: the button tells when it gets the focus, so that it becomes the default one
        // however it got it, and Enter presses it.
        control = CreateWindowExW(
            0, L"BUTTON", platform::toWide(layout.caption).c_str(),
            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_PUSHBUTTON | BS_NOTIFY, 0, 0, 0, 0,
            window_, reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
        if (control == nullptr) throw platform::RuntimeError(0, "A button could not be made");
        break;
      case ControlKind::kTextBox:
        text1_ = std::make_unique<platform::EditTextBox>(window_, id);
        control = text1_->handle();
        break;
      case ControlKind::kLabel:
        label1_ = std::make_unique<platform::StaticLabel>(window_, id);
        control = label1_->handle();
        break;
      case ControlKind::kPictureArea:
        picture1_ = std::make_unique<platform::PictureWindow>(window_, id);
        picture1_->setColors(kPictureBackColor, kPictureForeColor);
        control = picture1_->handle();
        break;
      case ControlKind::kLine:        // drawn by the window itself, in WM_PAINT
      case ControlKind::kMultimedia:  // plays the chimes; nothing to show
        break;
    }
    if (control != nullptr) controls_[layout.name] = control;
  }
  if (!text1_ || !label1_ || !picture1_) {
    throw platform::RuntimeError(0, "The layout lacks a control the program writes to");
  }
}

// The dialog manager moves the focus through the controls with WS_TABSTOP in Z order, so that
// order is the tab order; the rest go beneath, as the label is drawn on the window's own surface.
void Form1Window::orderControls() {
  HWND previous = HWND_TOP;
  std::map<std::string_view, bool> takesFocus;
  for (const std::string_view name : focusOrder()) {
    HWND control = this->control(name);
    if (control == nullptr) continue;
    takesFocus[name] = true;
    SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = control;
  }
  for (const auto& [name, control] : controls_) {
    LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
    style = takesFocus.contains(name) ? (style | WS_TABSTOP) : (style & ~LONG_PTR(WS_TABSTOP));
    SetWindowLongPtrW(control, GWL_STYLE, style);
    if (!takesFocus.contains(name)) {
      SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

HWND Form1Window::control(std::string_view name) const {
  const auto found = controls_.find(name);
  return found == controls_.end() ? nullptr : found->second;
}

void Form1Window::layOut(int dpi) {
  dpi_ = dpi;
  const SIZE wanted{twipsToPixels(kClientWidthTwips, dpi), twipsToPixels(kClientHeightTwips, dpi)};
  RECT frame{0, 0, wanted.cx, wanted.cy};
  AdjustWindowRectExForDpi(&frame, kStyle, FALSE, kExStyle, static_cast<UINT>(dpi));
  SIZE outer{frame.right - frame.left, frame.bottom - frame.top};
  SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Where the frame is drawn at another DPI than the one asked for (Wine draws every frame at
  // the system's), the client area comes out another size: the frame is grown by the difference.
  RECT client;
  GetClientRect(window_, &client);
  if (client.right != wanted.cx || client.bottom != wanted.cy) {
    outer.cx += wanted.cx - client.right;
    outer.cy += wanted.cy - client.bottom;
    SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (const auto& [name, control] : controls_) {
    const RECT place = pixels(controlLayout(name), dpi);
    SetWindowPos(control, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  makeFonts();

  const HICON big = loadIcon(dpi, SM_CXICON);
  const HICON small = loadIcon(dpi, SM_CXSMICON);
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  if (bigIcon_) DestroyIcon(bigIcon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
  bigIcon_ = big;
  smallIcon_ = small;
  InvalidateRect(window_, nullptr, TRUE);
}

void Form1Window::makeFonts() {
  // The new fonts are handed to the controls before the old ones are deleted.
  GdiFont messageFont = makeMessageFont(dpi_);
  for (const ControlLayout& layout : kForm1Controls) {
    if (layout.kind == ControlKind::kPushButton || layout.kind == ControlKind::kTextBox) {
      SendMessageW(control(layout.name), WM_SETFONT, reinterpret_cast<WPARAM>(messageFont.get()),
                   TRUE);
    }
  }
  GdiFont labelFont = makeGothicFont(dpi_);
  SendMessageW(label1_->handle(), WM_SETFONT, reinterpret_cast<WPARAM>(labelFont.get()), TRUE);

  // The face keeps its size and line height; only its width is narrowed, just enough for the
  // widest line of the explanation to fit inside the area.
  std::vector<std::wstring> lines;
  for (const std::string& line : explanationLines()) lines.push_back(platform::toWide(line));
  RECT inside;
  GetClientRect(picture1_->handle(), &inside);
  GdiFont pictureFont = makeGothicFont(dpi_);
  picture1_->setFont(pictureFont.get(), narrowingToFit(pictureFont.get(), lines, inside.right));

  messageFont_ = std::move(messageFont);
  labelFont_ = std::move(labelFont);
  pictureFont_ = std::move(pictureFont);
}

void Form1Window::show() {
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control("Command1")), TRUE);
}

void Form1Window::paintLine() {
  PAINTSTRUCT paintStruct;
  HDC context = BeginPaint(window_, &paintStruct);
  const RECT line = pixels(controlLayout("Line1"), dpi_);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
  const HGDIOBJ old = SelectObject(context, pen);
  MoveToEx(context, line.left, line.top, nullptr);
  LineTo(context, line.right, line.top);
  SelectObject(context, old);
  DeleteObject(pen);
  EndPaint(window_, &paintStruct);
}

LRESULT Form1Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const std::size_t index = static_cast<std::size_t>(id - kFirstControlId);
      if (id < kFirstControlId || index >= kForm1Controls.size() || lParam == 0 ||
          kForm1Controls[index].kind != ControlKind::kPushButton) {
        return 0;  // IDOK and IDCANCEL, which Enter and Escape send where no button has focus
      }
      if (HIWORD(wParam) == BN_SETFOCUS) SendMessageW(window_, DM_SETDEFID, id, 0);
      if (HIWORD(wParam) == BN_CLICKED) form_->click(kForm1Controls[index].name);
      return 0;
    }
    case DM_GETDEFID: {
      // Enter presses the focused button, and no button when the focus is elsewhere.
      HWND focus = GetFocus();
      for (std::size_t index = 0; index < kForm1Controls.size(); ++index) {
        if (kForm1Controls[index].kind == ControlKind::kPushButton &&
            control(kForm1Controls[index].name) == focus) {
          return MAKELRESULT(controlId(index), DC_HASDEFID);
        }
      }
      return 0;
    }
    case WM_SHOWWINDOW:
      // The explanation is printed once, when the window is first shown, after the showing.
      if (wParam && !shown_) {
        shown_ = true;
        PostMessageW(window_, kActivate, 0, 0);
      }
      break;
    case kActivate:
      form_->activate();
      return 0;
    case WM_CLOSE:
      programEnd_->end(platform::kNormalExitStatus);
      return 0;
    case WM_PAINT:
      paintLine();
      return 0;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      layOut(HIWORD(wParam));
      return 0;
    }
  }
  return DefDlgProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK Form1Window::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* self = reinterpret_cast<Form1Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Until the program's Form1 exists, the window only needs what every dialog does.
  if (self == nullptr || !self->form_) return DefDlgProcW(window, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

}  // namespace ui
