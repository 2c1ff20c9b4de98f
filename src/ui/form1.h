#pragma once

#include <memory>
#include <string_view>

#include "experiment/trajectory.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/handler_guard.h"
#include "platform/late_bound.h"
#include "platform/program_end.h"

namespace ui {

// What the window needs of the runtime beyond its own controls, all three required: the modal
// dialogs, the way the program ends, and the multimedia control that plays the cues. The program
// passes its front end's and the sound layer's control; tests pass their own.
struct FormRuntime {
  std::unique_ptr<platform::Dialogs> dialogs;
  std::unique_ptr<platform::ProgramEnd> programEnd;
  std::unique_ptr<platform::Dispatchable> mmControl1;
};

// The controls a front end made from kForm1Controls that the handlers write to; they outlive the
// Form1.
struct Form1Controls {
  platform::TextBox& text1;
  platform::Label& label1;
  platform::PictureBox& picture1;
};

// The program's one window, whatever toolkit shows it: its experiment state and its event
// handlers. A front end makes the controls from the layout and routes the window's events here.
// Every handler runs through the default error report (platform::HandlerGuard), and none runs
// once the program has ended.
class Form1 {
 public:
  Form1(FormRuntime runtime, Form1Controls controls);

  // The window has been shown; the first call runs Form_Activate, later ones nothing. Front ends
  // call it from their event loop after the first show.
  void activate();

  // The button with this layout name ("Command1", "Command2", "Command3") was pressed; runs its
  // handler. A name no button has is an error, reported as any other.
  void click(std::string_view controlName);

  const experiment::ExperimentState& state() const { return state_; }
  platform::Dialogs& dialogs() { return *runtime_.dialogs; }
  platform::ProgramEnd& programEnd() { return *runtime_.programEnd; }
  platform::Dispatchable& mmControl1() { return *runtime_.mmControl1; }

 private:
  // The window's event handlers (form1_handlers.cpp).
  void Form_Activate();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();

  FormRuntime runtime_;
  Form1Controls controls_;
  platform::HandlerGuard guard_;
  experiment::ExperimentState state_;
  bool activated_ = false;
};

}  // namespace ui
