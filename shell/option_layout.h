// Where the options screen puts its controls on a visible area of a given
// width: the two columns of bars, the wide bar, the controller box, the row
// labels, the page arrows and the reset button, in screen coordinates.
//
// From 800 pixels wide up the columns sit at x 275 and 675 with their labels
// 210 to the left of the bar centres. A narrower area (4:3 displays, 600
// wide) could not show the right column, so the margins, the label room and
// the gap between the columns shrink together until both columns fit.
#pragma once

#include "shell/option_table.h"
#include "ui/menu_kit.h"

namespace ok {

inline constexpr double kSwitchW = 120;
inline constexpr double kBarH = 23;
inline constexpr double kCtrlerW = 150;
inline constexpr double kCtrlerH = 50;
/// The controller box sits this much below its row.
inline constexpr double kCtrlerDy = 12.5;
/// The two icons sit this far left and right of the box centre.
inline constexpr double kCtrlerIconDx = 34.5;
inline constexpr double kCtrlerIconScale = 0.5;
/// A press this far outside a bar still grabs it.
inline constexpr double kGrabMargin = 20;
/// The knob stops this far inside the bar's ends.
inline constexpr double kKnobInset = 8;
/// The coloured inside of a bar starts this far in.
inline constexpr double kFillInset = 5;
inline constexpr double kFillAlpha = 0.38;
/// Value captions below the bar; the camera's live value above it.
inline constexpr double kCaptionDy = 23;
inline constexpr double kCameraCaptionDy = -28;
inline constexpr double kLabelScale = 0.25;
inline constexpr double kCaptionScale = 0.125;
inline constexpr double kTitleY = 30;
inline constexpr double kArrowDx = 75;
inline constexpr double kArrowScale = 0.75;
inline constexpr double kResetW = 150, kResetH = 50, kResetFromBottom = 49;

/// Horizontal placement of the two columns.
struct OptionColumns {
  double left_cx = 275;   ///< centre of the left column's bars
  double right_cx = 675;  ///< centre of the right column's bars
  double label_dx = 210;  ///< bar centre minus the labels' left edge
};
OptionColumns option_columns(double w);

/// The bar (or the controller box) of a row.
Box option_bar(const OptionRow& row, const OptionColumns& c);
/// Left edge of a row's label.
double option_label_x(const OptionRow& row, const OptionColumns& c);
/// Room for the label: from its left edge to the bar, less a small gap.
double option_label_room(const OptionRow& row, const OptionColumns& c);
/// The bar enlarged on every side by the grab margin.
Box grab_area(const Box& bar);
/// Press areas of the controller's two halves (value 0 left, 1 right); the
/// 2-pixel divider between them belongs to neither.
Box ctrler_half(const Box& box, int value);

/// `px` held between the knob's two end positions on the bar.
double knob_track(const Box& bar, double px);
/// Where the knob rests for the row's value in `g`.
double knob_rest_x(const OptionRow& row, const Box& bar, const GameState& g);
/// The camera divisor for a knob dragged to `px`: 40 at the left end, 5 at the right.
double camera_at(const Box& bar, double px);
/// The value a switch or the wide bar takes when let go at `px`.
double release_value(const OptionRow& row, const Box& bar, double px);

/// Release areas of the arrows to page 1 (left) and page 2 (right).
Box page_arrow_area(double w, int to_page);
Box reset_button(double w, double h);

}  // namespace ok
