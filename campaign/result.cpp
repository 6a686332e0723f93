#include "campaign/result.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "campaign/result_texts.h"
#include "match/rm_ingame.h"
#include "match/sys_pitch.h"
#include "platform/engine.h"
#include "platform/reals.h"
#include "platform/services.h"
#include "state/game_state.h"
#include "ui/kit.h"

namespace ok {

namespace {

constexpr Rgb kDarkRed{128, 0, 0};
/// The badge emblem in its 75 x 75 panel: its scale, how far above the
/// panel's centre it sits, and how far right the streak's flame moves.
constexpr double kEmblemScale = 0.7, kEmblemRaise = 8, kStreakEmblemShift = 6;

/// Steps a fade towards its top and lands on it exactly, so later tests
/// against the top hold however the steps added up.
double approach(double v, double step, double top) {
  v = std::min(top, v + step);
  return feq(v, top) ? top : v;
}

double clamp01(double a) {
  return std::clamp(a, 0.0, 1.0);
}

}  // namespace

void rm_result_create() {
  engine().create<SysResult>(0, 0);
}

Box SysResult::button_box(int i) {
  const double w = gs().defw, h = gs().defh;
  return {w - 49 - 60.0 * i, h - 49, 50, 50};
}

void SysResult::on_create() {
  Engine& e = engine();
  e.gfx().flush_texture_cache();
  // The match start asked for an interstitial; show it if it came.
  Ads& ads = e.services().ads;
  if (ads.ready()) ads.show();
  set_timer(kCoinTimer, kCoinDelay);

  GameState& g = gs();
  ralp = rdraw = balp = analysisalp = 0;
  const double r = e.fps();
  showtime = std::min(1.0, g.reward / (r / 5));
  bdraw = reward_badges(g);

  outcome = match_outcome(g);
  const bool ko = lang_ko();
  lang_title = kResultTexts.title.in(ko);
  lang_got = kResultTexts.got.in(ko);
  lang_banner = kResultTexts.banner[outcome_index(outcome)].in(ko);
  lang_analysis = analysis_line(outcome, std::abs(g.point1 - g.point2), ko);
}

void SysResult::on_timer(int n) {
  if (n == kCoinTimer && gs().sfxvol == 1) engine().audio().play("snd_coin");
}

bool SysResult::countup_done() const {
  return feq(rdraw, gs().reward);
}

void SysResult::skip() {
  const double reward = gs().reward;
  if (feq(analysisalp, 1)) rdraw = reward;
  if (feq(ralp, kBannerTop)) {
    analysisalp = 1;
    balp = kBadgeTop;
  }
  ralp = kBannerTop;
}

void SysResult::on_step() {
  step_menu_background();
  const double reward = gs().reward;
  if (feq(analysisalp, 1)) {
    const double frames = engine().fps() * showtime;
    // A payout of nothing has nothing to count.
    rdraw = frames > 0 && reward > 0 ? std::min(reward, rdraw + reward / frames) : reward;
  }
  if (countup_done()) {
    for (int i = 0; i < static_cast<int>(kResultButtons.size()); ++i)
      if (tapped(button_box(i))) {
        press_button(i);
        break;
      }
  }
  // After the buttons, so a press that finishes the count-up acts on no button.
  if (engine().input().touch_pressed(0)) skip();
}

void SysResult::on_key_press(Key k) {
  if (k == kWatchKey || k == kWatchPadButton) {
    engine().device().watch_replay();
    return;
  }
  if (k != Key::Backspace) return;
  const bool done = countup_done();
  skip();
  if (done) goto_room_if_present("rm_planet");
}

void SysResult::press_button(int i) {
  if (i < 0 || i >= static_cast<int>(kResultButtons.size())) return;
  if (i == kRematchButton) {
    rematch();
    return;
  }
  goto_room_if_present(kResultButtons[i].room);
}

void SysResult::rematch() {
  GameState& g = gs();
  Engine& e = engine();
  if (g.tuto == kTutoResultStep || !e.room_def(kMatchRoom)) return;
  Gfx& gfx = e.gfx();
  // A fresh copy of the pitch for the same match; any earlier one goes first.
  if (gfx.image_loaded(g.bck_pitch)) gfx.free_image(g.bck_pitch);
  g.bck_pitch = gfx.load_image(pitch_file(g.pitch));
  // Sizes the match room from the image (and tries the load once more if it failed).
  prepare_match_room();
  e.goto_room(kMatchRoom);
}

void SysResult::on_room_end() {
  bdraw.clear();
}

std::string SysResult::payout_text(std::uint64_t shown) const {
  return lang_analysis + "#     " + commadraw(shown) + " " + lang_got;
}

std::string SysResult::final_payout_text() const {
  return payout_text(static_cast<std::uint64_t>(std::max(0.0, std::floor(gs().reward))));
}

double SysResult::payout_scale() const {
  Gfx& g = engine().gfx();
  g.set_font(text_font());
  const double width = g.text_width(final_payout_text(), kPayoutScale);
  // On displays narrower than 16:9 a long line would run under the buttons:
  // it shrinks to the room left of them, sized by the final count so it
  // does not change while counting.
  const double room = button_box(kLeftmostButton).cx - 25 - kPayoutGap - 24;
  if (width <= 0 || fle(width, room)) return kPayoutScale;
  return std::max(0.0, kPayoutScale * room / width);
}

void SysResult::on_draw() {
  Gfx& g = engine().gfx();
  const MenuOrigin o = menu_origin();
  const GameState& s = gs();
  const double w = s.defw, h = s.defh;
  draw_menu_background();

  ralp = approach(ralp, kFadeStep, kBannerTop);

  // Band behind the banner.
  const double band = clamp01(std::min(0.75, ralp - 0.25));
  if (fgt(band, 0)) {
    g.set_alpha(band);
    g.set_color(kBlack);
    g.draw_rect(o.x, o.y + h / 2 - 60, o.x + w, o.y + h / 2 + 45);
    g.set_color(kRed);
    g.draw_line(o.x, o.y + h / 2 - 62.5, o.x + w, o.y + h / 2 - 62.5, 5);
    g.draw_line(o.x, o.y + h / 2 + 47.5, o.x + w, o.y + h / 2 + 47.5, 5);
  }

  g.set_font(text_font());
  g.set_color(kDarkRed);
  g.set_alpha(clamp01(ralp));
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Middle);
  g.draw_text(o.x + w / 2, o.y + h / 2, lang_banner, 1, 1);

