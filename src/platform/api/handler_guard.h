#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/dialogs.h"
#include "platform/exit_status.h"
#include "platform/program_end.h"
#include "platform/runtime_error.h"

namespace platform {

// Runs the window's event handlers. Handlers catch nothing themselves: an error that leaves one is
// shown here in the default error report, a message box, after which the program ends with
// kErrorExitStatus. Once the program has ended, no further handler runs.
class HandlerGuard {
 public:
  HandlerGuard(Dialogs& dialogs, ProgramEnd& programEnd) : dialogs_(dialogs), end_(programEnd) {}

  void run(const std::function<void()>& handler) noexcept {
    if (end_.ended()) return;
    try {
      handler();
    } catch (const RuntimeError& error) {
      report(error.number(), error.what());
    } catch (const std::exception& error) {
      report(0, error.what());
    } catch (...) {
      report(0, "Unknown error");
    }
  }

 private:
  void report(int number, const char* description) noexcept {
    try {
      std::string message = "Run-time error";
      if (number != 0) message += " '" + std::to_string(number) + "'";
      message += ":\n\n";
      message += description;
      dialogs_.messageBox(message, kMessageBoxOkOnly, "collatz");
    } catch (...) {
      // The report itself could not be shown; the program still ends, with the error status.
    }
    end_.end(kErrorExitStatus);
  }

  Dialogs& dialogs_;
  ProgramEnd& end_;
};

}  // namespace platform
