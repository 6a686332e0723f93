#include "campaign/system_select.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "campaign/solar_map.h"
#include "platform/engine.h"
#include "rules/progress.h"

namespace ok {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
/// Room a plate leaves around what it keeps readable.
constexpr double kPlatePad = 4;
/// Opacity of the plates under the overlay's arrows and top lines.
constexpr double kPlateAlpha = 0.55;

/// A dark rounded plate under an overlay control (screen coordinates).
void draw_plate(double x1, double y1, double x2, double y2) {
  Gfx& g = engine().gfx();
  g.set_color(kBlack);
  g.set_alpha(kPlateAlpha);
  g.draw_roundrect(x1, y1, x2, y2);
  g.set_alpha(1);
}

// Directions in degrees, counter-clockwise on screen (y grows downward).
double point_direction(double x1, double y1, double x2, double y2) {
  if (x1 == x2 && y1 == y2) return 0;
  double d = std::atan2(-(y2 - y1), x2 - x1) / kDeg;
  return d < 0 ? d + 360 : d;
}
double lengthdir_x(double len, double dir) {
  return len * std::cos(dir * kDeg);
}
double lengthdir_y(double len, double dir) {
  return -len * std::sin(dir * kDeg);
}

double clamp_range(double v, double lo, double hi) {
  return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) / 2;
}

}  // namespace

int map_layer_factor(double aa) {
  return flt(aa, 1) ? 1 : 2;
}

// ---------------------------------------------------------------- layout

Box SysSystem::hot_spot(int /*s*/) const {
  // One system on the map: every index names the solar system's hot spot.
  return {xx + solarx + solarw / 2, yy + solary + solarh / 2, solarw, solarh};
}
Box SysSystem::join_box() const {
  return {gs().defw - 99.0, gs().defh - 49.0, 150, 50};
}
Box SysSystem::desc_box() const {
  return {149, gs().defh - 84.0, 250, 120};
}
Box SysSystem::left_box() const {
  return {49, gs().defh / 2.0, 50, 50};
}
Box SysSystem::right_box() const {
  return {gs().defw - 49.0, gs().defh / 2.0, 50, 50};
}

double SysSystem::view_cx() const {
  const View& v = engine().view();
  return v.x + v.w / 2;
}
double SysSystem::view_cy() const {
  const View& v = engine().view();
  return v.y + v.h / 2;
}

void SysSystem::set_view(double cx, double cy) {
  View& v = engine().view();
  v.x = cx - v.w / 2;
  v.y = cy - v.h / 2;
}

void SysSystem::apply_zoom() {
  const double cx = view_cx(), cy = view_cy();
  View& v = engine().view();
  v.w = gs().defw * zoom_ratio;
  v.h = gs().defh * zoom_ratio;
  set_view(cx, cy);
}

double SysSystem::touch_world_x(int f) const {
  return engine().input().touch_room_x(f, engine().view());
}
double SysSystem::touch_world_y(int f) const {
  return engine().input().touch_room_y(f, engine().view());
}

// ---------------------------------------------------------------- start

void SysSystem::on_create() {
  Engine& e = engine();
  GameState& s = gs();
  const double W = s.defw, H = s.defh;
  // 1. Nothing selected, fully zoomed out and centred.
  s.system = 0;
  xx = W / 2 - ww / 2;
  yy = H / 2 - hh / 2;
  zoom_ratio = mxzoom;
  View& v = e.view();
  v.port_w = s.defw;
  v.port_h = s.defh;
  v.follow = kNoObj;
  v.x = W / 2;
  v.y = H / 2;
  v.w = v.h = 0;
  apply_zoom();
  set_view(W / 2, H / 2);
  // 2. Smooth vector art on this screen only.
  if (fgt(s.aa, 0)) e.gfx().set_smoothing(true);
  // 3. Locks of this visit.
  syslck = ok::syslck(s.diff, s);
  mastery1 = ok::mastery1(s.diff, s);
  // 4. Texts.
  lang_easy = tr(kMenuTexts.easy);
  lang_hard = tr(kMenuTexts.hard);
  lang_desc = tr(kSystemTexts.description);
  lang_mastery = tr(kSystemTexts.mastery);
  lang_join = tr(kSystemTexts.join);
  last_us_ = e.device().us();
}

