#include "campaign/planet_select.h"

#include <algorithm>
#include <array>

#include "platform/engine.h"
#include "rules/progress.h"
#include "state/saves.h"
#include "state/tutorial_steps.h"

namespace ok {
namespace {

/// Planet range of each system: 1 is the solar system, 2 the one no screen selects.
struct SystemRange {
  int first, last;
};
constexpr std::array<SystemRange, 3> kSystemRanges{
    {{0, kSolarLastPlanet}, {0, kSolarLastPlanet}, {kPlanetKinds, kPlanetKinds}}};

SystemRange range_of(int system) {
  // A screen reached without a system choice (straight from the command line) shows system 1.
  return system == 2 ? kSystemRanges[2] : kSystemRanges[1];
}

/// Stat bar rows: label and filled fraction.
struct StatBar {
  std::string_view label;
  double (*fraction)(const PlanetRecord&);
};
constexpr std::array<StatBar, 4> kStatBars{{
    {"RP", [](const PlanetRecord& r) { return (r.spp + r.mxspp) / 2 / 20; }},
    {"GP", [](const PlanetRecord& r) { return r.gvp / 20; }},
    {"FP", [](const PlanetRecord& r) { return r.fnsp / 20; }},
    {"SP", [](const PlanetRecord& r) { return r.shtp / 20; }},
}};

/// Right end of the level column: the third level button and the caption's rule.
constexpr double kLevelColumnRight = 197;
/// Least room between a stat label and that column.
constexpr double kStatLabelGap = 5;

double W() {
  return gs().defw;
}
double H() {
  return gs().defh;
}

}  // namespace

Matchup matchup(int system, int planet) {
  if (system != 2 && planet == kSun) return {1, 1};
  return {0, 0};
}

Box SysPlanet::vs_box() {
  return {W() - 99, H() - 49, 150, 50};
}
Box SysPlanet::level_box(int i) {
  return {49 + 60.0 * (i - 1), H() - 49, 50, 50};
}
Box SysPlanet::left_box() {
  return {49, H() / 2, 50, 50};
}
Box SysPlanet::right_box() {
  return {W() - 49, H() / 2, 50, 50};
}
Box SysPlanet::picture_box() {
  return {W() / 2, H() / 4 + 30, 192, 192};
}
Box SysPlanet::stat_box(int k) {
  return {W() / 2 + 40, H() / 2 + 55 + 48.0 * k, 160, 23};
}

int SysPlanet::lock_of(int p) const {
  const GameState& s = gs();
  if (!valid_planet(p) || s.diff < 0 || s.diff >= kDifficulties) return kLevelLockMin;
  return s.lvlck[s.diff][p];
}

std::string SysPlanet::map_ball_text() const {
  return lang_map + " - " + pitch_name() + "##" + lang_ball + " - " + ball_name();
}

std::string SysPlanet::pitch_name() const {
  if (gs().system == 2) return "";
  return std::string(tr(gs().planet == kSun ? kPlanetTexts.sun_stadium : kPlanetTexts.stadium));
}

std::string SysPlanet::ball_name() const {
  if (gs().system == 2) return "";
  return std::string(tr(gs().planet == kSun ? kPlanetTexts.sun_handball : kPlanetTexts.handball));
}

void SysPlanet::on_create() {
  GameState& s = gs();
  engine().gfx().flush_texture_cache();
  // 1. Back from the tutorial match: the last hint of the tutorial.
  if (tuto_on(s.tuto, TutoEvent::kPlanetScreen)) storage_save();
  // 2. The system's planets.
  rec = PlanetRecord{};
  const SystemRange r = range_of(s.system);
  mnpln = r.first;
  mxpln = r.last;
  // 3. The furthest open planet and its highest open level.
  s.planet = std::min(mxpln, s.plnlck[std::clamp(s.diff, 0, kDifficulties - 1)]);
  s.lv = std::min(kLevels, lock_of(s.planet));
  // 4. Texts.
  lang_meteor = tr(kMenuTexts.meteor);
  lang_smoney = tr(kMenuTexts.smoney);
  lang_level = tr(kPlanetTexts.level);
  lang_map = tr(kPlanetTexts.map);
  lang_ball = tr(kPlanetTexts.ball);
}

void SysPlanet::vs() {
  GameState& s = gs();
  if (!planet_open(s.planet, s.diff, s)) {
    show_message(kPlanetTexts.planet_locked);
    return;
  }
  tuto_on(s.tuto, TutoEvent::kVsPressed);
  if (s.system != 2) {
    const Matchup m = matchup(s.system, s.planet);
    s.pitch = m.pitch;
    s.ball = m.ball;
  }
  Engine& e = engine();
  if (!e.room_def("rm_ingame")) return;
  Gfx& g = e.gfx();
  // Never two pitch pictures at once.
  if (s.bck_pitch != kNoImage) g.free_image(s.bck_pitch);
  s.bck_pitch = g.load_image("bck_pitch" + std::to_string(s.pitch) + ".orbk");
  if (g.image_loaded(s.bck_pitch))
    e.set_room_size("rm_ingame", g.image_width(s.bck_pitch), g.image_height(s.bck_pitch));
  else
    e.set_room_size("rm_ingame", 2100, 1250);
  e.goto_room("rm_ingame");
}

void SysPlanet::level(int i) {
  GameState& s = gs();
  if (level_selectable(s.planet, i, s.diff, s))
    s.lv = i;
  else
    show_message(kPlanetTexts.level_locked);
}

void SysPlanet::browse(int step) {
  GameState& s = gs();
  s.planet = std::clamp(s.planet + step, mnpln, mxpln);
  s.lv = std::min(kLevels, lock_of(s.planet));
}

void SysPlanet::on_step() {
  step_menu_background();
  const Input& in = engine().input();
  // One release hits at most one control.
  focus_claim_sideways();
  if (tapped(vs_box())) {
    vs();
  } else if (tapped(level_box(1))) {
    level(1);
  } else if (tapped(level_box(2))) {
    level(2);
  } else if (tapped(level_box(3))) {
    level(3);
  } else if (tapped(left_box()) || in.key_pressed(Key::Left)) {
    browse(-1);
  } else if (tapped(right_box()) || in.key_pressed(Key::Right)) {
    browse(+1);
  }
}

void SysPlanet::on_key_press(Key k) {
  if (k == Key::Backspace) goto_room_if_present("rm_system");
}

void SysPlanet::on_draw() {
  Gfx& g = engine().gfx();
  const GameState& s = gs();
  const MenuOrigin o = menu_origin();
  const double w = W(), h = H();
  draw_menu_background();

  // 1. The shown planet's record.
  ptf(s.planet, rec);

  // 2. The picture.
  const Box pic = picture_box();
  const double px = o.x + pic.cx, py = o.y + pic.cy;
  const int player = g.sprite("spr_player");
  const int deco = g.sprite("spr_player_deco");
  const SpriteInfo& pi = g.sprite_info(player);
  const SpriteInfo& di = g.sprite_info(deco);
  const double ps = pi.w > 0 ? 192.0 / pi.w : 1, ds = di.w > 0 ? 384.0 / di.w : 1;
  const double psy = pi.h > 0 ? 192.0 / pi.h : 1, dsy = di.h > 0 ? 384.0 / di.h : 1;
  g.set_alpha(1);
  if (valid_planet(s.planet)) {
    if (s.planet == kSun) {
      g.draw_sprite(deco, 1, px, py, ds, dsy);
    } else {
      g.set_color(rec.titlecol);
      g.draw_circle(px, py, 116);
      g.set_color(kWhite);
    }
    g.draw_sprite(player, s.planet, px, py, ps, psy);
    if (s.planet == kSaturn) g.draw_sprite(deco, 0, px, py, ds, dsy);
  }

  // 3. Balances.
  draw_currency_line(o.x, o.y);

  // 4. Name.
  g.set_font(text_font());
  g.set_color(kWhite);
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Top);
  g.draw_text(o.x + w / 2, o.y + 10, rec.title, 0.25, 0.25);

