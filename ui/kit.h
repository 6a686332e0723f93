// The UI drawing kit every screen uses: framed boxes with rounded corners,
// a translucent cover with a rectangular hole, thousands separators and a
// two-way max/min chooser. Drawing uses the caller's colour and opacity and
// changes neither.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rules/number_text.h"

namespace ok {

/// A framed box from (x1, y1) to (x2, y2); with fill 1 its inside is filled
/// in the current colour. Boxes are 20 x 20 to 800 x 450.
void draw_roundrect_5(double x1, double y1, double x2, double y2, int fill);
/// The same box given by its centre and size.
void draw_roundrect_5_cp(double xm, double ym, double w, double h, int fill);
/// The area the kit covers on the system screen: the design area's zoomed-out
/// view (left, top, right, bottom).
inline constexpr double kSystemCoverL = -40, kSystemCoverT = -22.5, kSystemCoverR = 880,
                        kSystemCoverB = 495;
/// Covers everything of the current screen but the hole centred at (xm, ym).
void draw_rectangle_inverse_cp(double xm, double ym, double w, double h);
/// The larger of a and b when which is 0, the smaller when which is 1.
double maxmin(double a, double b, int which);

}  // namespace ok