void SysSystem::on_room_end() {
  engine().gfx().set_smoothing(false);
}

// ---------------------------------------------------------------- every frame

void SysSystem::join() {
  GameState& s = gs();
  if (s.system != 0) {
    if (s.system <= syslck)
      goto_room_if_present("rm_planet");
    else if (s.system > syslck + s.diff)
      show_message(kSystemTexts.join_previous);
    else
      show_message(kSystemTexts.join_easy);
  }
  // Whatever happened, the touches start afresh.
  selmove = 0;
  // Discard the touches: nothing held, and no press or release left for this frame.
  Input& in = engine().input();
  in.release_all();
  in.begin_frame();
  press = {0, 0};
  startx = starty = endx = endy = 0;
}

void SysSystem::on_step() {
  Engine& e = engine();
  const Input& in = e.input();
  GameState& s = gs();

  // 1. Buttons, touch 0 then touch 1; the first that applies ends the step.
  const bool left_key = in.key_pressed(Key::Left), right_key = in.key_pressed(Key::Right);
  focus_claim_sideways();
  for (int t = 0; t < 2; ++t) {
    if (tapped(join_box(), t)) {
      join();
      break;
    }
    if (tapped(left_box(), t) || left_key) {
      selmove = 1;
      selwhat = std::max(1, selwhat - 1);
      break;
    }
    if (tapped(right_box(), t) || right_key) {
      selmove = 1;
      selwhat = std::min(sysnum, selwhat + 1);
      break;
    }
    if (in.touch_pressed(t) && hot_spot(1).contains(touch_world_x(t), touch_world_y(t))) {
      selmove = 1;
      selwhat = 1;
      break;
    }
  }

  // 2. A system is selected exactly while the camera is centred on it.
  const Box hs = hot_spot(1);
  s.system = fle(std::fabs(view_cx() - hs.cx), 10) && fle(std::fabs(view_cy() - hs.cy), 10) ? 1 : 0;

  // 3. The zoom.
  apply_zoom();

  // 4. Mouse wheel: up zooms in, down zooms out.
  for (int w = in.wheel(); w != 0; w += w > 0 ? -1 : 1) {
    zoom_ratio = w > 0 ? std::max(mnzoom, zoom_ratio - 0.1) : std::min(mxzoom, zoom_ratio + 0.1);
    selmove = 0;
    racc = 0;
  }

  pinch();
  drag();

  // 7. The drag vector, from the finger back to where it went down.
  pdis = std::hypot(startx - endx, starty - endy);
  pdir = point_direction(endx, endy, startx, starty);

  if (selmove == 1)
    fly();
  else
    free_camera();
  last_us_ = e.device().us();
}

void SysSystem::pinch() {
  Engine& e = engine();
  const Input& in = e.input();
  auto device_distance = [&] {
    return std::hypot(in.touch_device_x(0) - in.touch_device_x(1),
                      in.touch_device_y(0) - in.touch_device_y(1));
  };
  if (in.touch_pressed(0) || in.touch_pressed(1)) prvdis = nowdis = device_distance();
  if (in.touch_held(0) && in.touch_held(1)) {
    racc = 0;
    nowdis = device_distance();
    // A slow pinch (under 1/96 of the display width per frame) does not zoom.
    if (fgt(std::fabs(nowdis - prvdis), e.device().display_w / 96.0)) {
      selmove = 0;
      const double dt = static_cast<double>(e.device().us() - last_us_);
      if (dt > 0) {
        const double per_px = 5.0 / dt;
        if (nowdis > prvdis)
          zoom_ratio = std::max(mnzoom, zoom_ratio - per_px * (nowdis - prvdis));
        else
          zoom_ratio = std::min(mxzoom, zoom_ratio + per_px * (prvdis - nowdis));
      }
    }
  } else {
    nowdis = 0;
  }
  prvdis = nowdis;
}

