// How the inventory and training screens, laid out for the 800 x 450 design
// area, sit in the visible area: 1:1 on displays at least that large, shrunk
// evenly (and centred) on narrower or lower ones so no control falls off the
// screen. Converts layout positions to screen positions and taps back.
#pragma once

#include <algorithm>

#include "platform/engine.h"
#include "ui/menu_kit.h"

namespace ok {

inline constexpr double kEconomyDesignW = 800;
inline constexpr double kEconomyDesignH = 450;

struct EconomyFrame {
  /// Screen pixels per layout pixel (1 unless the visible area is smaller than the design).
  double s = 1;
  /// The visible area in layout pixels: the W and H of the layout rules.
  double w = kEconomyDesignW, h = kEconomyDesignH;
  /// Layout rows fixed to the 450-high design area move down by this to stay centred.
  double dy = 0;
  /// Where the visible area starts in the current pass (menu_origin() in the world pass).
  double ox = 0, oy = 0;

  /// The frame for the current visible area, with the world pass's origin.
  static EconomyFrame current() {
    EconomyFrame f;
    const double W = gs().defw > 0 ? gs().defw : kEconomyDesignW;
    const double H = gs().defh > 0 ? gs().defh : kEconomyDesignH;
    f.s = std::min({1.0, W / kEconomyDesignW, H / kEconomyDesignH});
    f.w = W / f.s;
    f.h = H / f.s;
    if (f.s < 1) f.dy = (f.h - kEconomyDesignH) / 2;
    const MenuOrigin o = menu_origin();
    f.ox = o.x;
    f.oy = o.y;
    return f;
  }

  /// Drawing position of a layout point.
  double x(double lx) const { return ox + lx * s; }
  double y(double ly) const { return oy + (ly + dy) * s; }
  /// A length or a drawing scale.
  double len(double l) const { return l * s; }
  /// A text scale: shrinks with the layout, but small print stays at least
  /// 10 pixels high (scale 0.14 of the 72-pixel fonts) so it can be read.
  double text(double sc) const { return std::max(sc * s, std::min(sc, 0.14)); }
  /// A point on the top edge rows (title, currency line), which stay at the top.
  double top_y(double ly) const { return oy + ly * s; }

  /// A release of finger 0 this frame inside a layout box.
  bool tapped(const Box& b) const {
    focus_control(b.cx * s, (b.cy + dy) * s, b.w * s, b.h * s);
    const Input& in = engine().input();
    if (!in.touch_released(0)) return false;
    return b.contains(in.touch_x(0) / s, in.touch_y(0) / s - dy);
  }
  /// Where a layout point is on the screen (for tests and scripts that tap it).
  double screen_x(double lx) const { return lx * s; }
  double screen_y(double ly) const { return (ly + dy) * s; }
};

}  // namespace ok
