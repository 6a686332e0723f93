// A headless engine with every room of the game registered and the visible
// area worked out as start-up does, for tests that drive the menu screens
// with taps and keys and look at what they drew.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/rooms.h"
#include "app/view_scaling.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/reals.h"
#include "rules/progress.h"
#include "shell/lobby_hooks.h"
#include "state/game_state.h"
#include "state/saves.h"
#include "support/headless_engine.h"

namespace ok::test {

class ScreenTest : public ::testing::Test {
 protected:
  explicit ScreenTest(int display_w = 1920, int display_h = 1080) {
    register_rooms();
    h.engine().device().display_w = display_w;
    h.engine().device().display_h = display_h;
    phone_resds(display_w, display_h);
    h.engine().gfx().set_recording(true);
  }

  Engine& e() { return h.engine(); }
  double W() const { return gs().defw; }
  double H() const { return gs().defh; }

  /// A profile as the lobby leaves it after the nickname: EARTH only, all locks at 1.
  static void new_profile(std::string_view nick = "Nova7") {
    set_new_profile(gs(), "en");
    gs().nick = std::string(nick);
    gs().tuto = kTutoDone;
    plr(gs());
  }

  /// A new run of the program on this engine and save folder: a fresh game
  /// context (record, settings, hooks) on the same display, wired as the
  /// fixture wires each run.
  void new_run() {
    const int w = gs().defw, hh = gs().defh;
    run_.reset();
    run_.emplace(h.engine());
    files::set_save_dir(h.save_dir());
    gs().defw = w;
    gs().defh = hh;
    wire_run();
  }
  /// What a fixture wires into each of its runs (the game's wiring, its own hooks).
  virtual void wire_run() {}

  /// Writes the profile and the files that go with it, as a run leaves them.
  static void save_profile() {
    ASSERT_EQ(storage_save(), SaveResult::kOk);
    ASSERT_EQ(state_save(), SaveResult::kOk);
    ASSERT_EQ(coupon_save("m", {}), SaveResult::kOk);
    ASSERT_EQ(coupon_save("sm", {}), SaveResult::kOk);
  }

  /// Press and release of a finger at one point, a frame each.
  void tap(double x, double y, int f = 0) {
    h.touch_down(f, x, y);
    h.run(1);
    h.touch_up(f, x, y);
    h.run(1);
  }
  void key(Key k) {
    h.key_down(k);
    h.run(1);
    h.key_up(k);
    h.run(1);
  }

  /// Draw records of the last frame that match.
  std::vector<DrawRecord> drawn(DrawRecord::Kind kind, std::string_view name = {}) {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : e().gfx().records())
      if (r.kind == kind && (name.empty() || r.name == name)) out.push_back(r);
    return out;
  }
  /// The colour the last frame drew a text in (white when it was not drawn).
  Rgb text_colour(std::string_view text) {
    for (const DrawRecord& r : e().gfx().records())
      if (r.kind == DrawRecord::Kind::Text && r.name == text) return r.color;
    ADD_FAILURE() << "text not drawn: " << text;
    return kWhite;
  }
  /// The last frame's record of a text (a failure when it was not drawn).
  DrawRecord text_record(std::string_view text) {
    for (const DrawRecord& r : e().gfx().records())
      if (r.kind == DrawRecord::Kind::Text && r.name == text) return r;
    ADD_FAILURE() << "text not drawn: " << text;
    return {};
  }
  /// Whether the box a text covers lies within the visible area, `margin` pixels in.
  ::testing::AssertionResult text_inside_screen(const DrawRecord& r, double margin = 0) {
    const double w = e().gfx().width(), h = e().gfx().height();
    if (r.bx1 >= margin - 0.5 && r.by1 >= margin - 0.5 && r.bx2 <= w - margin + 0.5 &&
        r.by2 <= h - margin + 0.5)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << '"' << r.name << "\" covers x " << r.bx1 << ".." << r.bx2 << ", y " << r.by1 << ".."
           << r.by2 << " on " << w << " x " << h;
  }
  /// Whether two boxes (left, top, right, bottom) share more than a pixel.
  static bool boxes_overlap(double ax1, double ay1, double ax2, double ay2, double bx1, double by1,
                            double bx2, double by2) {
    return std::min(ax2, bx2) - std::max(ax1, bx1) > 1 &&
           std::min(ay2, by2) - std::max(ay1, by1) > 1;
  }
  static bool texts_overlap(const DrawRecord& a, const DrawRecord& b) {
    return boxes_overlap(a.bx1, a.by1, a.bx2, a.by2, b.bx1, b.by1, b.bx2, b.by2);
  }
  bool text_drawn(std::string_view text) {
    for (const DrawRecord& r : e().gfx().records())
      if (r.kind == DrawRecord::Kind::Text && r.name == text) return true;
    return false;
  }
  /// Texts of the open dialogs, oldest first.
  std::vector<std::string> open_dialogs() {
    std::vector<std::string> out;
    for (const Dialog& d : e().dialogs().open()) out.push_back(d.text);
    return out;
  }

  Context context_;             // a fresh run per test: state, settings, hooks
  std::optional<Context> run_;  // the latest new_run(), carrying on the engine
  HeadlessEngine h;
};

}  // namespace ok::test
