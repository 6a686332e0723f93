// Drawing of the options screen: header, rows of the current page and the
// reset button, in the world pass at the visible area's origin.
#include <string>

#include "platform/engine.h"
#include "shell/sys_option.h"

namespace ok {
namespace {

constexpr Rgb kShadeOne{64, 64, 64};
/// Least distance of a caption from the screen's sides.
constexpr double kEdgePad = 2;
/// The currency line: place and size as on the other menu screens.
constexpr double kBalanceX = 10, kBalanceY = 15, kBalanceScale = 0.125, kBalanceGap = 8;
/// Half the drawn width of a page arrow (50 pixels at 0.75).
constexpr double kArrowHalf = 25 * kArrowScale;

/// The colours of value 1 and of value 0 inside a bar.
struct FillColours {
  Rgb one, zero;
};
FillColours fill_colours(const OptionRow& row) {
  if (row.kind == OptionKind::kShadeSwitch) return {kShadeOne, kWhite};
  return {kRed, kBlack};
}

void fill(double x1, double y1, double x2, double y2, Rgb c) {
  if (!flt(x1, x2)) return;
  Gfx& g = engine().gfx();
  g.set_color(c);
  g.set_alpha(kFillAlpha);
  g.draw_rect(x1, y1, x2, y2);
}

void frame(double cx, double cy, double w, double h) {
  Gfx& g = engine().gfx();
  g.set_color(kWhite);
  g.set_alpha(kMenuAlpha);
  draw_roundrect_5_cp(cx, cy, w, h, 0);
  g.set_alpha(1);
}

/// A small centred text; on a narrow screen an end caption moves in just
/// enough to stay whole. `ox` is the pass's origin.
void caption(double ox, double x, double y, std::string_view text) {
  if (text.empty()) return;
  Gfx& g = engine().gfx();
  g.set_font(text_font());
  const double half = g.text_width(text, kCaptionScale) / 2;
  x = maxmin(maxmin(x, half + kEdgePad, 0), gs().defw - half - kEdgePad, 1);
  g.set_color(kWhite);
  g.set_alpha(1);
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Middle);
  g.draw_text(ox + x, y, text, kCaptionScale, kCaptionScale);
}

/// The currency line of every menu screen; on a narrow screen with large
/// balances it shrinks so as not to run under the left page arrow.
void draw_balances(double ox, double oy) {
  Gfx& g = engine().gfx();
  g.set_font(text_font());
  const std::string line = currency_line();
  const double room = gs().defw / 2 - kArrowDx - kArrowHalf - kBalanceGap - kBalanceX;
  const double natural = g.text_width(line, kBalanceScale);
  const double scale =
      fgt(natural, room) && natural > 0 ? kBalanceScale * room / natural : kBalanceScale;
  g.set_color(kWhite);
  g.set_alpha(1);
  g.set_halign(HAlign::Left);
  g.set_valign(VAlign::Top);
  g.draw_text(ox + kBalanceX, oy + kBalanceY, line, scale, scale);
}

// A row without a caption draws an empty one.
std::string_view text(const std::optional<Text>& t) {
  return t ? tr(*t) : std::string_view{};
}

}  // namespace

void SysOption::on_draw() {
  const MenuOrigin o = menu_origin();
  draw_menu_background();
  draw_balances(o.x, o.y);
  draw_header(o.x, o.y);
  for (const OptionRow& row : kOptionRows)
    if (row.page == page) draw_row(row, o.x, o.y);
  if (page == 2) {
    const Box r = reset_button(gs().defw, gs().defh);
    draw_label_button(o.x + r.cx, o.y + r.cy, r.w, r.h, lang_reset, true);
  }
  Gfx& g = engine().gfx();
  g.set_color(kWhite);
  g.set_alpha(1);
  g.set_font(text_font());
}

void SysOption::draw_header(double ox, double oy) {
  Gfx& g = engine().gfx();
  const double w = gs().defw;
  g.set_font(text_font());
  g.set_color(kWhite);
  g.set_alpha(1);
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Middle);
  g.draw_text(ox + w / 2, oy + kTitleY, lang_title, kLabelScale, kLabelScale);
  // The arrow toward a page that does not exist is grey.
  const int arrow = g.sprite("spr_move");
  g.draw_sprite(arrow, 1, ox + w / 2 - kArrowDx, oy + kTitleY, kArrowScale, kArrowScale, 0,
                page == 1 ? kGrey : kWhite, kMenuAlpha);
  g.draw_sprite(arrow, 1, ox + w / 2 + kArrowDx, oy + kTitleY, -kArrowScale, kArrowScale, 0,
                page == 2 ? kGrey : kWhite, kMenuAlpha);
}

