#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/edit_text_box.h"
#include "platform/late_bound.h"
#include "platform/picture_window.h"
#include "platform/start_up.h"
#include "platform/static_label.h"
#include "platform/win32_dialogs.h"
#include "platform/win32_program_end.h"
#include "ui/form1.h"
#include "ui/win32/gdi_font.h"

namespace ui {

// The window Form1 on Windows: made from the layout table, in standard controls that screen
// readers and automation read, and laid out from twips at the window's DPI. It routes the
// buttons' clicks and its first showing to the program's Form1, and ends the program silently
// when its frame closes it. A dialog class of its own (DefDlgProc) gives it a dialog's keyboard:
// Tab moves the focus in tab-index order, Enter and the space bar press the focused button.
class Form1Window : public platform::StartUpWindow {
 public:
  explicit Form1Window(std::unique_ptr<platform::Dispatchable> mmControl1);
  ~Form1Window() override;
  Form1Window(const Form1Window&) = delete;
  Form1Window& operator=(const Form1Window&) = delete;

  HWND handle() const override { return window_; }
  // Shows the window with the focus on "Experiment".
  void show() override;

  // The window's control of that layout name (nullptr for those with no window of their own).
  HWND control(std::string_view name) const;
  int dpi() const { return dpi_; }

  Form1& form() { return *form_; }
  platform::EditTextBox& text1() { return *text1_; }
  platform::StaticLabel& label1() { return *label1_; }
  platform::PictureWindow& picture1() { return *picture1_; }
  platform::Win32ProgramEnd& programEnd() { return *programEnd_; }

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

  void createControls();
  void orderControls();
  void layOut(int dpi);
  void makeFonts();
  void paintLine();

  HWND window_ = nullptr;
  int dpi_ = USER_DEFAULT_SCREEN_DPI;
  bool shown_ = false;
  std::map<std::string_view, HWND> controls_;
  std::unique_ptr<platform::EditTextBox> text1_;
  std::unique_ptr<platform::StaticLabel> label1_;
  std::unique_ptr<platform::PictureWindow> picture1_;
  platform::Win32ProgramEnd* programEnd_ = nullptr;
  GdiFont messageFont_;
  GdiFont labelFont_;
  GdiFont pictureFont_;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  std::unique_ptr<Form1> form_;
};

}  // namespace ui
