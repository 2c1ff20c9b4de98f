/*
 * Routes the window's events to Form1's handlers, each run inside the guard built from the
 * runtime's dialogs and program end, so a handler's error goes to the default error report.
 */
#include "ui/form1.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace ui {

Form1::Form1(FormRuntime runtime, Form1Controls controls)
    : runtime_(std::move(runtime)),
      controls_(controls),
      guard_(*runtime_.dialogs, *runtime_.programEnd) {}

void Form1::activate() {
  // The flag is set before the guard runs Form_Activate, so a throwing Form_Activate is not run
  // again on a later call.
  if (activated_) return;
  activated_ = true;
  guard_.run([this] { Form_Activate(); });
}

void Form1::click(std::string_view controlName) {
  struct ClickHandler {
    std::string_view button;
    void (Form1::*handler)();
  };
  static constexpr std::array<ClickHandler, 3> kClickHandlers = {{
      {"Command1", &Form1::Command1_Click},
      {"Command2", &Form1::Command2_Click},
      {"Command3", &Form1::Command3_Click},
  }};
  guard_.run([this, controlName] {
    for (const ClickHandler& entry : kClickHandlers) {
      // Names must match exactly; the first match runs its handler and returns from the lambda.
      if (entry.button == controlName) return (this->*entry.handler)();
    }
    // Thrown inside the guard, so an unknown name is reported like any handler's error instead of
    // escaping click.
    throw std::invalid_argument("Form1 has no button " + std::string(controlName));
  });
}

}  // namespace ui
