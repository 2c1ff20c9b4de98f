#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

// The window Form1 as data: every control with its kind, place and size in twips, its tab index
// and the caption it starts with. Twips are 1/1440 inch, so a front end scales the layout by the
// window's dots per inch; at 96, every value below is a whole number of pixels.
namespace ui {

inline constexpr int kTwipsPerInch = 1440;

// Pixels at `dpi` dots per inch, rounded to the nearest (halves away from zero), as Win32's
// MulDiv(twips, dpi, 1440) rounds.
constexpr int twipsToPixels(int twips, int dpi) {
  const std::int64_t product = std::int64_t{twips} * dpi;
  const std::int64_t half = kTwipsPerInch / 2;
  return int(product >= 0 ? (product + half) / kTwipsPerInch
                          : -((-product + half) / kTwipsPerInch));
}

enum class ControlKind {
  kPushButton,
  kTextBox,
  kLabel,
  kPictureArea,
  kLine,        // drawn on the window's own surface, from (left, top) to (left + width, top)
  kMultimedia,  // not shown: it only plays the cues
};

// Labels and lines are drawn on the window's own surface, and the multimedia control is not
// shown, so none of them can take the focus.
constexpr bool takesFocus(ControlKind kind) {
  return kind == ControlKind::kPushButton || kind == ControlKind::kTextBox ||
         kind == ControlKind::kPictureArea;
}

inline constexpr int kNoTabIndex = -1;

struct ControlLayout {
  std::string_view name;
  ControlKind kind;
  int left, top, width, height;  // twips, from the top-left corner of the client area
  int tabIndex;
  std::string_view caption;  // UTF-8
};

inline constexpr int kClientWidthTwips = 10470;
inline constexpr int kClientHeightTwips = 7560;
inline constexpr std::string_view kForm1Caption = " Problem of \"3x+1\"\uFF08Collatz problem\uFF09";
// The box "Exit" shows before the program ends. Its title starts with an ASCII blank, unlike the
// prompt's.
inline constexpr std::string_view kExitMessage = "This software will exit.";
inline constexpr std::string_view kExitTitle = " Problem of (3x+1)";

// The buttons keep their layout names: Command1 is "Experiment", Command2 "Exit", Command3 "Init".
inline constexpr std::array<ControlLayout, 8> kForm1Controls = {{
    {"MMControl1", ControlKind::kMultimedia, 240, 7080, 3540, 330, 6, ""},
    {"Picture1", ControlKind::kPictureArea, 120, 480, 10215, 3015, 5, ""},
    {"Command3", ControlKind::kPushButton, 9600, 0, 855, 375, 4, "Init"},
    {"Command2", ControlKind::kPushButton, 0, 0, 855, 375, 3, "Exit"},
    {"Text1", ControlKind::kTextBox, 120, 3600, 10215, 2895, 2, ""},
    {"Command1", ControlKind::kPushButton, 4680, 6720, 1215, 615, 0, "Experiment"},
    {"Line1", ControlKind::kLine, 0, 360, 10440, 0, kNoTabIndex, ""},
    {"Label1", ControlKind::kLabel, 120, 6720, 2895, 255, 1, ""},
}};

// At 96 dots per inch (15 twips to a pixel) the window is laid out in whole pixels.
static_assert(kClientWidthTwips % 15 == 0 && kClientHeightTwips % 15 == 0 &&
              std::ranges::all_of(kForm1Controls, [](const ControlLayout& control) {
                return control.left % 15 == 0 && control.top % 15 == 0 && control.width % 15 == 0 &&
                       control.height % 15 == 0;
              }));

// The entry of the named control; every name used by the window is in the table.
constexpr const ControlLayout& controlLayout(std::string_view name) {
  for (const ControlLayout& control : kForm1Controls) {
    if (control.name == name) return control;
  }
  throw std::out_of_range("Form1 has no such control");
}

inline constexpr std::size_t kFocusableControls =
    std::size_t(std::ranges::count_if(kForm1Controls, [](const ControlLayout& control) {
      return takesFocus(control.kind) && control.tabIndex != kNoTabIndex;
    }));

// The names of the controls that take the focus, in the order Tab moves it: ascending tab index.
// The first has the focus when the window opens.
constexpr std::array<std::string_view, kFocusableControls> focusOrder() {
  std::array<const ControlLayout*, kFocusableControls> focusable{};
  std::size_t count = 0;
  for (const ControlLayout& control : kForm1Controls) {
    if (takesFocus(control.kind) && control.tabIndex != kNoTabIndex) focusable[count++] = &control;
  }
  std::ranges::sort(focusable, {}, &ControlLayout::tabIndex);
  std::array<std::string_view, kFocusableControls> names{};
  std::ranges::transform(focusable, names.begin(), &ControlLayout::name);
  return names;
}

// A place and size in pixels at `dpi`, each rounded on its own.
struct PixelRect {
  int left, top, width, height;
};

constexpr PixelRect clientPixels(int dpi) {
  return {0, 0, twipsToPixels(kClientWidthTwips, dpi), twipsToPixels(kClientHeightTwips, dpi)};
}

constexpr PixelRect controlPixels(const ControlLayout& control, int dpi) {
  return {twipsToPixels(control.left, dpi), twipsToPixels(control.top, dpi),
          twipsToPixels(control.width, dpi), twipsToPixels(control.height, dpi)};
}

}  // namespace ui
