// The window's event handlers. Each runs through the default error report (Form1's guard) and
// catches nothing itself.
#include "experiment/trajectory.h"
#include "platform/controls.h"
#include "platform/exit_status.h"
#include "sound/cue_player.h"
#include "ui/explanation.h"
#include "ui/form1.h"
#include "ui/form1_layout.h"

namespace ui {

// Prints each explanation line into the picture area, in order, once per run.
void Form1::Form_Activate() {
  for (const std::string& line : explanationLines()) platform::printLine(controls_.picture1, line);
}

void Form1::Command1_Click() {
  experiment::runExperiment(state_, controls_.text1, controls_.label1, dialogs());
}

// Plays the exit cue before asking; the program ends with the normal exit status only when the box
// answers OK, and any other answer leaves the window open.
void Form1::Command2_Click() {
  sound::playCue(mmControl1(), sound::kExitCue);
  if (dialogs().messageBox(std::string(kExitMessage), platform::kMessageBoxOkOnly,
                           std::string(kExitTitle)) == platform::kAnswerOk) {
    programEnd().end(platform::kNormalExitStatus);
  }
}

// Plays its cue, then blanks the text box and the label and empties the sequence text kept in
// state_.
void Form1::Command3_Click() {
  sound::playCue(mmControl1(), sound::kInitCue);
  platform::setText(controls_.text1, "");
  platform::setCaption(controls_.label1, "");
  state_.sequenceText.clear();
}

}  // namespace ui
