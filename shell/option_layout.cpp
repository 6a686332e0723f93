#include "shell/option_layout.h"

#include <algorithm>

namespace ok {
namespace {

// Widths from the left: margin, label room, bar, gap, label room, bar, margin.
// At 800 wide: 65, 150, 120, 130, 150, 120, 65. At 600 wide: 20, 130, 120, 60,
// 130, 120, 20 (the controller box reaches 15 beyond its column). In between
// the three shrink linearly; below 600 the 600-wide layout stays centred.
constexpr double kWideMargin = 65, kNarrowMargin = 20;
constexpr double kWideRoom = 150, kNarrowRoom = 130;
constexpr double kWideGap = 130, kNarrowGap = 60;
constexpr double kDesignW = 800, kNarrowW = 600;
/// Gap kept between a label's end and its bar: the knob at the bar's left
/// stop reaches 8 pixels beyond it.
constexpr double kLabelPad = 14;

}  // namespace

OptionColumns option_columns(double w) {
  if (fge(w, kDesignW)) return {};
  const double t = fle(w, kNarrowW) ? 1.0 : (kDesignW - w) / (kDesignW - kNarrowW);
  const double margin = kWideMargin + (kNarrowMargin - kWideMargin) * t;
  const double room = kWideRoom + (kNarrowRoom - kWideRoom) * t;
  const double gap = kWideGap + (kNarrowGap - kWideGap) * t;
  const double shift = flt(w, kNarrowW) ? (w - kNarrowW) / 2 : 0;
  OptionColumns c;
  c.label_dx = room + kSwitchW / 2;
  c.left_cx = shift + margin + c.label_dx;
  c.right_cx = c.left_cx + kSwitchW / 2 + gap + c.label_dx;
  return c;
}

Box option_bar(const OptionRow& row, const OptionColumns& c) {
  switch (row.col) {
    case OptionColumn::kWide:
      return {(c.left_cx + c.right_cx) / 2, row.y, c.right_cx - c.left_cx + kSwitchW, kBarH};
    case OptionColumn::kRight:
      if (row.kind == OptionKind::kCtrler)
        return {c.right_cx, row.y + kCtrlerDy, kCtrlerW, kCtrlerH};
      return {c.right_cx, row.y, kSwitchW, kBarH};
    case OptionColumn::kLeft:
      break;
  }
  return {c.left_cx, row.y, kSwitchW, kBarH};
}

double option_label_x(const OptionRow& row, const OptionColumns& c) {
  return (row.col == OptionColumn::kRight ? c.right_cx : c.left_cx) - c.label_dx;
}

double option_label_room(const OptionRow& row, const OptionColumns& c) {
  const Box b = option_bar(row, c);
  return b.cx - b.w / 2 - option_label_x(row, c) - kLabelPad;
}

Box grab_area(const Box& bar) {
  return {bar.cx, bar.cy, bar.w + 2 * kGrabMargin, bar.h + 2 * kGrabMargin};
}

Box ctrler_half(const Box& box, int value) {
  // Each half runs from the grab margin outside the box to 1 pixel short of its centre.
  const double outer = box.w / 2 + kGrabMargin;
  const double half_w = outer - 1;
  const double cx = value == 0 ? box.cx - 1 - half_w / 2 : box.cx + 1 + half_w / 2;
  return {cx, box.cy, half_w, box.h + 2 * kGrabMargin};
}

double knob_track(const Box& bar, double px) {
  const double lo = bar.cx - bar.w / 2 + kKnobInset, hi = bar.cx + bar.w / 2 - kKnobInset;
  if (fle(px, lo)) return lo;
  if (fge(px, hi)) return hi;
  return px;
}

double knob_rest_x(const OptionRow& row, const Box& bar, const GameState& g) {
  const double lo = bar.cx - bar.w / 2 + kKnobInset, travel = bar.w - 2 * kKnobInset;
  const double v = option_value(g, row);
  if (row.kind == OptionKind::kSlider)
    return knob_track(bar, lo + travel * (kCameraSlow - v) / (kCameraSlow - kCameraFast));
  return knob_track(bar, lo + travel * v);
}

double camera_at(const Box& bar, double px) {
  const double lo = bar.cx - bar.w / 2 + kKnobInset, travel = bar.w - 2 * kKnobInset;
  const double x = knob_track(bar, px);
  // The ends are exact, so a knob at either stop gives exactly 40 or 5.
  if (feq(x, lo)) return kCameraSlow;
  if (feq(x, lo + travel)) return kCameraFast;
  return kCameraSlow - (kCameraSlow - kCameraFast) * (x - lo) / travel;
}

double release_value(const OptionRow& row, const Box& bar, double px) {
  if (row.kind == OptionKind::kTriple) {
    const double left = bar.cx - bar.w / 2;
    if (flt(px, left + bar.w / 3)) return 0;
    if (fle(px, left + 2 * bar.w / 3)) return 0.5;
    return 1;
  }
  return flt(px, bar.cx) ? 0 : 1;
}

Box page_arrow_area(double w, int to_page) {
  return {w / 2 + (to_page == 2 ? kArrowDx : -kArrowDx), kTitleY, 50, 50};
}

Box reset_button(double w, double h) {
  return {w / 2, h - kResetFromBottom, kResetW, kResetH};
}

}  // namespace ok
