// Where the tutorial's hints go: the holes cut into its dark veil and the
// anchors of its texts, in screen coordinates of a W x H visible area (the
// system screen's hot spot in that screen's map units).
#pragma once

#include <algorithm>
#include <array>

#include "platform/gfx.h"
#include "ui/menu_kit.h"

namespace ok {

/// Opacity of the veil around a hole.
inline constexpr double kTutoVeilAlpha = 0.75;
/// Text sizes of the hints and of the small texts (grab text, circle digits).
inline constexpr double kTutoTextScale = 0.3125;
inline constexpr double kTutoSmallScale = 0.1875;

/// Where a hint text is anchored: x with its horizontal alignment, y of its top or bottom.
struct TutoAnchor {
  double x = 0, y = 0;
  HAlign h = HAlign::Center;
  VAlign v = VAlign::Top;
  double scale = kTutoTextScale;
};

/// Texts along the top of a screen (system screen, planet screen's last hint).
inline TutoAnchor tuto_top_anchor(double w) {
  return {w / 2, 46, HAlign::Center, VAlign::Top};
}
/// Texts along the top of the match (shooting and goal lessons).
inline TutoAnchor tuto_match_top_anchor(double w) {
  return {w / 2, 57, HAlign::Center, VAlign::Top};
}
/// Over a button in the bottom-right corner (JOIN, VS, the first result button).
inline TutoAnchor tuto_corner_anchor(double w, double h) {
  return {w - 24, h - 92, HAlign::Right, VAlign::Bottom};
}

/// Lobby: the text over the mode panel (the hole is the panel's own box).
inline TutoAnchor tuto_lobby_anchor(double w, double h) {
  return {w / 2, h / 2 - 43, HAlign::Center, VAlign::Bottom};
}

/// System screen: the hot spot widened by 10 on each side.
inline Box tuto_hot_spot_hole(const Box& hot_spot) {
  return {hot_spot.cx, hot_spot.cy, hot_spot.w + 20, hot_spot.h + 20};
}

/// Planet screen: the level area, which is also where a tap passes step 0.
inline Box tuto_level_area(double h) {
  return {110, h - 60, 220, 120};
}
inline TutoAnchor tuto_level_anchor(double h) {
  return {24, h - 120, HAlign::Left, VAlign::Bottom};
}

/// Match: the joystick's home and the shot button, mirrored by `mainhnd`.
inline constexpr double kTutoControlHole = 160;
inline Box tuto_joystick_hole(double w, double h, int mainhnd) {
  return {w - 99 - (w - 198) * mainhnd, h - 99, kTutoControlHole, kTutoControlHole};
}
inline Box tuto_shot_hole(double w, double h, int mainhnd) {
  return {99 + (w - 198) * mainhnd, h - 99, kTutoControlHole, kTutoControlHole};
}
/// Texts 18 pixels above a control's hole, on its left or right edge.
inline TutoAnchor tuto_above_left(const Box& hole) {
  return {hole.cx - hole.w / 2, hole.cy - hole.h / 2 - 18, HAlign::Left, VAlign::Bottom};
}
inline TutoAnchor tuto_above_right(const Box& hole) {
  return {hole.cx + hole.w / 2, hole.cy - hole.h / 2 - 18, HAlign::Right, VAlign::Bottom};
}
/// Above a control's hole on its outer edge, so the text runs towards the
/// middle of a W-wide screen whichever side the hand setting put the control on.
inline TutoAnchor tuto_above_outer(const Box& hole, double w) {
  return hole.cx < w / 2 ? tuto_above_left(hole) : tuto_above_right(hole);
}

/// Match: the scoreboard tab (the clock panel where the board hangs when hidden).
inline Box tuto_scoreboard_hole(double w) {
  return {w / 2 - 0.5, 29, 207, 50};
}
inline TutoAnchor tuto_scoreboard_anchor(double w) {
  return {w / 2 - 0.5, 72, HAlign::Center, VAlign::Top};
}
/// The touch-down area of the scoreboard tab: x from xc - 98 to xc + 97, y 0 to 60.
inline bool on_scoreboard_tab(double w, double sx, double sy) {
  const double xc = w / 2;
  return fge(sx, xc - 98) && fle(sx, xc + 97) && fge(sy, 0) && fle(sy, 60);
}

/// Match: the grab text under the player's planet (screen position of its centre).
inline constexpr double kTutoGrabGap = 57;
inline TutoAnchor tuto_grab_anchor(double sx, double sy) {
  return {sx, sy + kTutoGrabGap, HAlign::Center, VAlign::Top, kTutoSmallScale};
}
/// The same text above the planet, where it goes when below it would cover a control.
inline TutoAnchor tuto_grab_anchor_above(double sx, double sy) {
  return {sx, sy - kTutoGrabGap, HAlign::Center, VAlign::Bottom, kTutoSmallScale};
}
/// The planet with its name, which the grab text never covers.
inline Box tuto_grab_planet(double sx, double sy) {
  return {sx, sy, 2 * kTutoGrabGap, 2 * kTutoGrabGap};
}

/// Least room between a hint and the screen's edge.
inline constexpr double kTutoEdgeMargin = 8;

/// The box (left, top, right, bottom) a text tw x th covers at an anchor.
struct TutoRect {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool meets(const Box& b) const {
    return x1 < b.cx + b.w / 2 && x2 > b.cx - b.w / 2 && y1 < b.cy + b.h / 2 && y2 > b.cy - b.h / 2;
  }
};
inline TutoRect tuto_text_rect(const TutoAnchor& a, double tw, double th) {
  TutoRect r;
  r.x1 = a.h == HAlign::Left ? a.x : a.h == HAlign::Center ? a.x - tw / 2 : a.x - tw;
  r.y1 = a.v == VAlign::Top ? a.y : a.v == VAlign::Middle ? a.y - th / 2 : a.y - th;
  r.x2 = r.x1 + tw;
  r.y2 = r.y1 + th;
  return r;
}
/// Moves a centred anchor sideways just enough that a text tw wide stays on a W-wide screen.
inline TutoAnchor tuto_keep_on_screen(TutoAnchor a, double tw, double w) {
  const double half = tw / 2 + kTutoEdgeMargin;
  if (a.h == HAlign::Center && w >= 2 * half) a.x = std::clamp(a.x, half, w - half);
  return a;
}

/// Match: the three progress circles.
inline constexpr double kTutoCircleRadius = 12.5;
inline constexpr double kTutoCircleY = 150;
inline constexpr std::array<double, 3> kTutoCircleDx{-100, 0, 100};

}  // namespace ok
