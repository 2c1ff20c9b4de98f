// The window's handlers without a toolkit: what activation and each button do to the controls, the
// dialogs, the multimedia control and the program's end, in order; errors reaching the default
// error report; and nothing running once the program has ended.
#include "ui/form1.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/form1_layout.h"

namespace {

// Every call the window makes on what it was given, in order, one line each.
using Journal = std::vector<std::string>;

// kStatus makes the call return a failing status carrying `error`. kStandardException throws
// std::out_of_range, and kAnythingElse throws an int.
enum class Failure { kNone, kStatus, kStandardException, kAnythingElse };

// The fakes' shared script: the prompt's answers in turn, and the calls that fail (every call
// whose journal line starts with `failAt`), and how.
struct Script {
  Journal journal;
  std::deque<std::string> answers;
  std::string failAt;
  Failure failure = Failure::kNone;
  int error = 0;

  // The line is journaled before any failure, so the failing call itself always appears last
  // before the report. The match is on a prefix, so "MMControl1: " fails the very first control
  // call, "MMControl1: 23 Stop", as in ExitChimeRefused.
  platform::Status record(std::string line) {
    const bool fails = failure != Failure::kNone && line.starts_with(failAt);
    journal.push_back(std::move(line));
    if (!fails) return platform::Status::success();
    if (failure == Failure::kStandardException) throw std::out_of_range("out of range");
    if (failure == Failure::kAnythingElse) throw 42;
    return platform::Status::failure(error, "refused");
  }
};

// Each fake records into the one script.
struct Fake {
  // Fakes hold a reference to the script, so the script must outlive the form that owns them.
  explicit Fake(Script& script) : script(script) {}
  Script& script;
};

// One object plays all three controls, so their calls interleave in a single journal in the order
// the handlers make them.
struct FakeControls : Fake, platform::TextBox, platform::Label, platform::PictureBox {
  using Fake::Fake;
  platform::Status setText(std::string_view text) override {
    return script.record("Text1: " + std::string(text));
  }
  platform::Status setCaption(std::string_view caption) override {
    return script.record("Label1: " + std::string(caption));
  }
  platform::Status printLine(std::string_view text) override {
    return script.record("Picture1: " + std::string(text));
  }
};

struct FakeDialogs : Fake, platform::Dialogs {
  using Fake::Fake;
  std::string inputBox(const std::string& message, const std::string& title) override {
    // platform::check turns a failing status into the handler's error, as ExperimentPromptFailed's
    // "Run-time error '5'" report shows. The answer queue is then left untouched.
    platform::check(script.record("inputBox: " + title + "|" + message));
    // Every case scripts a single answer, so a second prompt in one run throws here instead of
    // blocking.
    if (script.answers.empty()) throw std::logic_error("the prompt opened more than scripted");
    std::string answer = script.answers.front();
    script.answers.pop_front();
    return answer;
  }
  int messageBox(const std::string& message, int buttons, const std::string& title) override {
    platform::check(
        script.record("messageBox: " + std::to_string(buttons) + "|" + title + "|" + message));
    // The box is always answered with OK.
    return platform::kAnswerOk;
  }
};

struct FakeProgramEnd : Fake, platform::ProgramEnd {
  using Fake::Fake;
  // end journals directly instead of going through record, so it can never be scripted to fail. A
  // report always ends with its "end:" line.
  void end(int exitStatus) override {
    ended_ = true;
    script.journal.push_back("end: " + std::to_string(exitStatus));
  }
  bool ended() const override { return ended_; }
  bool ended_ = false;
};

struct FakeMultimediaControl : Fake, platform::Dispatchable {
  using Fake::Fake;
  platform::Status setPropertyById(int dispatchId, std::string_view value) override {
    return script.record("MMControl1: " + std::to_string(dispatchId) + " " + std::string(value));
  }
};

// Concatenates the parts in the order given.
Journal join(std::initializer_list<Journal> parts) {
  Journal all;
  for (const Journal& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The chime takes five sets with no failure: two with the first id, the file cue with the other,
// then two more with the first id.
Journal chime(const std::string& cue) {
  return {"MMControl1: 23 Stop", "MMControl1: 23 Close", "MMControl1: 22 " + cue,
          "MMControl1: 23 Open", "MMControl1: 23 Sound"};
}

// The default error report, then the end with the error status.
Journal report(const std::string& message) {
  // The report is a box with buttons 0 and the title "collatz", followed by an end with status 2
  // whatever error was reported.
  return {"messageBox: 0|collatz|" + message, "end: 2"};
}

// The explanation as it is printed: a blank line, then ten lines of text with their indents.
Journal explanation() {
  // One indent unit. Lines are indented by four or five of them.
  const std::string one = "\u3000";
  const std::string four = one + one + one + one;
  const std::string five = four + one;
  Journal lines = {
      "",
      one + "\u3010Problem\u3011",
      five +
          "You can start with any natural number , so if the number is even , divide it by 2, "
          "if it is odd ,",
      four + "multiply it by 3 and add 1. And repeat this.",
      five +
          "Then , is it true that no matter what natural number you start with , it will "
          "always be 1 ? ",
      five +
          "For example , starting from 11 , it becomes  11\u219234\u219217\u219252\u219226"
          "\u219213\u219240\u219220\u219210\u21925\u2192",
      four + "16\u21928\u21924\u21922\u21921 .",
      five +
          "This problem is a well-known conundrum and has not yet been solved. In addition , "
          "a very",
      four +
          "large number (4 trillion) has been investigated using a computer , but no example "
          "that doesn't",
      four + "reach 1 has been found.",
      five + "Click [Experiment] below to perform a simple experiment on your computer.",
  };
  // Each printed line is journaled as a Picture1 call, so the prefix is added here.
  for (std::string& line : lines) line = "Picture1: " + line;
  return lines;
}

// "Experiment" answered with 3: both controls emptied, the prompt, the start, every step.
const Journal kExperiment3 = {
    "Text1: ",
    "Label1: ",
    "inputBox: \u3000Problem of (3x+1)|Please enter an integer between 3 and 10000000 in "
    "half-width characters.",
    "Label1:      \uFF4E\uFF1D 3",
    "Text1:  10",
    "Text1:  10 5",
    "Text1:  10 5 16",
    "Text1:  10 5 16 8",
    "Text1:  10 5 16 8 4",
    "Text1:  10 5 16 8 4 2",
    "Text1:  10 5 16 8 4 2 1",
};

// A call that fails: every call whose journal line starts with `at`.
struct Fault {
  // A prefix of journal lines. Every call whose line starts with it fails.
  std::string at;
  Failure how = Failure::kNone;
  int error = 0;
};

struct Case {
  const char* name;
  std::vector<std::string> events;  // "activate", or the name of the button pressed
  Journal expected;
  // With no experiment, inputText is empty and n prints as 0.
  std::string state = "|0|";  // inputText|n|sequenceText afterwards
  Fault fault = {};
};

void PrintTo(const Case& row, std::ostream* out) { *out << row.name; }

class Form1Events : public testing::TestWithParam<Case> {};

TEST_P(Form1Events, ReachTheControlsDialogsAndProgramEndInOrder) {
  const Case& row = GetParam();
  // Every case gets the single answer "3" and the fault of its row.
  Script script{{}, {"3"}, row.fault.at, row.fault.how, row.fault.error};
  FakeControls controls(script);
  // The same FakeControls object is passed as the text box, the label and the picture box.
  ui::Form1 form(ui::FormRuntime{std::make_unique<FakeDialogs>(script),
                                 std::make_unique<FakeProgramEnd>(script),
                                 std::make_unique<FakeMultimediaControl>(script)},
                 ui::Form1Controls{controls, controls, controls});
  // "activate" activates the window, and any other event clicks the button of that name, including
  // names the form lacks, as in NoSuchButton.
  for (const std::string& event : row.events) {
    if (event == "activate")
      form.activate();
    else
      form.click(event);
  }
  EXPECT_EQ(script.journal, row.expected);
  std::ostringstream state;
  // The state is printed as inputText|n|sequenceText, matching each row's expected state string.
  state << form.state().inputText << '|' << form.state().n << '|' << form.state().sequenceText;
  EXPECT_EQ(state.str(), row.state);
}

const std::string kExitBox = "messageBox: 0| Problem of (3x+1)|This software will exit.";

// ReportCannotBeShownEither fails every messageBox call: first the exit box, then the report's own
// box. The journal still shows the report's box and "end: 2", so the program ends with status 2
// and never reaches "end: 0".
INSTANTIATE_TEST_SUITE_P(
    Cases, Form1Events,
    testing::Values(
        Case{"ActivatedOnce", {"activate", "activate"}, explanation()},
        Case{"Experiment", {"Command1"}, kExperiment3, "3|1| 10 5 16 8 4 2 1"},
        Case{"InitRightAfterStart",
             {"activate", "Command3"},
             join({explanation(), chime("pinpon.wav"), {"Text1: ", "Label1: "}})},
        Case{"InitAfterAnExperiment",
             {"Command1", "Command3"},
             join({kExperiment3, chime("pinpon.wav"), {"Text1: ", "Label1: "}}),
             "3|1|"},
        Case{"ExitSaysGoodbyeEndsWithZeroAndNothingRunsAfter",
             {"Command2", "Command3", "activate"},
             join({chime("endpinpon.wav"), {kExitBox, "end: 0"}})},
        // Errors: the handler stops where it failed, the report ends the program, and the
        // events after it run nothing.
        Case{"InitTextRefused",
             {"Command3", "Command1"},
             join({chime("pinpon.wav"), {"Text1: "}, report("Run-time error '380':\n\nrefused")}),
             "|0|",
             {"Text1: ", Failure::kStatus, 380}},
        Case{"ExitChimeRefused",
             {"Command2", "Command2"},
             join({{"MMControl1: 23 Stop"}, report("Run-time error '438':\n\nrefused")}),
             "|0|",
             {"MMControl1: ", Failure::kStatus, 438}},
        Case{"ExperimentPromptFailed",
             {"Command1", "activate"},
             join({{kExperiment3.begin(), kExperiment3.begin() + 3},
                   report("Run-time error '5':\n\nrefused")}),
             "|0|",
             {"inputBox: ", Failure::kStatus, 5}},
        Case{"ActivationStandardException",
             {"activate", "Command3"},
             join({{"Picture1: "}, report("Run-time error:\n\nout of range")}),
             "|0|",
             {"Picture1: ", Failure::kStandardException}},
        Case{"InitAnythingElseThrown",
             {"Command3"},
             join({chime("pinpon.wav"),
                   {"Text1: ", "Label1: "},
                   report("Run-time error:\n\nUnknown error")}),
             "|0|",
             {"Label1: ", Failure::kAnythingElse}},
        Case{"NoSuchButton",
             {"Command4", "Command1"},
             report("Run-time error:\n\nForm1 has no button Command4")},
        Case{"ReportCannotBeShownEither",
             {"Command2"},
             join({chime("endpinpon.wav"), {kExitBox}, report("Run-time error '5':\n\nrefused")}),
             "|0|",
             {"messageBox: ", Failure::kStatus, 5}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Form1Layout, FocusMovesInTabIndexOrderThroughWhatCanTakeIt) {
  // Label1 is not listed, since it cannot take focus.
  const auto order = ui::focusOrder();
  EXPECT_EQ(
      std::vector<std::string_view>(order.begin(), order.end()),
      (std::vector<std::string_view>{"Command1", "Text1", "Command2", "Command3", "Picture1"}));
}

// Rounded to the nearest pixel, halves away from zero, as Win32's MulDiv rounds.
TEST(Form1Layout, TwipsBecomePixelsAtTheWindowsDpi) {
  // At 1440 twips to the inch, 10470 twips at 96 dpi is exactly 698 pixels, and 855 at 120 dpi is
  // 71.25, which rounds to 71. At 144 dpi, 5 twips is 0.5, which rounds to 1, and 4 twips is 0.4,
  // which rounds to 0. -5 twips is -0.5, which rounds to -1.
  struct Row {
    int twips, dpi, pixels;
  };
  for (const Row& row :
       {Row{10470, 96, 698}, Row{7560, 96, 504}, Row{10470, 144, 1047}, Row{855, 120, 71},
        Row{10, 120, 1}, Row{5, 144, 1}, Row{4, 144, 0}, Row{-5, 144, -1}, Row{10215, 192, 1362}}) {
    EXPECT_EQ(ui::twipsToPixels(row.twips, row.dpi), row.pixels)
        << row.twips << " twips at " << row.dpi << " dpi";
  }
}

}  // namespace
