// The training screen: the price of every level, buying a level (balance
// checked, charged, saved, analytics with the level before), the cap at
// level 10, the growing bar, answers matched per stat, the back key, the
// bonus in a match, and screenshots in both languages on three widths.
#include "economy/training.h"

#include "economy/economy_planet.h"
#include "match/par_player.h"
#include "platform/services.h"
#include "shell/screen_fixture.h"

namespace ok::test {
namespace {

// The display size is a template argument, so the same helpers serve the logic tests at 1920 x
// 1080 and the screenshots at the other sizes. Analytics is started in the constructor, before a
// room is entered, and the purchase tests then read what it holds through events().
template <int DW, int DH>
class UpgAt : public ScreenTest {
 protected:
  UpgAt() : ScreenTest(DW, DH) { e().services().analytics.start(); }

  /// Opens training for `planet` with `money` Meteor, as the inventory does.
  void enter(int planet = 0, long long money = 0) {
    // new_profile() comes first, so levels a test wrote to gs().stat earlier have to be written
    // again after this call. Ownership and balance go into the saved profile; the selection is set
    // after the save and must be in place before the room starts.
    new_profile();
    gs().inv[planet] = 1;
    gs().money = money;
    save_profile();
    gs().selinv = planet;
    e().start("rm_upg");
    h.run(1);
  }
  SysUpg& screen() { return *e().first<SysUpg>(); }
  void tap_upgrade(int s) {
    // The button box is in the economy layout's own coordinates. Converting its centre through the
    // current frame gives the point to tap at whatever display size the fixture has.
    const EconomyFrame f = EconomyFrame::current();
    const Box b = SysUpg::upgrade_box(f, s);
    tap(f.screen_x(b.cx), f.screen_y(b.cy));
  }
  /// Taps stat s's button and answers its question.
  void buy(int s, bool yes = true) {
    // Needs a balance that covers the price and a level below the cap, as otherwise no question
    // opens. A failed ASSERT_EQ here ends this helper but not the test that called it.
    tap_upgrade(s);
    ASSERT_EQ(open_dialogs(),
              std::vector<std::string>{std::string(kTrainingTexts.upgrade_question.en)});
    e().dialogs().answer_question(yes);
    h.run(2);
  }
  const std::vector<Analytics::Event>& events() { return e().services().analytics.events(); }
  /// Width of the yellow bar of row s in the last frame.
  double yellow_width(int s) {
    // Relies on the yellow bars being drawn in row order, so the s-th yellow rectangle belongs to
    // stat s. With too few of them the result is 0 rather than a read past the end.
    std::vector<DrawRecord> y;
    for (const DrawRecord& r : drawn(DrawRecord::Kind::Rect))
      if (r.color == kStatYellow) y.push_back(r);
    if (static_cast<int>(y.size()) <= s) return 0;
    return y[s].x2 - y[s].x;
  }
  int level(int planet, int s) { return gs().stat[planet][s]; }
};

using UpgTest = UpgAt<1920, 1080>;

TEST(TrainingPrices, EveryLevelOfEveryBase) {
  // The price is the base times 1 + lv(lv + 1)/2, so the factors run 1, 2, 4, 7, 11 up to 46. With
  // base 20, level 9 costs 20 x 46 = 920.
  const long long base5[] = {5, 10, 20, 35, 55, 80, 110, 145, 185, 230};
  const long long base10[] = {10, 20, 40, 70, 110, 160, 220, 290, 370, 460};
  const long long base20[] = {20, 40, 80, 140, 220, 320, 440, 580, 740, 920};
  // In stat order: bases 5, 20, 10, 10 and 5.
  const long long* by_slot[] = {base5, base20, base10, base10, base5};
  for (int s = 0; s < kStats; ++s) {
    SCOPED_TRACE(s);
    long long total = 0;
    for (int lv = 0; lv < kStatMax; ++lv) {
      EXPECT_EQ(training_price(kTrainingStats[s].base_price, lv), by_slot[s][lv]) << lv;
      total += training_price(kTrainingStats[s].base_price, lv);
    }
    // The ten factors add up to 175, so a stat with base 5 costs 875 Meteor from level 0 to the
    // cap.
    EXPECT_EQ(total, 175LL * kTrainingStats[s].base_price);
    // At the cap there is nothing to buy, and -1 marks that instead of a price.
    EXPECT_EQ(training_price(kTrainingStats[s].base_price, kStatMax), -1);
  }
}

TEST_F(UpgTest, EntryShowsPricesLevelsAndValues) {
  // enter() starts a new profile, so the levels are set again after it and saved before the room
  // is entered a second time.
  gs().stat[0] = {2, 0, 0, 0, 10};
  enter(0, 1234);
  gs().stat[0] = {2, 0, 0, 0, 10};
  ASSERT_EQ(storage_save(), SaveResult::kOk);
  e().goto_room("rm_upg");
  h.run(2);
  // Stat 0 is at level 2: 5 x 4 = 20. Stats 1 to 3 are at level 0 and cost their base, and stat 4
  // is at the cap.
  EXPECT_EQ(screen().price, (std::array<long long, kStats>{20, 20, 10, 10, -1}));
  EXPECT_TRUE(text_drawn("TRAINING"));
  EXPECT_TRUE(text_drawn("EARTH"));
  EXPECT_TRUE(text_drawn("Instant#Running Power"));
  EXPECT_TRUE(text_drawn("(Lv. 2)"));
  EXPECT_TRUE(text_drawn("(Lv. 10)"));
  EXPECT_TRUE(text_drawn("2.00"));  // 1.5 + 2 x 0.25
  EXPECT_TRUE(text_drawn("5.50"));  // 3 + 10 x 0.25
  EXPECT_TRUE(text_drawn("  20"));
  EXPECT_TRUE(text_drawn("  10"));
  EXPECT_TRUE(text_drawn("1,234 METEOR  |  0 SUPER MONEY"));
  // Bars start full: 310 px stand for 20 points.
  EXPECT_NEAR(yellow_width(0), 310 * 2.0 / 20, 0.01);
  // Level 10 gives 5.5 points, so the bar is 310 x 5.5 / 20 = 85.25 px.
  EXPECT_NEAR(yellow_width(4), 310 * 5.5 / 20, 0.01);
  // The stat at level 10 has a grey button and no price.
  int grey = 0;
  for (const DrawRecord& r : drawn(DrawRecord::Kind::Sprite, "spr_statup"))
    grey += r.color == kGrey;
  EXPECT_EQ(grey, 1);
  // One icon for each of the four rows that still have a price.
  EXPECT_EQ(drawn(DrawRecord::Kind::Sprite, "spr_money").size(), 4u);
}

TEST_F(UpgTest, ExactBalanceBuysTheLevelAndSavesIt) {
  enter(0, 5);
  // Level 0 of stat 0 costs 5, the whole balance, so having exactly the price must be enough.
  buy(0);
  EXPECT_EQ(gs().money, 0);
  EXPECT_EQ(level(0, 0), 1);
  EXPECT_EQ(screen().price[0], 10);
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].name, "stat_upgrade_irp");
  EXPECT_EQ(events()[0].key, "number");
  EXPECT_EQ(events()[0].number, 0);  // the level before the upgrade
  // A new run finds the level bought and the Meteor spent.
  new_run();
  // A false new_profile shows that the saved file was read, so the values below come from storage
  // and not from a fresh start.
  ASSERT_FALSE(storage_load("en").new_profile);
  EXPECT_EQ(level(0, 0), 1);
  EXPECT_EQ(gs().money, 0);
}

