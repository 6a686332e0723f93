#include "ui/focus.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/focus_ring.h"

namespace ok {
namespace {

// The ring's inside edge sits this far outside the control.
constexpr double kRingGap = 3;

}  // namespace

SysFocus& create_focus() {
  if (SysFocus* f = focus()) return *f;
  return engine().create<SysFocus>(0, 0);
}

SysFocus* focus() {
  return Engine::exists() ? engine().first<SysFocus>() : nullptr;
}

void focus_control(double cx, double cy, double w, double h, bool preferred) {
  if (SysFocus* f = focus()) f->add({cx, cy, w, h}, preferred);
}

void focus_claim_sideways() {
  if (SysFocus* f = focus()) f->claim_sideways();
}

void SysFocus::on_create() {
  set_persistent(true);
  // Over everything a screen draws.
  depth = -1000000;
}

void SysFocus::add(const NavRect& r, bool preferred) {
  if (preferred && cur_preferred_ < 0) cur_preferred_ = static_cast<int>(cur_.size());
  cur_.push_back(r);
}

void SysFocus::on_begin_step() {
  Engine& e = engine();
  // The controls named during the last frame are the ones on screen now.
  last_.swap(cur_);
  cur_.clear();
  last_preferred_ = cur_preferred_;
  cur_preferred_ = -1;
  last_sideways_ = cur_sideways_;
  cur_sideways_ = false;
  Input& in = e.input();
  bool entered = false;
  if (e.room() != room_) {
    // The last frame's controls were the old room's.
    room_ = e.room();
    fresh_ = entered = true;
    last_.clear();
  }
  if (release_pending_) {
    // The tap's release, one frame after its press, as a finger would; off
    // screen when the press already changed the room, so nothing there takes it.
    release_pending_ = false;
    in.inject_touch(false, entered ? -1 : release_x_, entered ? -1 : release_y_);
    return;
  }
  const int n = static_cast<int>(last_.size());
  if (n == 0 || e.dialogs().any_open()) return;
  if (fresh_) {
    index_ = std::max(0, last_preferred_);
    fresh_ = false;
  }
  index_ = std::clamp(index_, 0, n - 1);
  if (in.key_pressed(Key::Tab)) index_ = (index_ + 1) % n;
  NavDir d = in.nav_pressed();
  if (last_sideways_ && (d == NavDir::Left || d == NavDir::Right)) d = in.stick_nav();
  if (d != NavDir::None) index_ = nav_step(last_, index_, d);
  if (in.key_pressed(Key::Enter) || in.key_pressed(Key::Space)) {
    const NavRect& r = last_[static_cast<std::size_t>(index_)];
    in.inject_touch(true, r.cx, r.cy);
    release_pending_ = true;
    release_x_ = r.cx;
    release_y_ = r.cy;
  }
}

void SysFocus::on_draw_overlay() {
  Engine& e = engine();
  if (!e.input().navigating() || e.dialogs().any_open()) return;
  const std::vector<NavRect>& list = cur_.empty() ? last_ : cur_;
  if (list.empty()) return;
  const NavRect& r =
      list[static_cast<std::size_t>(std::clamp<int>(index_, 0, static_cast<int>(list.size()) - 1))];
  draw_focus_ring(e.gfx(), r, kRingGap, e.frame());
}

}  // namespace ok
