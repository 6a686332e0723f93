// The options screen: every control changes its option and the change
// survives a reload of "option.dat", the camera slider's ends and rounding,
// the keep and reset questions, pages, both languages, the layout on narrow
// and wide screens, and screenshots to look at.
#include <cmath>
#include <filesystem>

#include "platform/files.h"
#include "shell/option_layout.h"
#include "shell/screen_fixture.h"
#include "shell/sys_option.h"
#include "state/hooks.h"
#include "ui/lobby_layout.h"

namespace ok::test {
namespace {

class OptionTest : public ScreenTest {
 protected:
  using ScreenTest::ScreenTest;
  ~OptionTest() override { set_options_applier(nullptr); }
  /// A saved profile, so that the lobby the screen returns to asks nothing.
  void SetUp() override {
    new_profile();
    save_profile();
    new_run();
  }

  void open() {
    // A later visit comes the way the game comes: by a room change.
    if (e().room().empty())
      e().start("rm_option");
    else
      e().goto_room("rm_option");
    h.run(1);
    ASSERT_NE(e().first<SysOption>(), nullptr);
  }
  SysOption& scr() {
    SysOption* s = e().first<SysOption>();
    EXPECT_NE(s, nullptr);
    return *s;
  }
  Box bar(OptionId id) { return option_bar(option_row(id), option_columns(W())); }
  /// Press at (x0, y), slide to x1 and release there, a frame each.
  void slide(double x0, double y, double x1) {
    h.touch_down(0, x0, y);
    h.run(1);
    h.touch_move(0, x1, y);
    h.run(1);
    h.touch_up(0, x1, y);
    h.run(1);
  }
  void slide(OptionId id, double x1) { slide(bar(id).cx, bar(id).cy, x1); }
  void to_page(int p) {
    if (scr().page != p) key(p == 2 ? Key::Right : Key::Left);
    ASSERT_EQ(scr().page, p);
  }
  /// Back, then yes to the keep question.
  void leave_keeping() {
    key(Key::Backspace);
    ASSERT_EQ(open_dialogs(), std::vector<std::string>{std::string(kOptionTexts.keep_question.en)});
    ASSERT_TRUE(e().dialogs().answer_question(true));
    h.run(2);
    ASSERT_EQ(e().room(), "rm_lobby");
  }
  static std::vector<std::uint8_t> option_file() { return files::read(kOptionFile).value(); }
  /// The record of a new run, with its options read back from the file.
  void reload() {
    new_run();
    ASSERT_EQ(option_load(), SaveResult::kOk);
  }
  /// x of the camera knob for a divisor v.
  double camera_x(double v) {
    const Box b = bar(OptionId::kCamera);
    return b.cx - b.w / 2 + kKnobInset + (b.w - 2 * kKnobInset) * (40 - v) / 35;
  }
  int questions_asked() { return static_cast<int>(e().dialogs().shown().size()); }
};

TEST_F(OptionTest, EveryOptionChangedOnTheScreenSurvivesAReload) {
  open();
  slide(OptionId::kBgm, 230);
  slide(OptionId::kSfx, 620);
  slide(OptionId::kHand, 220);
  tap(700, 202.5);  // controller, right half
  slide(OptionId::kAa, 475);
  slide(OptionId::kMinimap, 216);
  slide(OptionId::kUiStyle, 600);
  to_page(2);
  slide(OptionId::kNameTag, 200);
  slide(OptionId::kNavi, 610);
  slide(OptionId::kCamera, 250);  // 40 - 35 * 27 / 104 = 30.91
  slide(675, 190, 730);           // GV-Range on
  EXPECT_NEAR(gs().cmspd, 40 - 35.0 * 27 / 104, 1e-9);
  leave_keeping();

  EXPECT_EQ(option_file(), (std::vector<std::uint8_t>{0, 0, 0, 1, 5, 0, 0, 0, 0, 30, 1}));
  reload();
  const GameState& g = gs();
  EXPECT_EQ(g.bgmvol, 0);
  EXPECT_EQ(g.sfxvol, 0);
  EXPECT_EQ(g.mainhnd, 0);
  EXPECT_EQ(g.ctrler, 1);
  EXPECT_DOUBLE_EQ(g.aa, 0.5);
  EXPECT_EQ(g.mmvs, 0);
  EXPECT_EQ(g.UIstyle, 0);
  EXPECT_EQ(g.nmtag, 0);
  EXPECT_EQ(g.navi, 0);
  EXPECT_DOUBLE_EQ(g.cmspd, 30);
  EXPECT_EQ(g.gvran, 1);
}

TEST_F(OptionTest, SwitchesTakeTheSideOfTheReleaseWhereverItHappens) {
  const OptionId switches[] = {OptionId::kBgm,     OptionId::kSfx,     OptionId::kHand,
                               OptionId::kMinimap, OptionId::kUiStyle, OptionId::kNameTag,
                               OptionId::kNavi,    OptionId::kGvRange};
  open();
  for (const OptionId id : switches) {
    const OptionRow& row = option_row(id);
    SCOPED_TRACE(std::string(row.label.en));
    to_page(row.page);
    const Box b = bar(id);
    const double left = b.cx - b.w / 2, right = b.cx + b.w / 2;
    auto value = [&] { return option_value(gs(), row); };
    struct Case {
      double press_x, press_y, release_x;
      double expect;
    };
    const Case cases[] = {
        {b.cx, b.cy, b.cx - 0.5, 0},                                  // just left of the centre
        {b.cx, b.cy, b.cx, 1},                                        // on the centre
        {left - kGrabMargin, b.cy - b.h / 2 - kGrabMargin, left, 0},  // grab area's corner
        {right, b.cy, -40, 0},                                        // released off the left side
        {left, b.cy + b.h / 2 + kGrabMargin, W() + 40, 1},            // off the right side
    };
    for (const Case& c : cases) {
      slide(c.press_x, c.press_y, c.release_x);
      EXPECT_EQ(value(), c.expect) << "release at " << c.release_x;
    }
    // A press just outside the grab area leaves the switch alone.
    slide(left - kGrabMargin - 1, b.cy, left);
    EXPECT_EQ(value(), 1);
    slide(b.cx, b.cy - b.h / 2 - kGrabMargin - 1, left);
    EXPECT_EQ(value(), 1);
  }
}

TEST_F(OptionTest, AKnobFollowsTheTouchWhileHeldAndRestsByItsValue) {
  open();
  const Box b = bar(OptionId::kBgm);
  h.touch_down(0, b.cx, b.cy);
  h.run(1);
  h.touch_move(0, b.cx + 30, b.cy);
  h.run(1);
  auto knob_at = [&](double y) {
    for (const DrawRecord& r : drawn(DrawRecord::Kind::Sprite, "spr_circle32"))
      if (std::fabs(r.y - y) < 0.01) return r.x;
    ADD_FAILURE() << "no knob at y " << y;
    return -1.0;
  };
  EXPECT_DOUBLE_EQ(knob_at(90), 305);
  h.touch_move(0, 600, b.cy);  // beyond the bar: held at its right stop
  h.run(1);
  EXPECT_DOUBLE_EQ(knob_at(90), 327);
  h.touch_up(0, 200, b.cy);
  h.run(1);
  EXPECT_EQ(gs().bgmvol, 0);
  EXPECT_DOUBLE_EQ(knob_at(90), 223);   // 215 + 8 + 104 x 0
  EXPECT_DOUBLE_EQ(knob_at(390), 327);  // Minimap at 1
}

TEST_F(OptionTest, ControllerActsOnThePressAndItsDividerOnNeither) {
  open();
  struct Case {
    double x, y;
    int expect;
  };
  gs().ctrler = 1;
  const Case cases[] = {
      {580, 157.5, 0}, {675, 202.5, 0},  // divider: unchanged
      {770, 247.5, 1}, {675, 202.5, 1},  //
      {674, 202.5, 0}, {676, 202.5, 1},  //
      {579, 202.5, 1}, {771, 202.5, 1},  // outside
      {580, 248, 1},   {600, 157, 1},    //
  };
  for (const Case& c : cases) {
    h.touch_down(0, c.x, c.y);
    h.run(1);
    EXPECT_EQ(gs().ctrler, c.expect) << c.x << ", " << c.y;  // before any release
    h.touch_up(0, c.x, c.y);
    h.run(1);
  }
}

TEST_F(OptionTest, GraphicBarHasThreePositions) {
  open();
  struct Case {
    double release_x;
    double expect;
  };
  const Case cases[] = {
      {100, 0},      {215, 0},   {388.3, 0},   {215 + 520.0 / 3, 0.5},
      {388.34, 0.5}, {475, 0.5}, {561.6, 0.5}, {215 + 1040.0 / 3, 0.5},
      {561.7, 1},    {735, 1},   {900, 1},
  };
  for (const Case& c : cases) {
    slide(475, 290, c.release_x);
    EXPECT_DOUBLE_EQ(gs().aa, c.expect) << c.release_x;
  }
  // The grab area is the bar enlarged by 20: from 195 to 755, 258.5 to 321.5.
  slide(195, 258.5, 220);
  EXPECT_DOUBLE_EQ(gs().aa, 0);
  slide(755, 321.5, 740);
  EXPECT_DOUBLE_EQ(gs().aa, 1);
  slide(194, 290, 475);
  slide(475, 322, 475);
  EXPECT_DOUBLE_EQ(gs().aa, 1);
  // Resting knob at 223 + 504 x aa.
  slide(475, 290, 475);
  h.run(1);
  bool found = false;
  for (const DrawRecord& r : drawn(DrawRecord::Kind::Sprite, "spr_circle32"))
    if (std::fabs(r.y - 290) < 0.01) found = std::fabs(r.x - 475) < 1e-9;
  EXPECT_TRUE(found);
}

TEST_F(OptionTest, CameraSliderEndsShowTheirValueAndAreSaved) {
  struct Case {
    double to_x;
    double cmspd;
    const char* shown;
  };
  // Far right is fast (5, shown as 40); far left slow (40, shown as 5).
  const Case cases[] = {{400, 5, "40"}, {327, 5, "40"}, {100, 40, "5"}, {223, 40, "5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to_x);
    new_run();
    gs().cmspd = 20;
    open();
    to_page(2);
    h.touch_down(0, 275, 190);
    h.run(1);
    h.touch_move(0, c.to_x, 190);
    h.run(1);
    EXPECT_EQ(gs().cmspd, c.cmspd);  // exact at the stops
    ASSERT_TRUE(text_drawn(c.shown));
    for (const DrawRecord& r : drawn(DrawRecord::Kind::Text, c.shown)) {
      EXPECT_DOUBLE_EQ(r.x, c.cmspd == 5 ? 327 : 223);
      EXPECT_DOUBLE_EQ(r.y, 162);
    }
    h.touch_up(0, c.to_x, 190);
    h.run(1);
    EXPECT_FALSE(text_drawn(c.shown));  // the live value goes with the touch
    EXPECT_EQ(gs().cmspd, c.cmspd);
    leave_keeping();
    EXPECT_EQ(option_file()[9], c.cmspd);
  }
}

TEST_F(OptionTest, CameraIsKeptRoundedDown) {
  // Every whole divisor the slider can reach is saved as itself, though the
  // knob position that gives it may land a hair below it.
  for (int v = 5; v <= 40; ++v) {
    SCOPED_TRACE(v);
    new_run();
    gs().cmspd = v == 20 ? 21 : 20;
    open();
    to_page(2);
    slide(275, 190, camera_x(v));
    leave_keeping();
    EXPECT_EQ(option_file()[9], v);
    EXPECT_EQ(gs().cmspd, v);
  }
  // Fractions go down, halves too: 21.5 is kept as 21.
  const double fractions[][2] = {{25.5, 25}, {21.5, 21}, {6.9, 6}, {39.99, 39}};
  for (const auto& f : fractions) {
    SCOPED_TRACE(f[0]);
    new_run();
    open();
    to_page(2);
    slide(275, 190, camera_x(f[0]));
    EXPECT_NEAR(gs().cmspd, f[0], 1e-9);
    leave_keeping();
    EXPECT_EQ(option_file()[9], f[1]);
    reload();
    EXPECT_EQ(gs().cmspd, f[1]);
  }
}

TEST_F(OptionTest, CameraFractionOfItsEntryValueLeavesWithoutAQuestion) {
  open();
  to_page(2);
  slide(275, 190, camera_x(20.7));
  EXPECT_NEAR(gs().cmspd, 20.7, 1e-9);
  key(Key::Backspace);
  h.run(1);
  EXPECT_EQ(e().room(), "rm_lobby");
  EXPECT_EQ(questions_asked(), 0);
  // The record keeps what a saved file would hold.
  EXPECT_EQ(gs().cmspd, 20);
}

TEST_F(OptionTest, BackAsksOnlyWhenSomethingChangedAndNoRestores) {
  open();
  key(Key::Backspace);
  h.run(1);
  EXPECT_EQ(e().room(), "rm_lobby");
  EXPECT_EQ(questions_asked(), 0);
  const std::vector<std::uint8_t> defaults{1, 1, 1, 0, 10, 1, 1, 1, 1, 20, 0};
  EXPECT_EQ(option_file(), defaults);  // written by the lobby's load, not by a change

  new_run();
  open();
  slide(OptionId::kBgm, 200);
  tap(600, 202.5);
  gs().ctrler = 1;
  EXPECT_EQ(gs().bgmvol, 0);
  key(Key::Backspace);
  ASSERT_EQ(open_dialogs(), std::vector<std::string>{std::string(kOptionTexts.keep_question.en)});
  // Nothing on the screen reacts while the question is open.
  slide(OptionId::kSfx, 600);
  ASSERT_TRUE(e().dialogs().answer_question(false));
  h.run(1);
  EXPECT_EQ(e().room(), "rm_option");
  EXPECT_EQ(gs().bgmvol, 1);
  EXPECT_EQ(gs().ctrler, 0);
  EXPECT_EQ(gs().sfxvol, 1);
  EXPECT_EQ(option_file(), defaults);
  // A further Back leaves at once.
  key(Key::Backspace);
  h.run(1);
  EXPECT_EQ(e().room(), "rm_lobby");
  EXPECT_EQ(questions_asked(), 1);
}

TEST_F(OptionTest, ChangingBackToTheEntryValueCountsAsUnchanged) {
  open();
  slide(OptionId::kAa, 300);
  slide(OptionId::kAa, 730);
  slide(OptionId::kBgm, 200);
  slide(OptionId::kBgm, 330);
  key(Key::Backspace);
  h.run(1);
  EXPECT_EQ(e().room(), "rm_lobby");
  EXPECT_EQ(questions_asked(), 0);
}

TEST_F(OptionTest, ResetAsksThenRestoresAndSavesTheDefaults) {
  GameState& g = gs();
  g.bgmvol = 0, g.sfxvol = 0, g.mainhnd = 0, g.ctrler = 1, g.aa = 0, g.mmvs = 0, g.UIstyle = 0;
  g.nmtag = 0, g.navi = 0, g.cmspd = 33, g.gvran = 1;
  ASSERT_EQ(option_save(), SaveResult::kOk);
  const auto before = option_file();
  open();
  const Box r = reset_button(W(), H());
  tap(r.cx, r.cy);  // page 1 has no reset button
  EXPECT_TRUE(open_dialogs().empty());
  to_page(2);
  tap(r.cx - r.w / 2, r.cy + r.h / 2);
  ASSERT_EQ(open_dialogs(), std::vector<std::string>{std::string(kOptionTexts.reset_question.en)});
  ASSERT_TRUE(e().dialogs().answer_question(false));
  h.run(1);
  EXPECT_EQ(g.bgmvol, 0);
  EXPECT_EQ(g.cmspd, 33);
  EXPECT_EQ(option_file(), before);

  tap(r.cx, r.cy);
  ASSERT_TRUE(e().dialogs().answer_question(true));
  h.run(1);
  EXPECT_EQ(capture_options(g), default_options());
  EXPECT_EQ(option_file(), (std::vector<std::uint8_t>{1, 1, 1, 0, 10, 1, 1, 1, 1, 20, 0}));
  // The defaults are now the entry values: Back leaves without a question.
  const int asked = questions_asked();
  key(Key::Backspace);
  h.run(1);
  EXPECT_EQ(e().room(), "rm_lobby");
  EXPECT_EQ(questions_asked(), asked);
  reload();
  EXPECT_EQ(capture_options(gs()), default_options());
}

TEST_F(OptionTest, MusicAndSmoothingAreAppliedOnlyWhenSaved) {
  std::vector<int> applied;  // bgmvol at each apply
  set_options_applier([&](const GameState& s) { applied.push_back(s.bgmvol); });
  open();
  slide(OptionId::kBgm, 200);
  slide(OptionId::kAa, 200);
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(gs().bgmvol, 0);  // live in the record
  key(Key::Backspace);
  ASSERT_TRUE(e().dialogs().answer_question(true));
  h.run(1);
  ASSERT_FALSE(applied.empty());
  EXPECT_EQ(applied.front(), 0);
}

TEST_F(OptionTest, PagesTurnByArrowsAndKeys) {
  open();
  auto arrow_tints = [&] {
    std::vector<Rgb> out;
    for (const DrawRecord& r : drawn(DrawRecord::Kind::Sprite, "spr_move")) out.push_back(r.color);
    return out;
  };
  EXPECT_EQ(arrow_tints(), (std::vector<Rgb>{kGrey, kWhite}));
  EXPECT_FALSE(text_drawn("RESET"));
  tap(W() / 2 - 75, 30);  // no page 0
  EXPECT_EQ(scr().page, 1);
  key(Key::Left);
  EXPECT_EQ(scr().page, 1);
  // A drag that ends on the arrow only ends the drag.
  slide(OptionId::kBgm, W() / 2 + 75);
  EXPECT_EQ(scr().page, 1);
  EXPECT_EQ(gs().bgmvol, 1);
  tap(W() / 2 + 100, 55);
  EXPECT_EQ(scr().page, 2);
  EXPECT_EQ(arrow_tints(), (std::vector<Rgb>{kWhite, kGrey}));
  EXPECT_TRUE(text_drawn("RESET"));
  EXPECT_FALSE(text_drawn("BGM"));
  // BGM's place is Name Tag's on page 2.
  slide(275, 90, 200);
  EXPECT_EQ(gs().nmtag, 0);
  EXPECT_EQ(gs().bgmvol, 1);
  key(Key::Right);
  EXPECT_EQ(scr().page, 2);
  tap(W() / 2 - 50, 5);
  EXPECT_EQ(scr().page, 1);
  key(Key::Right);
  EXPECT_EQ(scr().page, 2);
  key(Key::Left);
  EXPECT_EQ(scr().page, 1);
}

TEST_F(OptionTest, KoreanProfileGetsKoreanTextsAndQuestions) {
  gs().language = "ko";
  open();
  EXPECT_TRUE(text_drawn("옵션"));
  EXPECT_TRUE(text_drawn("배경음"));
  EXPECT_TRUE(text_drawn("중간"));
  for (const DrawRecord& r : drawn(DrawRecord::Kind::Text, "배경음")) EXPECT_EQ(r.color, kWhite);
  EXPECT_EQ(e().gfx().font(), FontId::Korean);
  slide(OptionId::kBgm, 200);
  key(Key::Backspace);
  ASSERT_EQ(e().dialogs().open().size(), 1u);
  EXPECT_EQ(e().dialogs().open().front().text, kOptionTexts.keep_question.ko);
  EXPECT_TRUE(e().dialogs().open().front().korean);
  ASSERT_TRUE(e().dialogs().answer_question(false));
  h.run(1);
  to_page(2);
  EXPECT_TRUE(text_drawn("초기화"));
  const Box r = reset_button(W(), H());
  tap(r.cx, r.cy);
  ASSERT_EQ(e().dialogs().open().size(), 1u);
  EXPECT_EQ(e().dialogs().open().front().text, kOptionTexts.reset_question.ko);
}

TEST_F(OptionTest, TheLobbyOpensTheScreenAndBackReturnsToIt) {
  e().start("rm_lobby");
  h.run(1);
  const Box b = lobby_box(LobbyControl::kOptions);
  tap(b.cx, b.cy);
  h.run(1);
  ASSERT_EQ(e().room(), "rm_option");
  slide(OptionId::kSfx, 600);
  leave_keeping();
  EXPECT_EQ(gs().sfxvol, 0);
  EXPECT_EQ(option_file()[1], 0);
}

// --- layout on the three widths ---

struct Display {
  int w, h;
  const char* tag;
};
const Display kDisplays[] = {{1920, 1080, "800"}, {2048, 1536, "600"}, {2400, 1080, "1000"}};

class OptionLayoutTest : public OptionTest, public ::testing::WithParamInterface<Display> {
 protected:
  OptionLayoutTest() : OptionTest(GetParam().w, GetParam().h) {}
};

TEST_P(OptionLayoutTest, EverythingFitsAndNothingOverlaps) {
  for (const char* lang : {"en", "ko"}) {
    SCOPED_TRACE(lang);
    gs().language = lang;
    gs().money = kMoneyMax;
    gs().smoney = kSmoneyMax;
    open();
    Gfx& g = e().gfx();
    for (int page = 1; page <= 2; ++page) {
      to_page(page);
      h.run(1);
      g.set_font(text_font());
      // The currency line ends before the left page arrow, even with the largest balances.
      for (const DrawRecord& r : drawn(DrawRecord::Kind::Text, currency_line()))
        EXPECT_LT(r.x + g.text_width(r.name, r.xscale), W() / 2 - 75 - 0.75 * 25);
      EXPECT_TRUE(text_drawn(currency_line()));
      // Centred captions inside the visible area.
      for (const DrawRecord& r : drawn(DrawRecord::Kind::Text)) {
        if (r.xscale != kCaptionScale || r.name == currency_line()) continue;
        SCOPED_TRACE(r.name);
        const double half = g.text_width(r.name, r.xscale) / 2;
        EXPECT_GE(r.x - half, 0);
        EXPECT_LE(r.x + half, W());
      }
      // Labels end before their bar; bars and boxes stay on the screen.
      const OptionColumns c = option_columns(W());
      for (const OptionRow& row : kOptionRows) {
        if (row.page != page) continue;
        SCOPED_TRACE(std::string(row.label.en));
        const Box b = option_bar(row, c);
        EXPECT_GE(b.cx - b.w / 2 - kGrabMargin, 0);
        EXPECT_LE(b.cx + b.w / 2, W() - 4);
        bool label_seen = false;
        for (const DrawRecord& r : drawn(DrawRecord::Kind::Text, tr(row.label))) {
          label_seen = true;
          g.set_font(text_font());
          EXPECT_GE(r.x, 0);
          // The knob at the left stop reaches 8 beyond the bar.
          EXPECT_LE(r.x + g.text_width(r.name, r.xscale), b.cx - b.w / 2 - 8 - 2);
        }
        EXPECT_TRUE(label_seen);
      }
      // Left and right bars of one row keep the right column's label clear.
      EXPECT_GT(c.right_cx - c.label_dx, c.left_cx + kSwitchW / 2 + kGrabMargin);
    }
    new_run();
  }
}

TEST_P(OptionLayoutTest, FromEightHundredUpTheLayoutIsTheDesignOne) {
  const OptionColumns c = option_columns(W());
  if (W() < 800) {
    EXPECT_LT(c.right_cx + kCtrlerW / 2, W());
    return;
  }
  EXPECT_DOUBLE_EQ(c.left_cx, 275);
  EXPECT_DOUBLE_EQ(c.right_cx, 675);
  EXPECT_DOUBLE_EQ(option_label_x(option_row(OptionId::kBgm), c), 65);
  EXPECT_DOUBLE_EQ(option_label_x(option_row(OptionId::kSfx), c), 465);
  EXPECT_DOUBLE_EQ(option_label_x(option_row(OptionId::kAa), c), 65);
  const Box aa = option_bar(option_row(OptionId::kAa), c);
  EXPECT_DOUBLE_EQ(aa.cx, 475);
  EXPECT_DOUBLE_EQ(aa.w, 520);
  const Box box = option_bar(option_row(OptionId::kCtrler), c);
  EXPECT_DOUBLE_EQ(box.cy, 202.5);
  const Box r = reset_button(W(), H());
  EXPECT_DOUBLE_EQ(r.cx, W() / 2);
  EXPECT_DOUBLE_EQ(r.cy, 401);
}

TEST_P(OptionLayoutTest, ControlsWorkAtThisWidth) {
  open();
  slide(OptionId::kSfx, bar(OptionId::kSfx).cx - 40);
  EXPECT_EQ(gs().sfxvol, 0);
  const Box box = bar(OptionId::kCtrler);
  tap(box.cx + 40, box.cy);
  EXPECT_EQ(gs().ctrler, 1);
  const Box aa = bar(OptionId::kAa);
  slide(aa.cx, aa.cy, aa.cx);
  EXPECT_DOUBLE_EQ(gs().aa, 0.5);
  tap(W() / 2 + 75, 30);
  ASSERT_EQ(scr().page, 2);
  slide(OptionId::kCamera, 10000);
  EXPECT_EQ(gs().cmspd, 5);
  slide(OptionId::kGvRange, W());
  EXPECT_EQ(gs().gvran, 1);
  leave_keeping();
  reload();
  EXPECT_EQ(gs().sfxvol, 0);
  EXPECT_EQ(gs().ctrler, 1);
  EXPECT_EQ(gs().cmspd, 5);
  EXPECT_EQ(gs().gvran, 1);
}

TEST_P(OptionLayoutTest, Screenshots) {
  const auto dir = std::filesystem::path(OK_BINARY_DIR) / "screens";
  std::filesystem::create_directories(dir);
  for (const char* lang : {"en", "ko"}) {
    new_run();
    gs().language = lang;
    gs().money = 1234567;
    gs().smoney = 4321;
    gs().aa = 0.5;
    gs().mainhnd = 0;
    open();
    h.run_drawn();
    const std::string tail = std::string(lang) + "_" + GetParam().tag + ".png";
    EXPECT_TRUE(e().gfx().save_png(dir / ("option_p1_" + tail)));
    to_page(2);
    // The camera knob held halfway, with its live value above it.
    h.touch_down(0, bar(OptionId::kCamera).cx, bar(OptionId::kCamera).cy);
    h.run(1);
    h.run_drawn();
    EXPECT_TRUE(e().gfx().save_png(dir / ("option_p2_" + tail)));
    h.touch_up(0, bar(OptionId::kCamera).cx, bar(OptionId::kCamera).cy);
    h.run(1);
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, OptionLayoutTest, ::testing::ValuesIn(kDisplays),
                         [](const ::testing::TestParamInfo<Display>& i) {
                           return std::string("W") + i.param.tag;
                         });

}  // namespace
}  // namespace ok::test