TEST_F(UpgTest, OneMeteorShortChangesNothing) {
  enter(0, 19);  // MaxRP costs 20 at level 0
  // Tapped directly because buy() expects the question, and with 19 of 20 Meteor the shortage
  // message comes up in its place.
  tap_upgrade(1);
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{std::string(kMenuTexts.no_meteor.en)});
  e().dialogs().dismiss_message();
  h.run(2);
  EXPECT_EQ(gs().money, 19);
  EXPECT_EQ(level(0, 1), 0);
  EXPECT_TRUE(events().empty());
  new_run();
  ASSERT_FALSE(storage_load("en").new_profile);
  EXPECT_EQ(gs().money, 19);
  EXPECT_EQ(level(0, 1), 0);
}

TEST_F(UpgTest, NoChangesNothing) {
  enter(0, 100);
  buy(2, false);
  EXPECT_EQ(gs().money, 100);
  EXPECT_EQ(level(0, 2), 0);
  EXPECT_TRUE(events().empty());
  // A refused question is forgotten too: its handle goes back to 0.
  EXPECT_EQ(screen().dialog[2], 0);
}

TEST_F(UpgTest, BalanceIsCheckedAgainWhenTheAnswerComes) {
  enter(0, 10);
  // Stat 3 costs 10 at level 0, so the question opens with the balance just sufficient.
  tap_upgrade(3);
  ASSERT_EQ(open_dialogs(),
            std::vector<std::string>{std::string(kTrainingTexts.upgrade_question.en)});
  gs().money = 9;  // spent elsewhere while the question was open
  e().dialogs().answer_question(true);
  // At the answer 9 is less than 10, so nothing is charged or recorded and the shortage message
  // follows.
  h.run(2);
  EXPECT_EQ(gs().money, 9);
  EXPECT_EQ(level(0, 3), 0);
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{std::string(kMenuTexts.no_meteor.en)});
}

