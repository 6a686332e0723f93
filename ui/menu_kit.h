// What every menu screen shares: the drifting background, the top-left
// currency line, the two languages' fonts, messages and questions in the
// profile language, framed buttons with their meaning colours, two-tone
// titles and the tap test.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/reals.h"
#include "platform/text.h"
#include "state/game_state.h"
#include "state/language.h"
#include "ui/focus.h"
#include "ui/kit.h"
#include "ui/menu_texts.h"

namespace ok {

/// Step of the menu background per frame, in pixels on both axes.
inline constexpr double kMoveBckStep = 0.025;
/// Opacity of button backgrounds, icons and lock veils on menu screens.
inline constexpr double kMenuAlpha = 0.75;

/// The font for the current texts: Korean glyphs need the Korean font.
inline FontId text_font() {
  return lang_ko() ? FontId::Korean : FontId::Def;
}

/// Top-left corner of the visible area in room coordinates: world-pass
/// drawing of a menu screen adds it to screen coordinates.
struct MenuOrigin {
  double x = 0, y = 0;
};
inline MenuOrigin menu_origin() {
  const View& v = engine().view();
  return {v.x, v.y};
}

/// Adds one frame of drift to the menu background.
inline void step_menu_background() {
  gs().movebck += kMoveBckStep;
}

/// Draws the menu background `bck_menu` tiled over the visible area, shifted
/// by `movebck` on both axes (world pass).
inline void draw_menu_background(std::string_view sprite = "bck_menu") {
  Gfx& g = engine().gfx();
  const MenuOrigin o = menu_origin();
  const int spr = g.sprite(sprite);
  const SpriteInfo& inf = g.sprite_info(spr);
  // The tile offset only matters modulo its size; keeping it small keeps
  // the arithmetic exact however long the run.
  const double ox = std::fmod(gs().movebck, inf.w > 0 ? inf.w : 1);
  const double oy = std::fmod(gs().movebck, inf.h > 0 ? inf.h : 1);
  g.draw_sprite_tiled(spr, 0, o.x + ox, o.y + oy);
}

/// "1,234 METEOR  |  5 SUPER MONEY" in the profile language.
inline std::string currency_line() {
  const GameState& s = gs();
  return commadraw(static_cast<std::uint64_t>(s.money < 0 ? 0 : s.money)) + " " +
         std::string(tr(kMenuTexts.meteor)) + "  |  " +
         commadraw(static_cast<std::uint64_t>(s.smoney < 0 ? 0 : s.smoney)) + " " +
         std::string(tr(kMenuTexts.smoney));
}

/// Draws the currency line in white at (10, 15) of the screen, scale 0.125.
/// `ox`, `oy` is the pass's origin (menu_origin() in the world pass, 0 in the overlay).
inline void draw_currency_line(double ox = 0, double oy = 0) {
  Gfx& g = engine().gfx();
  g.set_font(text_font());
  g.set_color(kWhite);
  g.set_alpha(1);
  g.set_halign(HAlign::Left);
  g.set_valign(VAlign::Top);
  g.draw_text(ox + 10, oy + 15, currency_line(), 0.125, 0.125);
}

/// A text drawn first in red 2 pixels higher, then in white at its place.
inline void draw_text_red_edge(double x, double y, std::string_view text, double scale) {
  Gfx& g = engine().gfx();
  g.set_color(kRed);
  g.draw_text(x, y - 2, text, scale, scale);
  g.set_color(kWhite);
  g.draw_text(x, y, text, scale, scale);
}

/// A framed box with a black background at the menu opacity.
inline void draw_button_box(double cx, double cy, double w, double h) {
  Gfx& g = engine().gfx();
  g.set_color(kBlack);
  g.set_alpha(kMenuAlpha);
  draw_roundrect_5_cp(cx, cy, w, h, 1);
  g.set_alpha(1);
}

/// A framed button with a centred label: red when active, grey when it cannot be used.
inline void draw_label_button(double cx, double cy, double w, double h, std::string_view label,
                              bool active, double scale = 0.25) {
  Gfx& g = engine().gfx();
  draw_button_box(cx, cy, w, h);
  g.set_font(text_font());
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Middle);
  g.set_color(active ? kRed : kGrey);
  g.set_alpha(1);
  g.draw_text(cx, cy, label, scale, scale);
  g.set_color(kWhite);
}

/// Covers the visible area with the black lock veil and the lock image.
/// `ox`, `oy` is the pass's origin; (w, h) the visible area.
inline void draw_lock_veil(double ox, double oy, double w, double h) {
  Gfx& g = engine().gfx();
  g.set_color(kBlack);
  g.set_alpha(kMenuAlpha);
  g.draw_rect(ox, oy, ox + w, oy + h);
  g.draw_sprite(g.sprite("spr_lock"), 0, ox + w / 2, oy + h / 2, 1, 1, 0, kWhite, kMenuAlpha);
  g.set_color(kWhite);
  g.set_alpha(1);
}

/// A box given by its centre and size, in screen coordinates.
struct Box {
  double cx = 0, cy = 0, w = 0, h = 0;
  /// Bounds included.
  bool contains(double px, double py) const {
    return fge(px, cx - w / 2) && fle(px, cx + w / 2) && fge(py, cy - h / 2) && fle(py, cy + h / 2);
  }
};

/// A release of touch `f` this frame inside the box (screen coordinates).
/// Testing a box also names it to the keyboard and gamepad focus.
inline bool tapped(const Box& b, int f = 0) {
  if (f == 0) focus_control(b.cx, b.cy, b.w, b.h);
  const Input& in = engine().input();
  return in.touch_released(f) && b.contains(in.touch_x(f), in.touch_y(f));
}

/// Goes to a room if the game has it; a screen still to come leaves the button inert.
inline bool goto_room_if_present(std::string_view room) {
  Engine& e = engine();
  if (!e.room_def(room)) return false;
  e.goto_room(room);
  return true;
}

/// Shows a message in the platform's message box, in the profile language's
/// font; returns the dialog's handle.
inline int show_message(std::string_view text) {
  return engine().dialogs().message(std::string(text), lang_ko());
}
/// Shows a catalogue text in the platform's message box, in the profile language.
inline int show_message(const Text& t) {
  return show_message(tr(t));
}
/// Asks a catalogue question in the profile language; returns the dialog's handle.
inline int ask_question(const Text& t) {
  return engine().dialogs().question(std::string(tr(t)), lang_ko());
}

}  // namespace ok
