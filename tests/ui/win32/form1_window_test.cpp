// The window Form1 on Windows, driven in process: made as the program makes it, shown, clicked
// and answered as a user would.
#include "ui/win32/form1_window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "experiment/trajectory.h"
#include "platform/exit_status.h"
#include "platform/wide_text.h"
#include "platform/window_text.h"
#include "sound/cue_player.h"
#include "ui/explanation.h"
#include "ui/form1_layout.h"
#include "window_driver.h"

namespace {

using platform::toWide;
using platform::windowText;
using test::Answer;

// The multimedia control, recording what it is told; it refuses every set when `fails`.
class FakeMultimedia : public platform::Dispatchable {
 public:
  // Keeps a reference to the test's log. The fixture declares that log before the window, so the
  // log is destroyed after the window that owns this fake.
  explicit FakeMultimedia(std::vector<std::string>& log, bool fails) : log_(log), fails_(fails) {}
  platform::Status setPropertyById(int dispatchId, std::string_view value) override {
    // Each call is logged, refused or not, as the dispatch id, "=", then the value.
    // ExperimentShowsTheStartAndTheWholeTrajectory searches for that form.
    log_.push_back(std::to_string(dispatchId) + "=" + std::string(value));
    if (fails_) return platform::Status::failure(platform::kErrorPropertySetFailed, "refused");
    return platform::Status::success();
  }

 private:
  std::vector<std::string>& log_;
  bool fails_;
};

class Form1WindowTest : public testing::Test {
 protected:
  // Clears any quit status left from an earlier test, then waits until every explanation line is
  // printed, so each test starts once the window has finished opening.
  void open(bool multimediaFails = false) {
    test::forgetQuit();
    window = std::make_unique<ui::Form1Window>(
        std::make_unique<FakeMultimedia>(multimedia, multimediaFails));
    window->show();
    ASSERT_TRUE(
        test::pumpUntil([&] { return printed() == ui::explanationLines().size(); }, hwnd()));
  }
  HWND hwnd() const { return window->handle(); }
  std::size_t printed() const { return window->picture1().printedLines().size(); }
  // BM_CLICK is posted, not sent, so the handler runs inside a later pump, where a live
  // DialogAnswerer can answer any dialog it opens.
  void click(std::string_view name) { PostMessageW(window->control(name), BM_CLICK, 0, 0); }
  bool ended() const { return window->programEnd().ended(); }

