// The planet screen: the planet and level it opens on, browsing, the lock
// veil and marks, the two lock messages, VS with the pitch and ball of each
// opponent, and the tutorial's hooks.
#include "campaign/planet_select.h"

#include <array>

#include "shell/screen_fixture.h"

namespace ok::test {
namespace {

// Opens the planet screen on a prepared profile and reads back what a frame drew. A test fills in
// gs() first, then calls enter(), since the screen picks its planet and level when it opens; taps
// and keys after that move the selection.
class PlanetTest : public ScreenTest {
 protected:
  explicit PlanetTest(int display_w = 1920, int display_h = 1080)
      : ScreenTest(display_w, display_h) {}
  // Works for the first room of a run; once the engine is in a room, the tests use goto_room
  // instead.
  void enter(int diff = 0) {
    gs().system = 1;
    gs().diff = diff;
    plr(gs());
    e().start("rm_planet");
    h.run(1);
  }
  void tap_box(const Box& b) { tap(b.cx, b.cy); }
  // Frame 10 is the lock mark and frame 5 the cleared mark of a level.
  int marks(int frame) {
    int n = 0;
    for (const DrawRecord& r : drawn(DrawRecord::Kind::Sprite, "spr_icon50"))
      if (r.frame == frame) ++n;
    return n;
  }
  bool veiled() { return !drawn(DrawRecord::Kind::Sprite, "spr_lock").empty(); }
  /// Levels 1 and 2 of every stage cleared on EASY: all ten stages open through.
  static void clear_easy_stages() {
    // lvlck holds the highest open level, so 3 means that 1 and 2 are cleared; 4 stands for all
    // three.
    for (int p = 0; p < kStages; ++p) gs().lvlck[0][p] = 3;
  }
};

TEST_F(PlanetTest, NewProfileShowsEarthThenMoonLocked) {
  new_profile();
  enter();
  EXPECT_EQ(gs().planet, 0);
  EXPECT_EQ(gs().lv, 1);
  EXPECT_FALSE(veiled());
  EXPECT_TRUE(text_drawn("EARTH"));
  EXPECT_EQ(text_colour("VS"), kRed);
  EXPECT_EQ(text_colour("1"), kRed);
  EXPECT_EQ(marks(10), 2);  // levels 2 and 3 locked
  EXPECT_EQ(marks(5), 0);

  // A locked planet can still be looked at; it shows the veil and grey buttons instead of being
  // skipped.
  tap_box(SysPlanet::right_box());
  EXPECT_EQ(gs().planet, 1);
  EXPECT_EQ(gs().lv, 1);
  EXPECT_TRUE(text_drawn("MOON"));
  EXPECT_TRUE(veiled());
  EXPECT_EQ(text_colour("1"), kGrey);  // selected, but not selectable
  EXPECT_EQ(text_colour("VS"), kGrey);
  EXPECT_EQ(marks(10), 3);

  tap_box(SysPlanet::vs_box());
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{std::string(kPlanetTexts.planet_locked.en)});
  EXPECT_EQ(e().room(), "rm_planet");
  EXPECT_EQ(gs().tuto, kTutoDone);
}

TEST_F(PlanetTest, ArrowsAndKeysStopAtTheEndsOfTheSystem) {
  new_profile();
  enter();
  tap_box(SysPlanet::left_box());
  EXPECT_EQ(gs().planet, 0);
  // Presses beyond the last planet must leave the selection there, not wrap round.
  for (int i = 0; i < 14; ++i) key(Key::Right);
  EXPECT_EQ(gs().planet, kSolarLastPlanet);
  h.run(1);
  // Grey at the end of the range (the right arrow is the mirrored one).
  for (const DrawRecord& r : drawn(DrawRecord::Kind::Sprite, "spr_move"))
    EXPECT_EQ(r.color, r.xscale < 0 ? kGrey : kWhite);
  key(Key::Left);
  EXPECT_EQ(gs().planet, kSolarLastPlanet - 1);
}

TEST_F(PlanetTest, OpensOnPlutoOnceTheTenStagesAreOpenThrough) {
  new_profile();
  clear_easy_stages();
  enter();
  EXPECT_EQ(gs().plnlck[0], kPlanetKinds);
  EXPECT_EQ(gs().planet, kSolarLastPlanet);
  EXPECT_EQ(gs().lv, 1);
  EXPECT_TRUE(text_drawn("PLUTO"));
  // HARD is a career of its own.
  new_run();
  new_profile();
  clear_easy_stages();
  gs().system = 1;
  // clear_easy_stages fills row 0 of lvlck alone, so with diff 1 the screen opens on the first
  // planet.
  gs().diff = 1;
  plr(gs());
  e().goto_room("rm_planet");
  h.run(2);
  EXPECT_EQ(gs().planet, 0);
}

TEST_F(PlanetTest, BrowsingSelectsTheHighestOpenLevelWithItsClearedMarks) {
  new_profile();
  // Stage 0 has all three levels cleared, stage 1 two and stage 2 one. A lock of 4 still selects
  // level 3, the last there is.
  gs().lvlck[0][0] = 4;
  gs().lvlck[0][1] = 3;
  gs().lvlck[0][2] = 2;
  enter();
  ASSERT_EQ(gs().plnlck[0], 2);
  EXPECT_EQ(gs().planet, 2);
  EXPECT_EQ(gs().lv, 2);
  EXPECT_EQ(marks(5), 1);
  struct Case {
    int planet, lv, cleared, locked;
  };
  // The order matters: each case is one press of Left from the planet before it.
  const Case cases[] = {{1, 3, 2, 0}, {0, 3, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planet);
    key(Key::Left);
    EXPECT_EQ(gs().planet, c.planet);
    EXPECT_EQ(gs().lv, c.lv);
    EXPECT_EQ(marks(5), c.cleared);
    EXPECT_EQ(marks(10), c.locked);
    EXPECT_EQ(text_colour(std::to_string(c.lv)), kRed);
  }
}

TEST_F(PlanetTest, LevelButtonsFollowTheLevelLock) {
  new_profile();
  gs().lvlck[0][0] = 2;
  enter();
  ASSERT_EQ(gs().lv, 2);
  tap_box(SysPlanet::level_box(1));
  EXPECT_EQ(gs().lv, 1);
  tap_box(SysPlanet::level_box(3));
  EXPECT_EQ(gs().lv, 1);
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{std::string(kPlanetTexts.level_locked.en)});
  // The message goes first, so that the next tap is for the level button and the final check finds
  // no dialog.
  e().dialogs().dismiss_message();
  h.run(1);
  tap_box(SysPlanet::level_box(2));
  EXPECT_EQ(gs().lv, 2);
  EXPECT_TRUE(e().dialogs().open().empty());
}

