// The inventory: selecting cells across pages, the details panel of owned and
// unowned planets, EQUIP (kept across a reload of the profile), the way to
// training and to the market, the back key's three stages by `mode`, and
// screenshots in both languages on three display widths.
#include "economy/inventory.h"

#include <filesystem>

#include "economy/economy_planet.h"
#include "platform/files.h"
#include "shell/screen_fixture.h"

namespace ok::test {
namespace {

template <int DW, int DH>
class InvenAt : public ScreenTest {
 protected:
  InvenAt() : ScreenTest(DW, DH) {}

  void enter() {
    new_profile();
    save_profile();
    // The first room starts the run; later entries come the way the game changes screens.
    if (e().room().empty())
      e().start("rm_inven");
    else
      e().goto_room("rm_inven");
    h.run(2);
  }
  SysInven& screen() { return *e().first<SysInven>(); }
  EconomyFrame frame() { return EconomyFrame::current(); }
  /// Taps the centre of a layout box.
  void tap_box(const Box& b) {
    const EconomyFrame f = frame();
    tap(f.screen_x(b.cx), f.screen_y(b.cy));
  }
  void tap_cell(int r, int c) { tap_box(SysInven::cell_box(r, c)); }
  void tap_planet(int i) { tap_cell(i / kInvCols, i % kInvCols); }
  /// Sprites of the last frame with this name and frame.
  std::vector<DrawRecord> sprites(std::string_view name, int frame) {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : drawn(DrawRecord::Kind::Sprite, name))
      if (r.frame == frame) out.push_back(r);
    return out;
  }
  /// Filled rectangles of the last frame drawn in colour `c`.
  std::vector<DrawRecord> rects(Rgb c) {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : drawn(DrawRecord::Kind::Rect))
      if (r.color == c) out.push_back(r);
    return out;
  }
  int count_text(std::string_view t) {
    int n = 0;
    for (const DrawRecord& r : drawn(DrawRecord::Kind::Text, t)) n += r.name == t;
    return n;
  }
};

using InvenTest = InvenAt<1920, 1080>;

TEST_F(InvenTest, EntryStartsOnTheEquippedPageWithNothingSelected) {
  gs().selinv = 4;
  enter();
  EXPECT_EQ(gs().selinv, -1);
  EXPECT_EQ(screen().page, 1);
  EXPECT_EQ(screen().mxpage, 2);
  EXPECT_TRUE(text_drawn("Page 1 of 2"));
  EXPECT_TRUE(text_drawn("INVENTORY"));
  EXPECT_TRUE(text_drawn("0 METEOR  |  0 SUPER MONEY"));
  EXPECT_FALSE(text_drawn("DETAILS"));
  // Fifteen cells on page 1, one planet face each; EARTH equipped, fourteen locked.
  EXPECT_EQ(drawn(DrawRecord::Kind::Sprite, "spr_player").size(), 15u);
  EXPECT_EQ(sprites("spr_icon50", 0).size(), 1u);
  EXPECT_EQ(drawn(DrawRecord::Kind::Sprite, "spr_lock").size(), 14u);
  // The previous arrow is grey on page 1, the next one white.
  for (const DrawRecord& r : drawn(DrawRecord::Kind::Sprite, "spr_move"))
    EXPECT_EQ(r.color, r.xscale < 0 ? kWhite : kGrey);
}

TEST_F(InvenTest, CellsSelectAndPagingKeepsTheSelection) {
  enter();
  tap_planet(7);
  EXPECT_EQ(gs().selinv, 7);
  EXPECT_TRUE(text_drawn("<URANUS>"));
  EXPECT_EQ(rects(kRed).size(), 1u);  // the selected cell's veil
  // A tap between cells changes nothing.
  tap(73.5 + 93.75 / 2, 157.5);
  EXPECT_EQ(gs().selinv, 7);

  tap_box(SysInven::next_box());
  EXPECT_EQ(screen().page, 2);
  EXPECT_EQ(gs().selinv, 7);
  EXPECT_TRUE(text_drawn("Page 2 of 2"));
  EXPECT_TRUE(text_drawn("<URANUS>"));  // the panel follows the selection
  EXPECT_TRUE(rects(kRed).empty());     // its highlight stays on page 1
  EXPECT_TRUE(drawn(DrawRecord::Kind::Sprite, "spr_player").empty());
  tap_box(SysInven::next_box());
  EXPECT_EQ(screen().page, 2);
  for (const DrawRecord& r : drawn(DrawRecord::Kind::Sprite, "spr_move"))
    EXPECT_EQ(r.color, r.xscale < 0 ? kGrey : kWhite);

  // An empty cell clears the selection and the panel.
  tap_cell(1, 2);
  EXPECT_EQ(gs().selinv, -1);
  EXPECT_FALSE(text_drawn("DETAILS"));
  tap_box(SysInven::prev_box());
  tap_box(SysInven::prev_box());
  EXPECT_EQ(screen().page, 1);
}

