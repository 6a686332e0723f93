// What a player sees of the keyboard and gamepad focus: the gold ring round
// the focused lobby control (and nowhere else), the ring back on the first
// frame after a dialog closed by keys or the pad, and the on-screen
// keyboard opaque over the lobby's title; with screenshots in English and
// Korean at 720 and 1080 lines.
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/focus_ring.h"
#include "platform/osk.h"
#include "shell/screen_fixture.h"
#include "shell/sys_lobby.h"
#include "ui/focus.h"
#include "ui/lobby_layout.h"

namespace ok::test {
namespace {

struct ShotCase {
  const char* lang;
  int display_w, display_h;
};

// Controls round their corners about this much; the ring follows them.
constexpr double kControlCorner = 5;

/// Inside the control's face: its box, corners rounded, half a unit in.
bool inside_rounded(const NavRect& r, double x, double y) {
  const double hx = r.w / 2 - 0.5, hy = r.h / 2 - 0.5, rad = kControlCorner - 0.5;
  const double dx = std::abs(x - r.cx), dy = std::abs(y - r.cy);
  if (dx > hx || dy > hy) return false;
  const double ox = dx - (hx - rad), oy = dy - (hy - rad);
  return ox <= 0 || oy <= 0 || ox * ox + oy * oy <= rad * rad;
}

bool is_ring(Rgb c) {
  return std::abs(c.r - kFocusRingColour.r) <= 12 && std::abs(c.g - kFocusRingColour.g) <= 12 &&
         std::abs(c.b - kFocusRingColour.b) <= 12;
}

class FocusShots : public ScreenTest, public ::testing::WithParamInterface<ShotCase> {
 protected:
  FocusShots() : ScreenTest(GetParam().display_w, GetParam().display_h) {
    e().device().set_language(GetParam().lang);
    create_focus();
  }
  bool ko() const { return std::string_view(GetParam().lang) == "ko"; }
  /// Output pixels per screen unit.
  double scale() { return e().gfx().output_height() / H(); }
  Rgb at(double x, double y) {
    Gfx& g = e().gfx();
    const int px = std::clamp(static_cast<int>(std::floor(x * scale())), 0, g.output_width() - 1);
    const int py = std::clamp(static_cast<int>(std::floor(y * scale())), 0, g.output_height() - 1);
    return g.output_pixel(px, py);
  }
  void shot(const std::string& what) {
    const auto dir = std::filesystem::path(OK_BINARY_DIR) / "screens";
    std::filesystem::create_directories(dir);
    const std::string file = "focus_" + what + "_" + GetParam().lang + "_" +
                             std::to_string(GetParam().display_h) + ".png";
    EXPECT_TRUE(e().gfx().save_png(dir / file));
  }
  /// A lobby on a saved profile in the case's language.
  void enter_saved() {
    new_profile();
    gs().language = GetParam().lang;
    save_profile();
    new_run();
    e().start("rm_lobby");
    h.run(1);
    ASSERT_TRUE(e().dialogs().open().empty());
  }
  /// A fresh lobby: the nickname entry is open.
  void enter_fresh() {
    e().start("rm_lobby");
    h.run(1);
    ASSERT_EQ(e().dialogs().open().size(), 1u);
  }
  /// Gold pixels on the whole output.
  int ring_pixels() {
    Gfx& g = e().gfx();
    int n = 0;
    for (int y = 0; y < g.output_height(); ++y)
      for (int x = 0; x < g.output_width(); ++x) n += is_ring(g.output_pixel(x, y));
    return n;
  }
  /// Checks that the ring goes all round `r` and that no gold is inside the
  /// box or farther out than the ring and its glow.
  void expect_ring_round(const NavRect& r, double gap) {
    Gfx& g = e().gfx();
    const double s = scale();
    const double band = gap + kFocusRingWidth, reach = band + kFocusGlowWidth + 1.5;
    const double x1 = r.cx - r.w / 2, x2 = r.cx + r.w / 2, y1 = r.cy - r.h / 2, y2 = r.cy + r.h / 2;
    int inside = 0, beyond = 0;
    for (int py = 0; py < g.output_height(); ++py)
      for (int px = 0; px < g.output_width(); ++px) {
        if (!is_ring(g.output_pixel(px, py))) continue;
        const double x = (px + 0.5) / s, y = (py + 0.5) / s;
        if (inside_rounded(r, x, y)) ++inside;
        if (x < x1 - reach || x > x2 + reach || y < y1 - reach || y > y2 + reach) ++beyond;
      }
    EXPECT_EQ(inside, 0) << "gold over the control itself";
    EXPECT_EQ(beyond, 0) << "gold away from the focused control";
    // Solid and thick enough to read: across the middle of each side, and
    // along each corner's diagonal (no broken corners).
    const int want = std::max(2, static_cast<int>(std::floor(kFocusRingWidth * s)) - 1);
    auto solid_run = [&](double ox, double oy, double dx, double dy) {
      int best = 0, run = 0;
      for (double t = 0; t <= reach * 1.5; t += 1 / s) {
        if (is_ring(at(ox + dx * t, oy + dy * t)))
          best = std::max(best, ++run);
        else
          run = 0;
      }
      return best;
    };
    // From the 45-degree points of the control's own rounded corners.
    constexpr double kD = 0.70710678, kIn = kControlCorner * (1 - kD);
    struct Probe {
      const char* where;
      double ox, oy, dx, dy;
    };
    const Probe probes[] = {
        {"top", r.cx, y1, 0, -1},
        {"bottom", r.cx, y2, 0, 1},
        {"left", x1, r.cy, -1, 0},
        {"right", x2, r.cy, 1, 0},
        {"top-left", x1 + kIn, y1 + kIn, -kD, -kD},
        {"top-right", x2 - kIn, y1 + kIn, kD, -kD},
        {"bottom-left", x1 + kIn, y2 - kIn, -kD, kD},
        {"bottom-right", x2 - kIn, y2 - kIn, kD, kD},
    };
    for (const Probe& p : probes) EXPECT_GE(solid_run(p.ox, p.oy, p.dx, p.dy), want) << p.where;
  }
};

TEST_P(FocusShots, RingGoesRoundTheFocusedControlOnly) {
  enter_saved();
  SysFocus* f = focus();
  ASSERT_NE(f, nullptr);
  h.run_drawn();
  EXPECT_EQ(ring_pixels(), 0) << "no ring before any key";
  // Tab walks to ONLINE, then over the top bar's buttons.
  for (int tabs : {1, 3}) {
    SCOPED_TRACE(tabs);
    for (int i = 0; i < tabs; ++i) key(Key::Tab);
    h.run_drawn();
    ASSERT_FALSE(f->controls().empty());
    const NavRect r = f->controls()[static_cast<std::size_t>(f->index())];
    expect_ring_round(r, 3);
    if (tabs == 1) shot("lobby_ring");
  }
  // A touch hides it.
  tap(W() / 2, 10);
  h.run_drawn();
  EXPECT_EQ(ring_pixels(), 0);
}

TEST_P(FocusShots, RingShowsOnTheFirstFrameAfterADialogClosesUnderKeysOrPad) {
  struct Case {
    const char* how;
    Key close;   ///< the key that answers; None: a scripted answer
    bool touch;  ///< a touch on the dialog first
    bool pad;    ///< a gamepad connected (the on-screen keyboard shows)
    bool ring;
  };
  const Case cases[] = {
      {"Enter", Key::Enter, false, false, true},
      {"pad Start", Key::PadStart, false, true, true},
      {"touch, then answered", Key::None, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // A fresh save folder each time, so the nickname is asked.
    for (const auto& f : std::filesystem::directory_iterator(h.save_dir()))
      std::filesystem::remove_all(f.path());
    new_run();
    if (c.pad) {
      InputEvent p;
      p.kind = InputEvent::Kind::PadAdded;
      e().queue_input(p);
    }
    enter_fresh();
    if (c.touch) tap(W() / 2, H() / 2);
    InputEvent t;
    t.kind = InputEvent::Kind::Text;
    t.text = "Ace7";
    e().queue_input(t);
    h.run(1);
    if (c.close != Key::None) {
      h.key_down(c.close);
      h.run(1);
      h.key_up(c.close);
    } else {
      ASSERT_TRUE(e().dialogs().answer_text("Ace7"));
    }
    h.run(1);
    ASSERT_TRUE(e().dialogs().open().empty());
    ASSERT_EQ(gs().nick, "Ace7");
    h.run_drawn();
    if (!c.ring) {
      EXPECT_EQ(ring_pixels(), 0);
      continue;
    }
    SysFocus* f = focus();
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->controls().empty());
    expect_ring_round(f->controls()[static_cast<std::size_t>(f->index())], 3);
    if (c.pad) shot("after_dialog");
  }
}

TEST_P(FocusShots, OnScreenKeyboardHidesTheLobbyBelowIt) {
  InputEvent p;
  p.kind = InputEvent::Kind::PadAdded;
  e().queue_input(p);
  enter_fresh();
  // Right three times: the highlight on D, over the title.
  for (int i = 0; i < 3; ++i) key(Key::PadRight);
  h.run_drawn();
  shot("osk");
  const std::vector<OskKey> keys = osk_keys(static_cast<int>(W()), static_cast<int>(H()));
  // The title really lies under the grid, so the check means something.
  const Box title = lobby_box(LobbyControl::kModePanel);
  const NavRect& d = keys[3].r;
  ASSERT_TRUE(boxes_overlap(title.cx - title.w / 2, title.cy - title.h / 2, title.cx + title.w / 2,
                            title.cy + title.h / 2, d.cx - d.w / 2, d.cy - d.h / 2, d.cx + d.w / 2,
                            d.cy + d.h / 2));
  // Every letter key's face looks the same wherever it sits: sampled off
  // its label, each matches key B's at the same spot (C and E sit by the
  // ring round D and its glow).
  const double s = scale();
  // Where a key's label was drawn, a unit wider all round, relative to its centre.
  auto label_box = [&](std::size_t i) {
    const NavRect& k = keys[i].r;
    const std::string_view label = osk_label(keys[i], false, ko());
    DrawRecord best;
    double dist = 1e9;
    for (const DrawRecord& r : e().gfx().records())
      if (r.kind == DrawRecord::Kind::Text && r.name == label &&
          std::hypot((r.bx1 + r.bx2) / 2 - k.cx, (r.by1 + r.by2) / 2 - k.cy) < dist) {
        dist = std::hypot((r.bx1 + r.bx2) / 2 - k.cx, (r.by1 + r.by2) / 2 - k.cy);
        best = r;
      }
    EXPECT_LT(dist, k.h / 2) << "label of key " << i;
    return std::array<double, 4>{best.bx1 - k.cx - 1, best.by1 - k.cy - 1, best.bx2 - k.cx + 1,
                                 best.by2 - k.cy + 1};
  };
  auto off_label = [](const std::array<double, 4>& b, double dx, double dy) {
    return dx < b[0] || dx > b[2] || dy < b[1] || dy > b[3];
  };
  const std::array<double, 4> ref_label = label_box(1);
  int diff = 0, samples = 0;
  for (std::size_t i = 0; i + 2 < keys.size(); ++i) {
    if (i == 2 || i == 3 || i == 4 || keys[i].kind != OskKey::Kind::Char) continue;
    const NavRect& k = keys[i].r;
    const NavRect& ref = keys[1].r;
    const std::array<double, 4> own = label_box(i);
    for (double dy = -k.h / 2 + 3; dy <= k.h / 2 - 3; dy += 2 / s)
      for (double dx = -k.w / 2 + 3; dx <= k.w / 2 - 3; dx += 2 / s) {
        if (!off_label(own, dx, dy) || !off_label(ref_label, dx, dy)) continue;
        const Rgb a = at(k.cx + dx, k.cy + dy), b = at(ref.cx + dx, ref.cy + dy);
        ++samples;
        if (std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2) {
          if (diff < 5)
            ADD_FAILURE() << "key " << i << " at " << dx << "," << dy << ": " << int(a.r) << " "
                          << int(a.g) << " " << int(a.b) << " vs " << int(b.r) << " " << int(b.g)
                          << " " << int(b.b);
          ++diff;
        }
      }
  }
  EXPECT_GT(samples, 1000);
  EXPECT_EQ(diff, 0) << "of " << samples << " samples of key faces";
  // The gaps between the keys from E on, under the title too, are the
  // panel's one colour.
  const Rgb gap0 = at((keys[5].r.cx + keys[6].r.cx) / 2, keys[5].r.cy);
  int off_gaps = 0, gap_samples = 0;
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t col = 4; col < 9; ++col) {
      const NavRect& a = keys[row * 10 + col].r;
      const NavRect& b = keys[row * 10 + col + 1].r;
      for (double dy = -a.h / 2; dy <= a.h / 2; dy += 1 / s) {
        const Rgb c = at((a.cx + b.cx) / 2, a.cy + dy);
        ++gap_samples;
        off_gaps +=
            std::abs(c.r - gap0.r) > 2 || std::abs(c.g - gap0.g) > 2 || std::abs(c.b - gap0.b) > 2;
      }
    }
  EXPECT_EQ(off_gaps, 0) << "of " << gap_samples << " samples of the gaps";
  // The ring round D only.
  expect_ring_round(d, 0.5);
  // In Korean the keyboard's own keys say so.
  EXPECT_TRUE(text_drawn(ko() ? "지우기" : "DELETE"));
}

INSTANTIATE_TEST_SUITE_P(Screens, FocusShots,
                         ::testing::Values(ShotCase{"en", 1280, 720}, ShotCase{"ko", 1280, 720},
                                           ShotCase{"en", 1920, 1080}, ShotCase{"ko", 1920, 1080}),
                         [](const auto& info) {
                           return std::string(info.param.lang) + "_" +
                                  std::to_string(info.param.display_h);
                         });

}  // namespace
}  // namespace ok::test