TEST_F(UpgTest, AnswersCountOnlyForTheirOwnStatsLatestQuestion) {
  enter(0, 1000);
  tap_upgrade(0);
  // dialog[s] holds the handle of the open question for stat s, and 0 when there is none.
  const int first = screen().dialog[0];
  ASSERT_NE(first, 0);
  AsyncEvent yes;
  yes.kind = AsyncEvent::Kind::Dialog;
  yes.status = 1;
  yes.handle = first + 50;  // nobody's question
  screen().on_async(yes);
  EXPECT_EQ(level(0, 0), 0);
  EXPECT_EQ(screen().dialog[0], first);
  yes.handle = first;
  screen().on_async(yes);
  EXPECT_EQ(level(0, 0), 1);
  EXPECT_EQ(screen().dialog[0], 0);
  screen().on_async(yes);  // the same answer again does nothing
  EXPECT_EQ(level(0, 0), 1);
  // One charge of 5, although the matching answer was delivered twice.
  EXPECT_EQ(gs().money, 995);
}

TEST_F(UpgTest, LevelNineToTenThenTheButtonIsInert) {
  gs().stat[0][1] = 9;
  enter(0, 1000);
  gs().stat[0][1] = 9;
  // price[] is worked out from the levels by upr(), so it has to be called after a level is
  // written directly.
  screen().upr();
  EXPECT_EQ(screen().price[1], 46 * 20);
  buy(1);
  EXPECT_EQ(level(0, 1), kStatMax);
  // 1000 - 46 x 20 = 80.
  EXPECT_EQ(gs().money, 80);
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].name, "stat_upgrade_mrp");
  EXPECT_EQ(events()[0].number, 9);
  EXPECT_EQ(screen().price[1], -1);
  h.run(1);
  EXPECT_FALSE(text_drawn("  920"));
  EXPECT_TRUE(text_drawn("(Lv. 10)"));
  int grey = 0;
  for (const DrawRecord& r : drawn(DrawRecord::Kind::Sprite, "spr_statup"))
    grey += r.color == kGrey;
  EXPECT_EQ(grey, 1);
  tap_upgrade(1);
  EXPECT_TRUE(open_dialogs().empty());
  EXPECT_EQ(gs().money, 80);
  // A level above the cap in a damaged profile is treated as the cap.
  gs().stat[0][2] = 12;
  screen().upr();
  tap_upgrade(2);
  EXPECT_TRUE(open_dialogs().empty());
  // The level stays as stored: treating 12 as the cap does not rewrite it.
  EXPECT_EQ(gs().stat[0][2], 12);
}

TEST_F(UpgTest, AnalyticsCarryTheLevelBeforeEachUpgrade) {
  enter(0, 100000);
  for (int i = 0; i < 3; ++i) buy(4);
  buy(2);
  ASSERT_EQ(events().size(), 4u);
  const char* names[] = {"stat_upgrade_sp", "stat_upgrade_sp", "stat_upgrade_sp",
                         "stat_upgrade_gp"};
  const double values[] = {0, 1, 2, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(events()[i].name, names[i]);
    EXPECT_EQ(events()[i].number, values[i]);
  }
  // Three levels of stat 4 cost 5 + 10 + 20 and one of stat 2 costs 10, which leaves 99,955.
  EXPECT_EQ(gs().money, 100000 - (5 + 10 + 20) - 10);
}

TEST_F(UpgTest, ValueChangesAtOnceWhileTheTailGrowsOverTwentyFiveFrames) {
  enter(0, 100);
  const double before = yellow_width(2);
  EXPECT_NEAR(before, 310 * 3.0 / 20, 0.01);
  // buy() would run two frames after the answer, and this test has to count from the first.
  tap_upgrade(2);
  e().dialogs().answer_question(true);
  h.run(1);  // the answer arrives and this frame draws
  EXPECT_TRUE(text_drawn("3.25"));
  // The bar grows by 0.01 points a frame, 0.155 px. A level adds 0.25 points, so it takes 25
  // frames: 1 + 23 + 1 below, and the five after that must not overshoot.
  const double step = 310 * 0.01 / 20;
  EXPECT_NEAR(yellow_width(2), before + step, 0.01);
  h.run(23);
  EXPECT_NEAR(yellow_width(2), before + 24 * step, 0.01);
  h.run(1);
  EXPECT_NEAR(yellow_width(2), 310 * 3.25 / 20, 0.01);
  h.run(5);
  EXPECT_NEAR(yellow_width(2), 310 * 3.25 / 20, 0.01);
}