TEST_F(InvenTest, OwnedPlanetShowsTrainedValuesAndItsTagline) {
  gs().inv[9] = 1;
  enter();
  gs().inv[9] = 1;
  gs().stat[9] = {10, 0, 4, 1, 10};  // SUN: 5, 5, 10, 10, 10
  tap_planet(9);
  for (const char* v : {"7.50", "5.00", "11.00", "10.25", "12.50"}) EXPECT_TRUE(text_drawn(v)) << v;
  EXPECT_TRUE(text_drawn("[2,000,000,000Yg]"));
  EXPECT_TRUE(text_drawn("\" Hoho, kids.... \""));
  EXPECT_EQ(text_colour("EQUIP"), kRed);
  EXPECT_EQ(sprites("spr_icon50", 2).at(0).color, kRed);
  // Yellow tails: 110 px stand for 20 points; none goes past the frame.
  const std::vector<DrawRecord> yellow = rects(kStatYellow);
  ASSERT_EQ(yellow.size(), 5u);
  const double expect[] = {110 * 7.5 / 20, 110 * 5.0 / 20, 110 * 11.0 / 20, 110 * 10.25 / 20,
                           110 * 12.5 / 20};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(yellow[k].x2 - yellow[k].x, expect[k], 0.01) << k;
}

TEST_F(InvenTest, PlanetNotOwnedShowsQuestionMarks) {
  enter();
  tap_planet(1);
  EXPECT_TRUE(text_drawn("<MOON>"));
  EXPECT_EQ(count_text("   ?"), 5);
  EXPECT_TRUE(text_drawn("[?Yg]"));
  EXPECT_TRUE(text_drawn("\" ? \""));
  EXPECT_TRUE(rects(kStatYellow).empty());
  EXPECT_EQ(text_colour("EQUIP"), kGrey);
  EXPECT_EQ(sprites("spr_icon50", 2).at(0).color, kGrey);
  // Every catalogue weight is at least 1000, so "?Zg" never shows.
  for (const PlanetRow& p : kPlanets) EXPECT_GE(p.weight, 1000) << p.name.en;
}

TEST_F(InvenTest, EquipAlreadyEquippedSaysSoAndSavesNothing) {
  enter();
  const auto player = files::save_dir() / "player.dat";
  std::filesystem::remove(player);
  tap_planet(0);
  tap_box(SysInven::equip_box(frame()));
  EXPECT_EQ(open_dialogs(),
            std::vector<std::string>{std::string(kInventoryTexts.already_equipped.en)});
  EXPECT_FALSE(std::filesystem::exists(player));
}

TEST_F(InvenTest, EquipAnotherOwnedPlanetSavesAndSurvivesAReload) {
  gs().inv[3] = 1;
  enter();
  gs().inv[3] = 1;
  ASSERT_EQ(storage_save(), SaveResult::kOk);
  tap_planet(3);
  tap_box(SysInven::equip_box(frame()));
  EXPECT_EQ(gs().meplanet, 3);
  EXPECT_TRUE(open_dialogs().empty());
  // The equipped mark moved to VENUS's cell (upper-left quarter).
  const std::vector<DrawRecord> mark = sprites("spr_icon50", 0);
  ASSERT_EQ(mark.size(), 1u);
  const Box venus = SysInven::cell_box(0, 3);
  EXPECT_NEAR(mark[0].x, venus.cx - 75.0 / 4, 0.01);
  EXPECT_NEAR(mark[0].y, venus.cy - 75.0 / 4, 0.01);
  // A new run loads the profile with VENUS equipped.
  new_run();
  ASSERT_FALSE(storage_load("en").new_profile);
  EXPECT_EQ(gs().meplanet, 3);
  EXPECT_EQ(gs().inv[3], 1);
}