  if (feq(ralp, kBannerTop)) analysisalp = approach(analysisalp, kFadeStep, 1);
  const double la = clamp01(analysisalp);
  double scale = kPayoutScale;
  if (fgt(la, 0)) {
    g.set_color(kWhite);
    g.set_alpha(la);
    g.set_halign(HAlign::Left);
    g.set_valign(VAlign::Bottom);
    const auto shown = static_cast<std::uint64_t>(std::max(0.0, std::floor(rdraw)));
    scale = payout_scale();
    // The five spaces leave room for the Meteor icon drawn under them.
    g.draw_text(o.x + 24, o.y + h - 24, payout_text(shown), scale, scale);
    const int money = g.sprite("spr_money");
    const SpriteInfo& mi = g.sprite_info(money);
    const double icon = 52.0 * scale / kPayoutScale;
    const double sx = icon / std::max(1, mi.w), sy = icon / std::max(1, mi.h);
    g.draw_sprite(money, 0, o.x + 24 + mi.xorig * sx, o.y + h - 24 - icon + mi.yorig * sy, sx, sy,
                  0, kWhite, la);
  }

  if (feq(ralp, kBannerTop)) balp = approach(balp, kFadeStep, kBadgeTop);
  draw_badges(o.x, o.y);
  draw_buttons(o.x, o.y);
  draw_watch_hint(o.x, o.y, scale);

  g.set_alpha(1);
  draw_currency_line(o.x, o.y);
  g.set_font(text_font());
  g.set_color(kWhite);
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Top);
  g.draw_text(o.x + w / 2, o.y + 10, lang_title, 0.25, 0.25);
  g.set_alpha(1);
}