TEST_F(PlanetTest, LockedPlanetKeepsItsLevelsButVsRefuses) {
  new_profile();
  gs().lvlck[0][3] = 3;  // a gap in the chain, as the developer key leaves it
  enter();
  // Stage 0 is not cleared, so the chain of open planets ends there although stage 3 has levels
  // open.
  ASSERT_EQ(gs().planet, 0);
  for (int i = 0; i < 3; ++i) key(Key::Right);
  ASSERT_EQ(gs().planet, 3);
  EXPECT_EQ(gs().lv, 3);
  tap_box(SysPlanet::level_box(2));
  EXPECT_EQ(gs().lv, 2);
  // On this locked planet level 1 is refused while level 2 was taken: lv stays 2 and the level
  // message opens, not the planet one.
  tap_box(SysPlanet::level_box(1));
  EXPECT_EQ(gs().lv, 2);
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{std::string(kPlanetTexts.level_locked.en)});
  e().dialogs().dismiss_message();
  h.run(1);
  tap_box(SysPlanet::vs_box());
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{std::string(kPlanetTexts.planet_locked.en)});
  EXPECT_EQ(e().room(), "rm_planet");
}

TEST_F(PlanetTest, EveryOpponentHasItsPitchAndBall) {
  // matchup is asked directly, without opening the screen; only the sun differs from pitch 0 and
  // ball 0.
  for (int p = 0; p <= kSolarLastPlanet; ++p) {
    SCOPED_TRACE(p);
    const Matchup m = matchup(1, p);
    EXPECT_EQ(m.pitch, p == kSun ? 1 : 0);
    EXPECT_EQ(m.ball, p == kSun ? 1 : 0);
  }
}

TEST_F(PlanetTest, VsLoadsThePitchAndEntersTheMatch) {
  struct Case {
    int planet, pitch, ball;
    const char* map;
  };
  // Runs from the far end towards planet 0, because the loop below presses only Left; the sun has
  // to come first.
  const Case cases[] = {{kSun, 1, 1, "Map - Fire Handball Stadium##Ball - Fire Handball"},
                        {0, 0, 0, "Map - Handball Stadium##Ball - Handball"}};
  new_profile();
  clear_easy_stages();
  gs().tuto = 0;
  enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planet);
    // After the first case VS has left for the match room, so the screen is opened again.
    if (e().room() != "rm_planet") {
      e().goto_room("rm_planet");
      h.run(1);
    }
    while (gs().planet > c.planet) key(Key::Left);
    ASSERT_EQ(gs().planet, c.planet);
    EXPECT_TRUE(text_drawn(c.map));
    tap_box(SysPlanet::vs_box());
    EXPECT_EQ(e().room(), "rm_ingame");
    EXPECT_EQ(gs().pitch, c.pitch);
    EXPECT_EQ(gs().ball, c.ball);
    // tuto starts at 0 and becomes 2 in the first case; the second finds 2 and must leave it.
    EXPECT_EQ(gs().tuto, 2);  // the tutorial's VS step
    ASSERT_TRUE(e().gfx().image_loaded(gs().bck_pitch) || gs().bck_pitch == kNoImage);
    const RoomDef* match = e().room_def("rm_ingame");
    EXPECT_EQ(match->width, 2100);
    EXPECT_EQ(match->height, 1250);
  }
}