  std::vector<std::string> multimedia;
  std::unique_ptr<ui::Form1Window> window;
};

// Maps the screen rectangle's two corners into the parent's client coordinates, the coordinates
// the layout table gives in twips.
RECT placeInClient(HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

TEST_F(Form1WindowTest, LaysOutEveryControlFromTwipsAtTheWindowsDpi) {
  open();
  for (const int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    RECT suggested;
    GetWindowRect(hwnd(), &suggested);
    // The window's current rectangle is passed as the suggested one, so only the dpi changes
    // between the two rounds.
    SendMessageW(hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    RECT client;
    GetClientRect(hwnd(), &client);
    EXPECT_EQ(client.right, ui::twipsToPixels(ui::kClientWidthTwips, dpi));
    EXPECT_EQ(client.bottom, ui::twipsToPixels(ui::kClientHeightTwips, dpi));
    for (const ui::ControlLayout& layout : ui::kForm1Controls) {
      HWND control = window->control(layout.name);
      // Layout entries with no window of that name are skipped.
      if (control == nullptr) continue;
      SCOPED_TRACE(std::string(layout.name));
      const RECT place = placeInClient(control);
      EXPECT_EQ(place.left, ui::twipsToPixels(layout.left, dpi));
      EXPECT_EQ(place.top, ui::twipsToPixels(layout.top, dpi));
      EXPECT_EQ(place.right - place.left, ui::twipsToPixels(layout.width, dpi));
      EXPECT_EQ(place.bottom - place.top, ui::twipsToPixels(layout.height, dpi));
    }
  }
}

TEST_F(Form1WindowTest, OpensWithItsTextsAndTheFocusOnExperimentAndTabsInTabIndexOrder) {
  open();
  EXPECT_EQ(windowText(hwnd()), toWide(ui::kForm1Caption));
  for (const ui::ControlLayout& layout : ui::kForm1Controls) {
    if (layout.kind == ui::ControlKind::kPushButton) {
      EXPECT_EQ(windowText(window->control(layout.name)), toWide(layout.caption));
    }
  }
  EXPECT_EQ(windowText(window->text1().handle()), L"");
  EXPECT_EQ(windowText(window->label1().handle()), L"");
  std::vector<std::wstring> expected;
  for (const std::string& line : ui::explanationLines()) expected.push_back(toWide(line));
  EXPECT_EQ(window->picture1().printedLines(), expected);

  // Tab walks the focus order and comes back round; Shift+Tab is not needed to tell more.
  const auto order = ui::focusOrder();
  // The loop takes one step more than there are controls, so the last Tab must bring the focus
  // back to the first. With three controls, the steps check indices 0, 1, 2 and then 0.
  for (std::size_t step = 0; step <= order.size(); ++step) {
    const std::string_view name = order[step % order.size()];
    SCOPED_TRACE(std::string(name));
    ASSERT_TRUE(test::pumpUntil([&] { return GetFocus() == window->control(name); }, hwnd(),
                                std::chrono::seconds(2)));
    // The Tab goes to the focused control and is turned into a focus move by IsDialogMessage in
    // the next pumpUntil.
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
  }
}

struct PromptCase {
  const char* name;
  Answer answer;
  const wchar_t* typed;
  const char* expected;
};

class PromptTest : public Form1WindowTest, public testing::WithParamInterface<PromptCase> {};

TEST_P(PromptTest, AnswersTheTypedTextOnOkAndNothingOtherwise) {
  open();
  const PromptCase& row = GetParam();
  // The answerer must exist before inputBox, because inputBox blocks in the dialog's modal loop
  // until the timer answers it.
  test::DialogAnswerer answerer(hwnd(), row.answer, row.typed);
  const std::string answer = window->form().dialogs().inputBox("message", "\u3000title");
  EXPECT_EQ(answer, row.expected);
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_EQ(answerer.lastTitle(), L"\u3000title");
  EXPECT_EQ(answerer.lastMessage(), L"message");
  // The owner window must be enabled again once the modal prompt has closed.
  EXPECT_TRUE(IsWindowEnabled(hwnd()));
}

// Only Enter and the OK button return the typed text, which must come back unchanged, inner spaces
// included. Cancel, Escape and the close box return an empty string.
INSTANTIATE_TEST_SUITE_P(
    Answers, PromptTest,
    testing::Values(PromptCase{"Enter", Answer::kEnter, L"27", "27"},
                    PromptCase{"OkButton", Answer::kOkButton, L"1e3 \u3000x", "1e3 \u3000x"},
                    PromptCase{"CancelButton", Answer::kCancelButton, L"27", ""},
                    PromptCase{"Escape", Answer::kEscape, L"27", ""},
                    PromptCase{"CloseBox", Answer::kCloseBox, L"27", ""}),
    [](const testing::TestParamInfo<PromptCase>& info) { return info.param.name; });

TEST_F(Form1WindowTest, MessageBoxWithOkOnlyAnswersOkHoweverItIsClosed) {
  open();
  // Every way of closing an OK-only box gives kAnswerOk.
  for (const Answer answer : {Answer::kEnter, Answer::kEscape, Answer::kCloseBox}) {
    test::DialogAnswerer answerer(hwnd(), answer);
    EXPECT_EQ(window->form().dialogs().messageBox("bye", platform::kMessageBoxOkOnly, " t"),
              platform::kAnswerOk);
    EXPECT_EQ(answerer.lastTitle(), L" t");
  }
}

TEST_F(Form1WindowTest, ExperimentShowsTheStartAndTheWholeTrajectory) {
  open();
  test::DialogAnswerer answerer(hwnd(), Answer::kEnter, L"27");
  // With lParam TRUE, wParam is the control's handle, so this moves the focus straight to
  // Command1.
  SendMessageW(hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(window->control("Command1")), TRUE);
  // Enter on the focused button presses it.
  PostMessageW(window->control("Command1"), WM_KEYDOWN, VK_RETURN, 1);
  // Waiting for no pending update as well ensures the text box already shows the final sequence
  // before it is compared.
  ASSERT_TRUE(test::pumpUntil(
      [&] {
        return !window->form().state().sequenceText.empty() && !window->text1().updatePending();
      },
      hwnd()));
  EXPECT_EQ(windowText(window->label1().handle()),
            toWide(std::string(experiment::kLabelPrefix) + " 27"));
  EXPECT_EQ(windowText(window->text1().handle()), toWide(window->form().state().sequenceText));
  EXPECT_TRUE(window->form().state().sequenceText.ends_with(" 2 1"));

  // Init empties both and plays its cue.
  click("Command3");
  // The cue's set is the first multimedia call. The further 50 ms lets Init finish clearing the
  // two controls.
  ASSERT_TRUE(test::pumpUntil([&] { return !multimedia.empty(); }, hwnd()));
  test::pump(std::chrono::milliseconds(50), hwnd());
  EXPECT_EQ(windowText(window->text1().handle()), L"");
  EXPECT_EQ(windowText(window->label1().handle()), L"");
  EXPECT_NE(std::ranges::find(multimedia, std::to_string(sound::kDispatchFileName) + "=" +
                                              std::string(sound::kInitCue)),
            multimedia.end());
}

struct EndCase {
  const char* name;
  bool multimediaFails;
  // The special value "frame" closes the window through its system menu.
  const char* action;  // a button's name, or "frame"
  int dialogs;         // how many dialogs it shows before the end
  int status;
};

class ProgramEndTest : public Form1WindowTest, public testing::WithParamInterface<EndCase> {};

TEST_P(ProgramEndTest, EndsAtOnceWithItsStatus) {
  const EndCase& row = GetParam();
  open(row.multimediaFails);
  // Enter answers each dialog shown before the end.
  test::DialogAnswerer answerer(hwnd(), Answer::kEnter);
  if (std::string_view(row.action) == "frame") {
    PostMessageW(hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  } else {
    click(row.action);
  }
  // Here pumpUntil gets no window, so it only waits for the WM_QUIT that ending the program posts.
  ASSERT_TRUE(test::pumpUntil([] { return test::quitStatus().has_value(); }));
  EXPECT_EQ(*test::quitStatus(), row.status);
  EXPECT_TRUE(ended());
  EXPECT_FALSE(IsWindow(hwnd()));
  EXPECT_EQ(answerer.answered(), row.dialogs);
  // The frame case shows no dialog, so it must make no multimedia call either.
  if (row.dialogs == 0) {
    EXPECT_TRUE(multimedia.empty());  // silently, without a chime
  }
  // No handler runs once the program has ended.
  window->form().click("Command3");
  EXPECT_EQ(answerer.answered(), row.dialogs);
}

// Exit shows one dialog and ends normally, and closing the frame shows none. In ErrorReport the
// fake refuses Init's cue, and one dialog comes before the error status.
INSTANTIATE_TEST_SUITE_P(
    Ends, ProgramEndTest,
    testing::Values(EndCase{"Exit", false, "Command2", 1, platform::kNormalExitStatus},
                    EndCase{"Frame", false, "frame", 0, platform::kNormalExitStatus},
                    EndCase{"ErrorReport", true, "Command3", 1, platform::kErrorExitStatus}),
    [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

}  // namespace