void SysSystem::drag() {
  const Input& in = engine().input();
  for (int t = 0; t < 2; ++t) {
    if (in.touch_pressed(t)) {
      press[t] = 1;
      press_zr = zoom_ratio;
      racc = 0;
      accel = 10;
      startx = endx = touch_world_x(t);
      starty = endy = touch_world_y(t);
      return;
    }
    if (in.touch_released(t) && press[t] == 1) {
      press[t] = 0;
      if (fzero(pdis)) accel = 0;
      if (!fzero(accel)) racc = accel;
      accel = 0;
      rdir = point_direction(endx, endy, startx, starty);
      startx = endx = touch_world_x(t);
      starty = endy = touch_world_y(t);
      return;
    }
    if (in.touch_held(t) && press[t] == 1) {
      if (fgt(pdis, 50 * press_zr)) selmove = 0;
      accel *= 0.95;
      endx = touch_world_x(t);
      endy = touch_world_y(t);
      return;
    }
  }
}

void SysSystem::fly() {
  const Box target = hot_spot(selwhat);
  racc = 0;
  const double near = selsp / 100;
  selsp = fle(std::fabs(view_cx() - target.cx), near) && fle(std::fabs(view_cy() - target.cy), near)
              ? 0.06
              : 0.05;
  zoom_ratio += (mnzoom - zoom_ratio) * selsp;
  apply_zoom();
  const double cx = view_cx(), cy = view_cy();
  set_view(cx + (target.cx - cx) * selsp, cy + (target.cy - cy) * selsp);
  // An exact test: under the comparison tolerance the zoom, which only
  // approaches 0.1, would never count as below 0.101 and the flight would
  // never end.
  if (zoom_ratio < 0.101) selmove = 0;
}

void SysSystem::free_camera() {
  View& v = engine().view();
  const double W = gs().defw, H = gs().defh;
  const double mx = lengthdir_x(pdis, pdir) + lengthdir_x(racc, rdir);
  const double my = lengthdir_y(pdis, pdir) + lengthdir_y(racc, rdir);
  // Horizontally the map is narrower than the screen: it stays centred until
  // the view is closer than the map area and its margin.
  const double wide = ww + ww / mxrat;  // 330
  const double xmargin = ww / mxrat / 2 * (v.w / wide);
  if (fge(v.w, wide) && fle(v.w, W * mxzoom))
    v.x = W / 2 - v.w / 2;
  else
    v.x = clamp_range(v.x + mx, W / 2 - ww / 2 - xmargin, W / 2 + ww / 2 + xmargin - v.w);
  const double tall = hh + hh / mxrat;  // 495
  const double ymargin = hh / mxrat / 2 * (v.h / tall);
  v.y = clamp_range(v.y + my, -ymargin, H + ymargin - v.h);
  racc *= 0.9;
}

void SysSystem::on_key_press(Key k) {
  if (k != Key::Backspace) return;
  if (feq(zoom_ratio, mxzoom)) goto_room_if_present("rm_lobby");
  zoom_ratio = mxzoom;
  apply_zoom();
  set_view(gs().defw / 2.0, gs().defh / 2.0);
  selmove = 0;
  selwhat = 0;
  gs().system = 0;
}

// ---------------------------------------------------------------- drawing

void SysSystem::draw_stars(double px) {
  Gfx& g = engine().gfx();
  const View& v = engine().view();
  const int spr = g.sprite("bck_stars");
  const SpriteInfo& inf = g.sprite_info(spr);
  // Scaled with the view, so the stars keep their size and drift on screen.
  const double kx = v.w / gs().defw, ky = v.h / gs().defh;
  const double tw = inf.w * kx, th = inf.h * ky;
  if (tw <= 0 || th <= 0) return;
  // The drift moves in whole pixels of the window, so the map's layer is
  // drawn again only when the stars have moved on it.
  const double drift = std::floor(gs().movebck * px) / px;
  const double ax = v.x + std::fmod(drift, inf.w) * kx;
  const double ay = v.y + std::fmod(drift, inf.h) * ky;
  const double x0 = ax - std::ceil((ax - v.x) / tw) * tw;
  const double y0 = ay - std::ceil((ay - v.y) / th) * th;
  for (double ty = y0; ty < v.y + v.h; ty += th)
    for (double tx = x0; tx < v.x + v.w; tx += tw)
      g.draw_sprite(spr, 0, tx + inf.xorig * kx, ty + inf.yorig * ky, kx, ky);
}