TEST_F(PlanetTest, TutorialStepsAtStartAndOnVs) {
  new_profile();
  gs().tuto = 11;
  // Stores step 11, so that the 12 read back after new_run can only come from the screen's own
  // save.
  save_profile();
  enter();
  EXPECT_EQ(gs().tuto, 12);
  // Saved at once.
  new_run();
  storage_load("en");
  EXPECT_EQ(gs().tuto, 12);
  // VS on a locked planet leaves the step alone.
  gs().tuto = 1;
  gs().system = 1;
  e().goto_room("rm_planet");
  h.run(1);
  key(Key::Right);
  tap_box(SysPlanet::vs_box());
  EXPECT_EQ(gs().tuto, 1);
}

TEST_F(PlanetTest, BackReturnsToTheSystemScreen) {
  new_profile();
  enter();
  key(Key::Backspace);
  EXPECT_EQ(e().room(), "rm_system");
}

TEST_F(PlanetTest, DrawsEveryPartInsideTheScreen) {
  new_profile();
  gs().money = 1234567;
  gs().smoney = 1000;
  enter();
  EXPECT_TRUE(text_drawn("1,234,567 METEOR  |  1,000 SUPER MONEY"));
  EXPECT_TRUE(text_drawn("A.I. LEVEL"));
  for (const char* label : {"RP", "GP", "FP", "SP"}) EXPECT_TRUE(text_drawn(label)) << label;
  // Each box has to fit between the level column, taken to reach 25 past its centre, and the VS
  // button, taken to start 75 before its centre.
  for (int k = 0; k < 4; ++k) {
    const Box b = SysPlanet::stat_box(k);
    EXPECT_LE(b.cy + b.h / 2, H()) << k;
    EXPECT_GT(b.cx - b.w / 2, SysPlanet::level_box(3).cx + 25) << k;
    EXPECT_LT(b.cx + b.w / 2, SysPlanet::vs_box().cx - 75) << k;
  }
}

struct PlanetDisplay {
  int w, h;
};
class PlanetFit : public PlanetTest, public ::testing::WithParamInterface<PlanetDisplay> {
 protected:
  // GetParam is usable here because gtest sets the parameter before it constructs the fixture.
  PlanetFit() : PlanetTest(GetParam().w, GetParam().h) {}
};

TEST_P(PlanetFit, StatLabelsKeepClearOfTheLevelColumn) {
  for (const char* lang : {"en", "ko"}) {
    SCOPED_TRACE(lang);
    new_profile();
    gs().language = lang;
    // The second language finds the engine already in a room, so it goes by goto_room instead of
    // start.
    if (e().room().empty()) {
      enter();
    } else {
      e().goto_room("rm_planet");
      h.run(1);
    }
    // What the level column covers: its three buttons and the caption's rule.
    std::vector<std::array<double, 4>> column;
    for (int i = 1; i <= 3; ++i) {
      const Box b = SysPlanet::level_box(i);
      column.push_back({b.cx - b.w / 2, b.cy - b.h / 2, b.cx + b.w / 2, b.cy + b.h / 2});
    }
    const std::vector<DrawRecord> rules = drawn(DrawRecord::Kind::Line);
    // Takes the caption's rule to be the one line in the frame; if this screen draws another line,
    // the test needs a way to tell them apart.
    ASSERT_EQ(rules.size(), 1u);
    // A horizontal rule has no height; a pixel on either side gives it an area that the overlap
    // test can hit.
    column.push_back({rules[0].x, rules[0].y - 1, rules[0].x2, rules[0].y2 + 1});
    for (const char* label : {"RP", "GP", "FP", "SP"}) {
      const DrawRecord t = text_record(label);
      EXPECT_TRUE(text_inside_screen(t));
      for (const auto& c : column)
        EXPECT_FALSE(boxes_overlap(t.bx1, t.by1, t.bx2, t.by2, c[0], c[1], c[2], c[3]))
            << label << " meets x " << c[0] << ".." << c[2] << ", y " << c[1] << ".." << c[3];
    }
  }
}

// These are 16:9, the wider 19.5:9, 4:3, 16:10 and the 800 x 450 design size.
INSTANTIATE_TEST_SUITE_P(Displays, PlanetFit,
                         ::testing::Values(PlanetDisplay{1920, 1080}, PlanetDisplay{2340, 1080},
                                           PlanetDisplay{1600, 1200}, PlanetDisplay{1280, 800},
                                           PlanetDisplay{800, 450}));

TEST_F(PlanetTest, KoreanTexts) {
  new_profile();
  gs().language = "ko";
  gs().money = 5000;
  enter();
  EXPECT_TRUE(text_drawn("지구"));
  EXPECT_TRUE(text_drawn("5,000 메테오  |  0 슈퍼머니"));
  EXPECT_TRUE(text_drawn("A.I. 레벨"));
  EXPECT_TRUE(text_drawn("맵 - 핸드볼 스타디움##공 - 핸드볼"));
  key(Key::Right);
  tap_box(SysPlanet::vs_box());
  ASSERT_EQ(e().dialogs().open().size(), 1u);
  EXPECT_EQ(e().dialogs().open().front().text, kPlanetTexts.planet_locked.ko);
  EXPECT_TRUE(e().dialogs().open().front().korean);
}

}  // namespace
}  // namespace ok::test