  // 5. Map and ball.
  g.set_halign(HAlign::Right);
  g.draw_text(o.x + w - kMapBallRight, o.y + kMapBallTop, map_ball_text(), kMapBallScale,
              kMapBallScale);

  // 6. Stat bars.
  const int stat = g.sprite("spr_stat");
  const SpriteInfo& si = g.sprite_info(stat);
  // On narrow screens the labels would run into the level column (its
  // buttons and the caption's rule end at x 197): they and the icons close
  // up towards the bars, just far enough to keep clear of it.
  g.set_font(FontId::Def);
  double widest = 0;
  for (const StatBar& sb : kStatBars) widest = std::max(widest, g.text_width(sb.label, 0.25));
  const double label_left = stat_box(0).cx - 125 - widest;
  const double shift = std::clamp(kLevelColumnRight + kStatLabelGap - label_left, 0.0, 10.0);
  for (int k = 0; k < static_cast<int>(kStatBars.size()); ++k) {
    const Box b = stat_box(k);
    const double bx = o.x + b.cx, by = o.y + b.cy;
    draw_button_box(bx, by, b.w, b.h);
    const double f = std::clamp(kStatBars[k].fraction(rec), 0.0, 1.0);
    const double left = bx - b.w / 2 + 5, top = by - b.h / 2 + 5, bottom = by + b.h / 2 - 5;
    g.set_color(kWhite);
    g.set_alpha(1);
    if (f > 0) g.draw_roundrect(left, top, left + 150 * f, bottom);
    g.set_font(FontId::Def);
    g.set_halign(HAlign::Right);
    g.set_valign(VAlign::Middle);
    g.draw_text(bx - 125 + shift, by, kStatBars[k].label, 0.25, 0.25);
    g.draw_sprite(stat, k, bx - 100 + shift / 2, by, si.w > 0 ? 26.0 / si.w : 1,
                  si.h > 0 ? 26.0 / si.h : 1);
  }