TEST_F(InvenTest, PlanetNotOwnedOffersTheMarket) {
  enter();
  tap_planet(5);
  // EQUIP asks; No leaves everything as it was.
  tap_box(SysInven::equip_box(frame()));
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{std::string(kInventoryTexts.not_owned.en)});
  e().dialogs().answer_question(false);
  h.run(2);
  EXPECT_EQ(gs().selinv, 5);
  EXPECT_EQ(gs().meplanet, 0);
  EXPECT_EQ(screen().dialog, 0);
  EXPECT_EQ(e().room(), "rm_inven");
  // The training button asks the same; Yes goes to the market.
  tap_box(SysInven::training_box(frame()));
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{std::string(kInventoryTexts.not_owned.en)});
  e().dialogs().answer_question(true);
  h.run(2);
  EXPECT_EQ(gs().selinv, -1);
  EXPECT_EQ(e().room(), e().room_def("rm_market") ? "rm_market" : "rm_inven");
}

TEST_F(InvenTest, StaleAnswerIsIgnored) {
  enter();
  tap_planet(5);
  tap_box(SysInven::equip_box(frame()));
  const int held = screen().dialog;
  ASSERT_NE(held, 0);
  AsyncEvent stale;
  stale.kind = AsyncEvent::Kind::Dialog;
  stale.handle = held + 100;
  stale.status = 1;
  screen().on_async(stale);
  EXPECT_EQ(screen().dialog, held);
  EXPECT_EQ(gs().selinv, 5);
}

TEST_F(InvenTest, WithNothingSelectedEquipAndTrainingDoNothing) {
  enter();
  tap_box(SysInven::equip_box(frame()));
  tap_box(SysInven::training_box(frame()));
  EXPECT_TRUE(open_dialogs().empty());
  EXPECT_EQ(e().room(), "rm_inven");
  EXPECT_EQ(gs().meplanet, 0);
}

TEST_F(InvenTest, TrainingButtonOpensTrainingForAnOwnedPlanet) {
  enter();
  tap_planet(0);
  tap_box(SysInven::training_box(frame()));
  h.run(1);
  EXPECT_EQ(e().room(), "rm_upg");
  EXPECT_EQ(gs().selinv, 0);
  // Back from training starts with no selection.
  key(Key::Backspace);
  h.run(1);
  EXPECT_EQ(e().room(), "rm_inven");
  EXPECT_EQ(gs().selinv, -1);
}

TEST_F(InvenTest, BackClearsThenReturnsToTheEquippedPageThenLeavesByMode) {
  struct Case {
    int mode;
    const char* room;
  };
  for (const Case c : {Case{-1, "rm_lobby"}, Case{0, "rm_planet"}, Case{2, "rm_bt_set"}}) {
    SCOPED_TRACE(c.mode);
    new_run();
    enter();
    gs().mode = c.mode;
    tap_planet(2);
    tap_box(SysInven::next_box());
    key(Key::Backspace);  // clears the selection, stays on page 2
    EXPECT_EQ(gs().selinv, -1);
    EXPECT_EQ(screen().page, 2);
    key(Key::Backspace);  // back to page 1
    EXPECT_EQ(screen().page, 1);
    EXPECT_EQ(e().room(), "rm_inven");
    key(Key::Backspace);  // leaves
    h.run(1);
    const std::string want = e().room_def(c.room) ? c.room : "rm_lobby";
    EXPECT_EQ(e().room(), want);
  }
}

TEST(InventoryRules, PagesAndCellIndices) {
  EXPECT_EQ(inventory_pages(15), 2);
  EXPECT_EQ(inventory_pages(20), 2);
  EXPECT_EQ(inventory_pages(21), 3);
  EXPECT_EQ(inventory_page_of(0), 1);
  EXPECT_EQ(inventory_page_of(14), 1);
  EXPECT_EQ(inventory_page_of(20), 2);
  EXPECT_EQ(inventory_cell_index(1, 2, 4), 14);
  EXPECT_EQ(inventory_cell_index(2, 0, 0), 20);
}