void SysOption::draw_row(const OptionRow& row, double ox, double oy) {
  Gfx& g = engine().gfx();
  const OptionColumns c = option_columns(gs().defw);
  const Box b = option_bar(row, c);
  // Labels keep their size unless a narrow screen leaves them too little room.
  const std::string_view label = tr(row.label);
  g.set_font(text_font());
  const double room = option_label_room(row, c);
  const double natural = g.text_width(label, kLabelScale);
  const double scale =
      fgt(natural, room) && natural > 0 ? kLabelScale * room / natural : kLabelScale;
  g.set_color(kWhite);
  g.set_alpha(1);
  g.set_halign(HAlign::Left);
  g.set_valign(VAlign::Middle);
  g.draw_text(ox + option_label_x(row, c), oy + row.y, label, scale, scale);

  if (row.kind == OptionKind::kCtrler)
    draw_ctrler(row, b, ox, oy);
  else
    draw_bar(row, b, ox, oy);
  draw_captions(row, b, ox, oy);
  g.set_color(kWhite);
  g.set_alpha(1);
}

void SysOption::draw_ctrler(const OptionRow& row, const Box& b, double ox, double oy) {
  Gfx& g = engine().gfx();
  const double x1 = ox + b.cx - b.w / 2 + kFillInset, x2 = ox + b.cx + b.w / 2 - kFillInset;
  const double y1 = oy + b.cy - b.h / 2 + kFillInset, y2 = oy + b.cy + b.h / 2 - kFillInset;
  const double mid = ox + b.cx;
  const int v = static_cast<int>(option_value(gs(), row));
  fill(x1, y1, mid - 1, y2, v == 0 ? kRed : kBlack);
  fill(mid + 1, y1, x2, y2, v == 1 ? kRed : kBlack);
  g.set_color(kRed);
  g.set_alpha(1);
  g.draw_rect(mid - 1, y1, mid + 1, y2);
  frame(ox + b.cx, oy + b.cy, b.w, b.h);
  const int spr = g.sprite("spr_ctrler");
  // Each icon's picture is centred in its half, wherever the art puts its origin.
  const SpriteInfo& si = g.sprite_info(spr);
  const double ax = (si.xorig - si.w / 2.0) * kCtrlerIconScale;
  const double ay = (si.yorig - si.h / 2.0) * kCtrlerIconScale;
  g.draw_sprite(spr, 0, mid - kCtrlerIconDx + ax, oy + b.cy + ay, kCtrlerIconScale,
                kCtrlerIconScale);
  g.draw_sprite(spr, 1, mid + kCtrlerIconDx + ax, oy + b.cy + ay, kCtrlerIconScale,
                kCtrlerIconScale);
}

void SysOption::draw_bar(const OptionRow& row, const Box& b, double ox, double oy) {
  Gfx& g = engine().gfx();
  const bool held = grab[static_cast<std::size_t>(row.id)];
  const double touch = engine().input().touch_x(0);
  const double x1 = b.cx - b.w / 2 + kFillInset, x2 = b.cx + b.w / 2 - kFillInset;
  const double y1 = oy + b.cy - b.h / 2 + kFillInset, y2 = oy + b.cy + b.h / 2 - kFillInset;
  const FillColours fc = fill_colours(row);
  const double knob = held ? knob_track(b, touch) : knob_rest_x(row, b, gs());

  // Where the colour of 1 gives way to the colour of 0.
  double split = x1;
  if (row.kind == OptionKind::kSlider) {
    split = knob;
  } else if (held) {
    split = maxmin(maxmin(touch, x1, 0), x2, 1);
  } else if (row.kind == OptionKind::kTriple) {
    split = x1 + (x2 - x1) * option_value(gs(), row);
  } else {
    split = feq(option_value(gs(), row), 1) ? x2 : x1;
  }
  fill(ox + x1, y1, ox + split, y2, fc.one);
  fill(ox + split, y1, ox + x2, y2, fc.zero);
  frame(ox + b.cx, oy + b.cy, b.w, b.h);
  g.set_alpha(1);
  g.draw_sprite(g.sprite("spr_circle32"), 0, ox + knob, oy + b.cy);

  if (row.kind == OptionKind::kSlider && held) {
    // Shown the player's way round: 5 at the slow end, 40 at the fast end.
    const int shown = static_cast<int>(kCameraSlow + kCameraFast - whole_down(gs().cmspd));
    caption(ox, knob, oy + row.y + kCameraCaptionDy, std::to_string(shown));
  }
}

void SysOption::draw_captions(const OptionRow& row, const Box& b, double ox, double oy) {
  if (row.kind == OptionKind::kCtrler) return;
  const double y = oy + b.cy + kCaptionDy;
  caption(ox, b.cx - b.w / 2 + kKnobInset, y, text(row.cap0));
  caption(ox, b.cx + b.w / 2 - kKnobInset, y, text(row.cap1));
  caption(ox, b.cx, y, text(row.middle));
}

}  // namespace ok