  // 7. A locked planet: veil and lock; the controls below are drawn over it.
  const bool open = planet_open(s.planet, s.diff, s);
  if (!open) draw_lock_veil(o.x, o.y, w, h);

  // 8. Caption of the level buttons.
  g.set_font(text_font());
  g.set_color(kWhite);
  g.set_alpha(1);
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Top);
  g.draw_text(o.x + 109, o.y + h - 107, "A.I. " + lang_level, 0.25, 0.25);
  g.set_color(kRed);
  g.set_alpha(kMenuAlpha);
  g.draw_line(o.x + 21, o.y + h - 81, o.x + 197, o.y + h - 81, 2);
  g.set_alpha(1);

  // 9 and 10. Level buttons with their marks.
  const int icons = g.sprite("spr_icon50");
  const int lock = lock_of(s.planet);
  for (int i = 1; i <= kLevels; ++i) {
    const Box b = level_box(i);
    const bool selectable = level_selectable(s.planet, i, s.diff, s);
    draw_label_button(o.x + b.cx, o.y + b.cy, b.w, b.h, std::to_string(i), selectable && s.lv == i);
    const bool locked = i == 1 ? !open : lock <= i - 1;
    if (locked) g.draw_sprite(icons, 10, o.x + b.cx, o.y + b.cy, 1, 1, 0, kGrey, kMenuAlpha);
    if (lock > i) g.draw_sprite(icons, 5, o.x + b.cx, o.y + b.cy, 1, 1, 0, kRed, kMenuAlpha);
  }

  // 11. Arrows, grey at the ends of the range.
  const int mv = g.sprite("spr_move");
  const Box l = left_box(), r = right_box();
  g.draw_sprite(mv, 1, o.x + l.cx, o.y + l.cy, 1, 1, 0, s.planet <= mnpln ? kGrey : kWhite,
                kMenuAlpha);
  g.draw_sprite(mv, 1, o.x + r.cx, o.y + r.cy, -1, 1, 0, s.planet >= mxpln ? kGrey : kWhite,
                kMenuAlpha);

  // 12. VS.
  const Box v = vs_box();
  draw_label_button(o.x + v.cx, o.y + v.cy, v.w, v.h, "VS", open);
  g.set_color(kWhite);
  g.set_alpha(1);
  g.set_font(text_font());
}

}  // namespace ok
