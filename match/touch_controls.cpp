/*
 * Each step turns finger states into steering or a gauge charge, and each draw places the sprites
 * relative to the view. Joy::on_step claims a finger through `press`, derives `dir` and `dis` from
 * it and writes them to the bodies, while JoyBack only mirrors Joy's base centre and opacity.
 * Shot::on_step charges the gauge of a body holding the ball and starts its shot timer on release;
 * in a link match it leaves the body alone and raises `fired`. Both steps let go and ignore
 * touches while match_alp() is nonzero.
 */
#include "match/touch_controls.h"

#include <algorithm>

#include "match/formulas.h"
#include "match/net_match.h"
#include "match/par_player.h"
#include "match/sys_ingame.h"
#include "match/touch_geometry.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/reals.h"
#include "state/game_state.h"
#include "state/tutorial_steps.h"

namespace ok {
namespace {
// Over the pitch and the bodies, under the match display.
constexpr int kBaseDepth = -500;
constexpr int kKnobDepth = -501;

// Falls back to the view's width while `defw` is not positive, so the halves of the floating
// layout still have a middle.
double screen_w() {
  const int w = gs().defw;
  return w > 0 ? w : engine().view().w;
}

bool floating() {
  return gs().ctrler == 1;
}

ParPlayer* my_body() {
  return body_of(gs().mytid[0]);
}

// The finger let go: a release this frame, or a finger that is no longer
// down at all (a tap lifted in the frame it landed).
bool let_go(const Input& in, int f) {
  return in.touch_released(f) || !in.touch_held(f);
}

struct Box {
  double w, h, ox, oy;
};

Box sprite_box(const char* name, Box fallback) {
  Gfx& g = engine().gfx();
  const SpriteInfo& si = g.sprite_info(g.sprite(name));
  if (si.stand_in || si.w <= 0 || si.h <= 0) return fallback;
  return {static_cast<double>(si.w), static_cast<double>(si.h), static_cast<double>(si.xorig),
          static_cast<double>(si.yorig)};
}
}  // namespace

TouchHooks& touch_hooks() {
  return Context::current().get<TouchHooks>();
}

// --- joystick knob ---

bool Joy::held() const {
  return std::any_of(press.begin(), press.end(), [](int p) { return p == 1; });
}

// Hands the zeroes over at once, so the body does not keep its last steering until the next step.
void Joy::release() {
  press.fill(0);
  dir = dis = 0;
  alpha = kControlIdle;
  hand_to_body();
}

// Writes to every body, not just the steered one: when mytid[0] changes, the former body gets
// zeroes instead of keeping its old direction.
void Joy::hand_to_body() const {
  if (!Engine::exists()) return;
  const ObjId me = gs().mytid[0];
  for (ParPlayer* p : engine().all<ParPlayer>()) {
    const bool mine = p->id() == me;
    p->dir = mine ? dir : 0;
    p->dis = mine ? dis : 0;
  }
}

void Joy::on_create() {
  depth = kKnobDepth;
}

void Joy::on_step() {
  if (fne(match_alp(), 0)) {
    release();
    return;
  }
  const Input& in = engine().input();
  const Box box = sprite_box("spr_joy_back", {kJoyBaseW, kJoyBaseH, kJoyBaseW / 2, kJoyBaseH / 2});
  // The first finger that claims, lets go or steers ends the loop, so one finger acts per step,
  // and a press by a higher-numbered finger goes unread while a lower one holds.
  for (int f = 0; f < Input::kFingers; ++f) {
    if (in.touch_pressed(f)) {
      const double tx = in.touch_x(f), ty = in.touch_y(f);
      if (floating()) {
        if (floating_half(tx, screen_w(), gs().mainhnd) == ScreenHalf::Movement) {
          press[f] = 1;
          // The base moves under the finger, so the displacement is measured from where the touch
          // landed.
          int_x = tx;
          int_y = ty;
          break;
        }
      } else if (in_joy_box(tx, ty, int_x, int_y, box.w, box.h)) {
        press[f] = 1;
        break;
      }
    }
    if (press[f] == 1 && let_go(in, f)) {
      press[f] = 0;
      dir = dis = 0;
      break;
    }
    if (press[f] == 1) {
      // A finger 12 from the centre gives `dis` 12; one 30 away is past the snap radius and gives
      // 47.5.
      const KnobPos k = knob_for(int_x, int_y, in.touch_x(f), in.touch_y(f));
      dir = k.dir;
      dis = k.dis;
      if (k.snapped) tuto_on(gs().tuto, TutoEvent::kSteered);
      break;
    }
  }
  alpha = held() ? kControlHeld : kControlIdle;
  hand_to_body();
}

void Joy::on_draw() {
  const View& v = engine().view();
  x = v.x + int_x + lengthdir_x(dis, dir);
  y = v.y + int_y + lengthdir_y(dis, dir);
  if (floating() && !held()) return;
  Gfx& g = engine().gfx();
  g.draw_sprite(g.sprite("spr_joy"), image_frame, x, y, 1, 1, 0, kWhite, alpha);
}

// --- joystick base ---

void JoyBack::on_create() {
  depth = kBaseDepth;
}

void JoyBack::on_step() {
  if (const Joy* j = engine().first<Joy>()) {
    int_x = j->int_x;
    int_y = j->int_y;
  }
}

void JoyBack::on_draw() {
  const Joy* j = engine().first<Joy>();
  if (!j) return;
  // Follows the base centre even where it moved after this object's step.
  int_x = j->int_x;
  int_y = j->int_y;
  const View& v = engine().view();
  x = v.x + int_x;
  y = v.y + int_y;
  if (floating() && !j->held()) return;
  Gfx& g = engine().gfx();
  g.draw_sprite(g.sprite("spr_joy_back"), image_frame, x, y, 1, 1, 0, kWhite, j->alpha);
}

// --- shot control ---

bool Shot::held() const {
  return std::any_of(press.begin(), press.end(), [](int p) { return p == 1; });
}

// Unlike let_go, this starts no shot timer, so a fade or a pause drops the press without shooting.
void Shot::release() {
  press.fill(0);
  alpha = kControlIdle;
}

void Shot::on_create() {
  depth = kBaseDepth;
}

// `me` is null in a link match or without a body; then only the opacity changes. The shot itself
// is left to the body's timer, and only if it still holds the ball.
void Shot::let_go(ParPlayer* me) {
  if (me) {
    GameState& g = gs();
    if (tuto_waits_for(g.tuto, TutoEvent::kGaugeFilled) &&
        fge(me->sgage, sgagemin(me->speed(), me->reach(), me->shtp, me->gvp))) {
      tuto_on(g.tuto, TutoEvent::kGaugeFilled);
      if (touch_hooks().shot_check) touch_hooks().shot_check();
    }
    if (me->holds_ball()) me->set_timer(ParPlayer::kShotTimer, 1);
  }
  alpha = kControlIdle;
}

void Shot::on_step() {
  if (fne(match_alp(), 0)) {
    release();
    return;
  }
  const Input& in = engine().input();
  // A link match steers the body by the command both sides agree on.
  ParPlayer* me = net_match() ? nullptr : my_body();
  // Cleared before the fingers are read, so a release is not reported again by the next step that
  // reads them.
  fired = false;
  const Box box = sprite_box("spr_shot", {kShotW, kShotH, kShotOrigX, kShotOrigY});
  for (int f = 0; f < Input::kFingers; ++f) {
    if (in.touch_pressed(f)) {
      const double tx = in.touch_x(f), ty = in.touch_y(f);
      if (floating()) {
        if (floating_half(tx, screen_w(), gs().mainhnd) == ScreenHalf::Shot) {
          press[f] = 1;
          break;
        }
      } else if (on_shot_button(tx, ty, int_x, int_y, box.w, box.h, box.ox, box.oy)) {
        press[f] = 1;
        alpha = kControlHeld;
        break;
      }
    }
    // The qualified name is needed because the member let_go hides the free function.
    if (press[f] == 1 && ::ok::let_go(in, f)) {
      press[f] = 0;
      fired = net_match() != nullptr;
      let_go(me);
      break;
    }
    if (press[f] == 1) {
      tuto_on(gs().tuto, TutoEvent::kShotPressed);
      // Charges once per step, starting the step after the press, since claiming a finger leaves
      // the loop.
      if (me && me->holds_ball()) me->sgage = charge_step(me->sgage);
      break;
    }
  }
}

void Shot::on_draw() {
  const View& v = engine().view();
  x = v.x + int_x;
  y = v.y + int_y;
  if (floating()) return;
  Gfx& g = engine().gfx();
  g.draw_sprite(g.sprite("spr_shot"), image_frame, x, y, 1, 1, 0, kWhite, alpha);
}

// --- creation ---

void create_touch_controls(const ControlPositions& cp) {
  // The `int_` fields must be set here: they hold the screen position from which each on_draw
  // recomputes x and y.
  Engine& e = engine();
  auto& joy = e.create<Joy>(cp.joy_x, cp.joy_y);
  joy.int_x = cp.joy_x;
  joy.int_y = cp.joy_y;
  auto& back = e.create<JoyBack>(cp.joy_x, cp.joy_y);
  back.int_x = cp.joy_x;
  back.int_y = cp.joy_y;
  auto& shot = e.create<Shot>(cp.shot_x, cp.shot_y);
  shot.int_x = cp.shot_x;
  shot.int_y = cp.shot_y;
}

void release_touch_controls() {
  if (!Engine::exists()) return;
  for (Joy* j : engine().all<Joy>()) j->release();
  for (Shot* s : engine().all<Shot>()) s->release();
}

}  // namespace ok