TEST_F(UpgTest, BackReturnsToTheInventoryWithNoSelection) {
  enter(0, 0);
  key(Key::Backspace);
  h.run(1);
  EXPECT_EQ(e().room(), "rm_inven");
  EXPECT_EQ(gs().selinv, -1);
}

TEST_F(UpgTest, WithoutAnOwnedPlanetTheScreenSendsBackToTheInventory) {
  new_profile();
  save_profile();
  gs().money = 1000;
  gs().selinv = 5;  // not owned
  e().start("rm_upg");
  // The first frames are enough for the screen to find planet 5 unowned and change room.
  h.run(2);
  EXPECT_EQ(e().room(), "rm_inven");
  EXPECT_EQ(gs().stat[5][0], 0);
  EXPECT_EQ(gs().money, 1000);
}

TEST_F(UpgTest, TheMatchAddsTheTrainedBonusToThePlayersPlanet) {
  enter(0, 100);
  buy(0);
  buy(0);
  ASSERT_EQ(level(0, 0), 2);
  gs().planet = 1;
  gs().system = 1;
  e().goto_room("rm_ingame");
  h.run(3);
  ASSERT_EQ(e().room(), "rm_ingame");
  const ParPlayer* me = e().find_as<ParPlayer>(gs().mytid[0]);
  const ParPlayer* them = e().find_as<ParPlayer>(gs().optid[0]);
  ASSERT_TRUE(me && them);
  // Two levels of 0.25 on top of the base 1.5. The maximum below is untrained and stays at 3, and
  // the opponent gets the plain value of planet 1.
  EXPECT_NEAR(me->spp, 1.5 + 0.5, 1e-9);
  EXPECT_NEAR(me->mxspp, 3, 1e-9);
  EXPECT_NEAR(them->spp, kPlanets[1].spp, 1e-9);
}

// --- screenshots, English and Korean, on three display widths ---

template <int DW, int DH>
class UpgShot : public UpgAt<DW, DH> {
 protected:
  // The levels are written before and after enter(), which starts a new profile, and upr() then
  // brings the prices in line with them. Members of the base are reached through this-> because
  // the base depends on the template arguments.
  void shoot(const char* lang, int planet, const char* file) {
    GameState& g = gs();
    g.stat[planet] = {3, 10, 6, 1, 0};
    this->enter(planet, 1234567);
    g.stat[planet] = {3, 10, 6, 1, 0};
    g.language = lang;
    g.smoney = 42;
    this->screen().upr();
    this->h.run(3);
    this->h.run_drawn();
    const std::string path = std::string(OK_BINARY_DIR) + "/" + file + ".png";
    EXPECT_TRUE(this->e().gfx().save_png(path)) << path;
    // The upgrade buttons and values are on the screen.
    const EconomyFrame f = EconomyFrame::current();
    for (int s = 0; s < kStats; ++s) {
      const Box b = SysUpg::upgrade_box(f, s);
      EXPECT_LE(f.screen_x(b.cx + b.w / 2), this->W());
      EXPECT_GE(f.screen_y(b.cy - b.h / 2), 0);
      EXPECT_LE(f.screen_y(b.cy + b.h / 2), this->H());
    }
    // Checks the anchor of each text, not its full extent.
    for (const DrawRecord& r : this->e().gfx().records())
      if (r.kind == DrawRecord::Kind::Text) {
        EXPECT_GE(r.x, 0) << r.name;
        EXPECT_LE(r.x, this->W()) << r.name;
      }
  }
};
using UpgShot800 = UpgShot<1920, 1080>;
using UpgShot600 = UpgShot<2048, 1536>;
using UpgShot1000 = UpgShot<2400, 1080>;

// The number in a fixture name is the room width at a height of 450: 1920 x 450 / 1080 = 800, 2048
// x 450 / 1536 = 600 and 2400 x 450 / 1080 = 1000.
TEST_F(UpgShot800, English) {
  shoot("en", 0, "upg_en");
}
TEST_F(UpgShot800, Korean) {
  shoot("ko", 6, "upg_ko");
  EXPECT_TRUE(text_drawn("트레이닝"));
  EXPECT_TRUE(text_drawn("순간 속력"));
}
TEST_F(UpgShot600, English) {
  shoot("en", 9, "upg_en_narrow");
}
TEST_F(UpgShot600, Korean) {
  shoot("ko", 0, "upg_ko_narrow");
}
TEST_F(UpgShot1000, English) {
  shoot("en", 6, "upg_en_wide");
}
TEST_F(UpgShot1000, Korean) {
  shoot("ko", 9, "upg_ko_wide");
}

}  // namespace
}  // namespace ok::test