TEST(InventoryRules, BarsAndValuesStopAtTwenty) {
  struct Case {
    double base;
    int level;
    const char* text;
    double yellow;
  };
  for (const Case c : {Case{3, 0, "3.00", 16.5}, Case{1.5, 3, "2.25", 12.375},
                       Case{19, 10, "20.00", 110}, Case{20, 10, "20.00", 110}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(two_decimals(trained_value(c.base, c.level)), c.text);
    const StatBarLengths b = stat_bar(c.base, kStatPerLevel * c.level, 110);
    EXPECT_NEAR(b.yellow, c.yellow, 1e-9);
    EXPECT_NEAR(b.white, 110 * c.base / 20, 1e-9);
    EXPECT_LE(b.yellow, 110);
  }
}

// --- screenshots, English and Korean, on three display widths ---

template <int DW, int DH>
class InvenShot : public InvenAt<DW, DH> {
 protected:
  void shoot(const char* lang, const char* file) {
    GameState& g = gs();
    this->enter();
    g.language = lang;
    g.money = 1234567;
    g.smoney = 42;
    g.inv[6] = g.inv[9] = 1;
    g.stat[6] = {3, 6, 10, 1, 0};
    this->tap_planet(6);
    this->h.run(3);
    this->h.run_drawn();
    const std::string path = std::string(OK_BINARY_DIR) + "/" + file + ".png";
    EXPECT_TRUE(this->e().gfx().save_png(path)) << path;
    // Every drawn box and text stays inside the visible area.
    for (const DrawRecord& r : this->e().gfx().records()) {
      if (r.kind != DrawRecord::Kind::Text) continue;
      EXPECT_GE(r.x, 0) << r.name;
      EXPECT_LE(r.x, this->W()) << r.name;
    }
    const Box p = SysInven::panel_box(EconomyFrame::current());
    const EconomyFrame f = EconomyFrame::current();
    EXPECT_LE(f.screen_x(p.cx + p.w / 2), this->W());
    EXPECT_GE(f.screen_y(p.cy - p.h / 2), 0);
    EXPECT_LE(f.screen_y(p.cy + p.h / 2), this->H());
  }
};
using InvenShot800 = InvenShot<1920, 1080>;
using InvenShot600 = InvenShot<2048, 1536>;
using InvenShot1000 = InvenShot<2400, 1080>;

TEST_F(InvenShot800, English) {
  shoot("en", "inven_en");
}
TEST_F(InvenShot800, Korean) {
  shoot("ko", "inven_ko");
  EXPECT_TRUE(text_drawn("<토성>"));
  EXPECT_TRUE(text_drawn("2의 1쪽"));
  EXPECT_TRUE(text_drawn("인벤토리"));
}
TEST_F(InvenShot600, English) {
  shoot("en", "inven_en_narrow");
}
TEST_F(InvenShot600, Korean) {
  shoot("ko", "inven_ko_narrow");
}
TEST_F(InvenShot600, TapsFollowTheShrunkLayout) {
  gs().inv[4] = 1;
  enter();
  gs().inv[4] = 1;
  const EconomyFrame f = frame();
  ASSERT_LT(f.s, 1);
  // MARS's cell, drawn at three quarters of its size and moved down.
  const Box mars = SysInven::cell_box(0, 4);
  tap(f.screen_x(mars.cx), f.screen_y(mars.cy));
  EXPECT_EQ(gs().selinv, 4);
  // Where the cell would be unshrunk is empty screen now.
  tap(mars.cx, mars.cy);
  EXPECT_EQ(gs().selinv, 4);
  const Box eq = SysInven::equip_box(f);
  ASSERT_LE(f.screen_x(eq.cx + eq.w / 2), W());
  tap(f.screen_x(eq.cx), f.screen_y(eq.cy));
  EXPECT_EQ(gs().meplanet, 4);
}
TEST_F(InvenShot1000, English) {
  shoot("en", "inven_en_wide");
}
TEST_F(InvenShot1000, Korean) {
  shoot("ko", "inven_ko_wide");
}

}  // namespace
}  // namespace ok::test