void SysResult::draw_badges(double ox, double oy) {
  Gfx& g = engine().gfx();
  const int icons = g.sprite("spr_icon75");
  const int streak = gs().wstreak;
  for (std::size_t i = 0; i < bdraw.size(); ++i) {
    const double a = clamp01(std::min(0.75, balp - 0.25 * static_cast<double>(i)));
    if (!fgt(a, 0)) continue;
    const double cx = ox + 61.5 + 93.75 * static_cast<double>(i), cy = oy + 85.5;
    g.set_color(kBlack);
    g.set_alpha(a);
    draw_roundrect_5_cp(cx, cy, 75, 75, 1);
    // The emblem sits smaller and higher than the panel, so the caption below
    // it and the streak count in the corner stay clear of the art; the flame
    // also moves over to make room for the count.
    const double ex = cx + (bdraw[i] == 0 ? kStreakEmblemShift : 0);
    g.draw_sprite(icons, bdraw[i], ex, cy - kEmblemRaise, kEmblemScale, kEmblemScale, 0, kWhite, a);
    g.set_font(text_font());
    if (bdraw[i] == 0) {
      g.set_color(kRed);
      g.set_halign(HAlign::Left);
      g.set_valign(VAlign::Top);
      g.draw_text(cx - 37.5 + 8, cy - 37.5 + 8, std::to_string(streak), 0.1875, 0.1875);
    }
    // The caption sits in the lower band of the panel, under the emblem.
    g.set_color(kWhite);
    g.set_halign(HAlign::Center);
    g.set_valign(VAlign::Middle);
    g.draw_text(cx, cy + 26, badge_text(bdraw[i], streak), 0.1875, 0.1875);
  }
  g.set_alpha(1);
}

// A key, not a button, so none of the four buttons moves; it sits above them.
void SysResult::draw_watch_hint(double ox, double oy, double payout_size) {
  const double a = clamp01(analysisalp - 0.25);
  if (!fgt(a, 0) || engine().device().watchable_replay.empty()) return;
  Gfx& g = engine().gfx();
  g.set_font(text_font());
  g.set_color(kWhite);
  g.set_alpha(a);
  g.set_halign(HAlign::Right);
  g.set_valign(VAlign::Bottom);
  const std::string_view t = kResultTexts.watch_again.in(lang_ko());
  const Box right = button_box(0);
  const double x2 = right.cx + right.w / 2;
  double scale = kWatchHintScale;
  const double room = x2 - 24;
  const double tw = g.text_width(t, scale);
  if (tw > room && tw > 0) scale *= room / tw;
  double y2 = right.cy - right.h / 2 - kPayoutGap;
  // Where the analysis and payout lines reach under it (a display narrower
  // than 16:9), it goes up over them.
  const std::string payout = final_payout_text();
  const double px2 = 24 + g.text_width(payout, payout_size);
  const double py1 = gs().defh - 24 - g.text_height(payout, payout_size);
  if (fgt(px2 + kPayoutGap, x2 - g.text_width(t, scale))) y2 = std::min(y2, py1 - kPayoutGap);
  g.draw_text(ox + x2, oy + y2, t, scale, scale);
  g.set_alpha(1);
}

void SysResult::draw_buttons(double ox, double oy) {
  Gfx& g = engine().gfx();
  const double a = clamp01(analysisalp - 0.25);
  if (!fgt(a, 0)) return;
  const int icons = g.sprite("spr_icon50");
  for (int i = 0; i < static_cast<int>(kResultButtons.size()); ++i) {
    const Box b = button_box(i);
    g.set_color(kBlack);
    g.set_alpha(a);
    draw_roundrect_5_cp(ox + b.cx, oy + b.cy, b.w, b.h, 1);
    g.draw_sprite(icons, kResultButtons[i].icon, ox + b.cx, oy + b.cy, 1, 1, 0,
                  kResultButtons[i].red ? kRed : kWhite, a);
  }
  g.set_alpha(1);
}

}  // namespace ok
