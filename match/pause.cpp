#include "match/pause.h"

#include <string_view>

#include "match/frameskip.h"
#include "match/match_texts.h"
#include "match/music_tracks.h"
#include "match/net_match.h"
#include "match/rm_ingame.h"
#include "match/sys_ingame.h"
#include "match/touch_controls.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/reals.h"
#include "state/game_state.h"
#include "state/saves.h"
#include "ui/focus.h"
#include "ui/kit.h"
#include "ui/menu_kit.h"

namespace ok {
namespace {

constexpr double kButtonAlpha = 0.75;
/// The paused menu's button panels.
constexpr Rgb kPanelColour{8, 9, 14};
constexpr double kPanelAlpha = 0.97;
constexpr double kTextScale = 0.25;

// Objects that keep running under the menu.
bool keeps_running(const Object& o) {
  const std::string_view n = o.name();
  return n == "sys_pers" || n == "sys_tutorial" || n == "sys_pitch" || n == "sys_focus";
}

int ask(int question) {
  return ask_question(kMatchTexts.pause_questions[question - 1]);
}

}  // namespace

Pause* pause_object() {
  return Engine::exists() ? engine().first<Pause>() : nullptr;
}

bool match_paused() {
  const Pause* p = pause_object();
  return p && p->pause == 1;
}

Pause& create_pause_button(const ControlPositions& cp) {
  Engine& e = engine();
  const View& v = e.view();
  Pause& p = e.create<Pause>(v.x + cp.pause_x, v.y + cp.pause_y);
  p.int_x = cp.pause_x;
  p.int_y = cp.pause_y;
  return p;
}

void Pause::on_create() {
  // Over the match display; the menu covers everything of the world pass.
  depth = -2000;
  lang_paused = tr(kMatchTexts.paused);
  lang_continue = tr(kMatchTexts.pause_labels[kContinue]);
  lang_rematch = tr(kMatchTexts.pause_labels[kRematch]);
  lang_abandon = tr(kMatchTexts.pause_labels[kAbandon]);
}

int& Pause::marked(int button) {
  return button == kContinue ? prs1 : button == kRematch ? prs2 : prs3;
}

int Pause::button_at(double sx, double sy) const {
  const View& v = engine().view();
  const double xc = v.w / 2, yc = v.h / 2;
  for (int b = 0; b < 3; ++b) {
    const double cy = yc + kButtonDy[b];
    if (fge(sx, xc - kButtonW / 2) && fle(sx, xc + kButtonW / 2) && fge(sy, cy - kButtonH / 2) &&
        fle(sy, cy + kButtonH / 2))
      return b;
  }
  return -1;
}

bool Pause::on_button(double sx, double sy) const {
  Gfx& g = engine().gfx();
  const SpriteInfo& s = g.sprite_info(g.sprite("spr_pause"));
  const double left = int_x - s.xorig, top = int_y - s.yorig;
  return fge(sx, left) && fle(sx, left + s.w) && fge(sy, top) && fle(sy, top + s.h);
}

void Pause::on_step() {
  // Neither side can stop a link match for both: the link offers leaving it.
  if (net_match()) return;
  const Input& in = engine().input();
  // The keys work at any time, fades included.
  if (in.key_pressed(Key::Pause)) {  // a gamepad's Start: pause and go on
    if (pause == 0)
      pause_game();
    else
      continue_game();
  } else if (in.key_pressed(Key::M) || in.key_pressed(Key::Backspace)) {
    if (pause == 0)
      pause_game();
    else
      dialog1 = ask(1);  // a newer quit question replaces an older one
  } else if ((in.focus_lost() || in.pad_removed()) && pause == 0) {
    pause_game();
  }
  if (pause == 1) menu_step();
  if (pause == 0) button_step();
}

void Pause::menu_step() {
  const Input& in = engine().input();
  const View& v = engine().view();
  for (int b = 0; b < 3; ++b)
    focus_control(v.w / 2, v.h / 2 + kButtonDy[b], kButtonW, kButtonH, b == kContinue);
  const bool down = in.touch_pressed(0), up = in.touch_released(0);
  if (!down && !up) return;
  const int at = button_at(in.touch_x(0), in.touch_y(0));
  for (int b = 0; b < 3; ++b) {
    int& m = marked(b);
    if (down && at == b) m = 1;
    if (up && m == 1) {
      m = 0;
      if (at == b) activate(b);
    }
  }
}

void Pause::button_step() {
  Engine& e = engine();
  const View& v = e.view();
  x = v.x + int_x;
  y = v.y + int_y;
  if (fne(match_alp(), 0)) {
    press.fill(0);
    return;
  }
  const Input& in = e.input();
  for (int f = 0; f < Input::kFingers; ++f) {
    if (in.touch_pressed(f) && on_button(in.touch_x(f), in.touch_y(f))) {
      press[f] = 1;
      return;
    }
    if (in.touch_released(f) && press[f] == 1) {
      press[f] = 0;
      if (on_button(in.touch_x(f), in.touch_y(f))) pause_game();
      return;
    }
  }
}

void Pause::activate(int button) {
  switch (button) {
    case kContinue:
      continue_game();
      break;
    case kRematch:
      dialog2 = ask(2);
      break;
    case kAbandon:
      dialog3 = ask(3);
      break;
    default:
      break;
  }
}

void Pause::pause_game() {
  Engine& e = engine();
  release_touch_controls();
  pause = 1;
  if (PhysicsWorld* w = e.physics()) w->pause();
  // Only what runs now is suspended, so CONTINUE wakes exactly that.
  suspended_.clear();
  for (Object* o : e.objects()) {
    if (o == this || !o->active() || keeps_running(*o)) continue;
    o->set_active(false);
    suspended_.push_back(o->id());
  }
  // The watchdog rests with the match: a frame it had left undrawn or at the
  // catch-up rate must not hide the menu.
  e.set_draw_enabled(true);
  e.set_fps(SysFrameskip::defrsp);
}

void Pause::continue_game() {
  Engine& e = engine();
  pause = 0;
  if (PhysicsWorld* w = e.physics()) w->resume();
  for (ObjId id : suspended_)
    if (Object* o = e.find(id)) o->set_active(true);
  suspended_.clear();
  // The time spent paused is not lateness.
  if (SysFrameskip* f = frameskip()) f->restart_schedule();
}

void Pause::on_async(const AsyncEvent& e) {
  if (e.kind != AsyncEvent::Kind::Dialog || e.handle == 0) return;
  int question = 0;
  if (e.handle == dialog1) {
    question = 1;
    dialog1 = 0;
  } else if (e.handle == dialog2) {
    question = 2;
    dialog2 = 0;
  } else if (e.handle == dialog3) {
    question = 3;
    dialog3 = 0;
  } else {
    return;
  }
  if (e.status == 1) answer_yes(question);
}

void Pause::answer_yes(int question) {
  leave_match_save();
  Engine& e = engine();
  switch (question) {
    case 1:
      e.request_quit();
      break;
    case 2:
      e.goto_room(kMatchRoom);
      break;
    case 3:
      e.goto_room("rm_planet");
      break;
    default:
      break;
  }
}

void Pause::on_room_start() {
  // Both copies of a link match keep 60 frames per second in step with
  // each other; skipping frames on one would part them.
  if (!frameskip() && !net_match()) engine().create<SysFrameskip>(0, 0);
}

void Pause::on_room_end() {
  Engine& e = engine();
  if (SysFrameskip* f = frameskip()) f->destroy();
  // Whichever match track the background services started is stopped.
  for (std::size_t i = kFirstMatchTrack; i < kMusicTracks.size(); ++i)
    e.audio().stop(kMusicTracks[i]);
  GameState& g = gs();
  if (e.gfx().image_loaded(g.bck_pitch)) e.gfx().free_image(g.bck_pitch);
  g.bck_pitch = kNoImage;
}

void Pause::on_draw() {
  if (net_match()) return;
  Engine& e = engine();
  Gfx& g = e.gfx();
  const View& v = e.view();
  const Rgb col = g.color();
  const double alpha = g.alpha();
  const FontId font = g.font();
  if (pause == 0) {
    g.draw_sprite(g.sprite("spr_pause"), image_frame, v.x + int_x, v.y + int_y, 1, 1, 0, kWhite,
                  kButtonAlpha);
    return;
  }
  const GameState& s = gs();
  const Rgb inverse{static_cast<std::uint8_t>(255 - s.mapcol.r),
                    static_cast<std::uint8_t>(255 - s.mapcol.g),
                    static_cast<std::uint8_t>(255 - s.mapcol.b)};
  const double xc = v.x + v.w / 2, yc = v.y + v.h / 2;
  g.set_alpha(kButtonAlpha);
  g.set_color(s.mapcol);
  g.draw_rect(v.x, v.y, v.x + v.w, v.y + v.h);
  // Over the veil the buttons are dark panels and every text is opaque, so
  // the menu reads at a glance on the brightest pitch as on the black one.
  g.set_alpha(kPanelAlpha);
  g.set_color(kPanelColour);
  for (double dy : kButtonDy) draw_roundrect_5_cp(xc, yc + dy, kButtonW, kButtonH, 1);
  g.set_alpha(1);
  g.set_font(text_font());
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Top);
  g.set_color(inverse);
  g.draw_text(xc, v.y + 10, lang_paused, kTextScale, kTextScale);
  g.set_valign(VAlign::Middle);
  g.set_color(kRed);
  const std::string* labels[3] = {&lang_continue, &lang_rematch, &lang_abandon};
  for (int b = 0; b < 3; ++b)
    g.draw_text(xc, yc + kButtonDy[b], *labels[b], kTextScale, kTextScale);
  g.set_halign(HAlign::Left);
  g.set_valign(VAlign::Top);
  g.set_font(font);
  g.set_color(col);
  g.set_alpha(alpha);
}

}  // namespace ok