void SysSystem::on_draw() {
  Gfx& g = engine().gfx();
  const View& v = engine().view();
  const double W = gs().defw, H = gs().defh;
  step_menu_background();
  // The map is drawn from shapes, so it stays sharp at every zoom; the
  // anti-aliasing option decides how finely its layer is drawn.
  // Kept while the view and the stars' drift leave it as it is. Pixels of the
  // window per unit, taken here: inside the layer the renderer's output is the layer.
  const double px = g.output_width() > 0 ? g.output_width() / W : 1;
  g.draw_layer(map_layer_factor(gs().aa), [&] {
    draw_stars(px);
    g.set_alpha(1);
    draw_solar_map(g, xx + solarx, yy + solary, solarw, solarh);
    draw_map_border(g, W / 2, H / 2);
  });
  const Box hs = hot_spot(1);
  g.set_font(text_font());
  g.set_color(kWhite);
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Middle);
  g.draw_text(hs.cx, hs.cy - 3, tr(kSystemTexts.solar_system), std::min(0.125, 0.25 * v.w / W),
              std::min(0.125, 0.25 * v.h / H));
  if (gs().system == 1) {
    g.set_valign(VAlign::Bottom);
    g.draw_text(hs.cx, hs.cy - 4,
                "(" + lang_mastery + " - " +
                    std::to_string(round_even_ll(100.0 * mastery1 / kMasteryLevels)) + "%)",
                0.1875 * v.w / W, 0.1875 * v.h / H);
  }
}

void SysSystem::on_draw_overlay() {
  Gfx& g = engine().gfx();
  const GameState& s = gs();
  const double W = s.defw, H = s.defh;
  if (s.system != 0) {
    if (syslck < s.system) draw_lock_veil(0, 0, W, H);
    const Box d = desc_box();
    draw_button_box(d.cx, d.cy, d.w, d.h);
    g.set_font(text_font());
    g.set_color(kWhite);
    g.set_alpha(kMenuAlpha);
    g.set_halign(HAlign::Left);
    g.set_valign(VAlign::Top);
    g.draw_text(32, H - 136, tr(kSystemTexts.solar_description), 0.1875, 0.1875);
    g.set_alpha(1);
    g.set_valign(VAlign::Bottom);
    g.draw_text(32, H - 32, lang_desc, 0.25, 0.25);
  }
  const int mv = g.sprite("spr_move");
  const Box l = left_box(), r = right_box();
  // Zoomed in, the map's art reaches under the overlay: dark plates keep the
  // arrows and the top lines readable over the Sun or a ring.
  for (const Box& b : {l, r})
    draw_plate(b.cx - b.w / 2, b.cy - b.h / 2, b.cx + b.w / 2, b.cy + b.h / 2);
  g.set_font(text_font());
  const double cw = g.text_width(currency_line(), 0.125),
               ch = g.text_height(currency_line(), 0.125);
  draw_plate(10 - kPlatePad, 15 - kPlatePad, 10 + cw + kPlatePad, 15 + ch + kPlatePad);
  const std::string& diff = s.diff == 1 ? lang_hard : lang_easy;
  const double dw = g.text_width(diff, 0.25), dh = g.text_height(diff, 0.25);
  draw_plate(W / 2 - dw / 2 - kPlatePad, 10 - kPlatePad, W / 2 + dw / 2 + kPlatePad,
             10 + dh + kPlatePad);
  g.draw_sprite(mv, 1, l.cx, l.cy, 1, 1, 0, s.system == 1 ? kGrey : kWhite, kMenuAlpha);
  g.draw_sprite(mv, 1, r.cx, r.cy, -1, 1, 0, s.system != 0 && s.system == sysnum ? kGrey : kWhite,
                kMenuAlpha);
  const Box j = join_box();
  draw_label_button(j.cx, j.cy, j.w, j.h, lang_join, s.system != 0 && s.system <= syslck);
  draw_currency_line();
  g.set_font(text_font());
  g.set_color(kWhite);
  g.set_alpha(1);
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Top);
  g.draw_text(W / 2, 10, diff, 0.25, 0.25);
}

}  // namespace ok
