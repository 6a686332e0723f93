// The Meteor and Super Money screens on the real room table: entry with the
// stored code lists, the coupon controls and their code entry, the back key
// by `mode`, what they draw in both languages, and screenshots at three
// widths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/coupon.h"
#include "economy/money_screen.h"
#include "platform/files.h"
#include "shell/screen_fixture.h"
#include "state/saves.h"

namespace ok::test {
namespace {

class MoneyScreenTest : public ScreenTest {
 protected:
  explicit MoneyScreenTest(int dw = 1920, int dh = 1080) : ScreenTest(dw, dh) {
    new_profile();
    save_profile();
    gs().money = 1234567;
    gs().smoney = 4321;
  }
  SysMoneyScreen& screen() { return *e().first<SysMoneyScreen>(); }
  /// Enters a room as the game does: the first one at start, later ones after a frame.
  void enter(const char* room) {
    if (e().room().empty()) {
      e().start(room);
    } else {
      e().goto_room(room);
    }
    h.run(1);
  }
  const DrawRecord* find_text(std::string_view text) {
    for (const DrawRecord& r : e().gfx().records())
      if (r.kind == DrawRecord::Kind::Text && r.name == text) return &r;
    return nullptr;
  }
};

TEST_F(MoneyScreenTest, EntryLoadsOnlyItsOwnList) {
  ASSERT_EQ(coupon_save("m", {"AAAAAAAAAAAA", "BBBBBBBBBBBB"}), SaveResult::kOk);
  enter("rm_money");
  EXPECT_EQ(screen().name(), "sys_money");
  EXPECT_EQ(screen().coupon.list(), (std::vector<std::string>{"AAAAAAAAAAAA", "BBBBBBBBBBBB"}));
  EXPECT_EQ(screen().coupon.lastcode(), "");
  EXPECT_EQ(screen().coupon.httpget(), 0);
  enter("rm_smoney");
  EXPECT_EQ(screen().name(), "sys_smoney");
  EXPECT_EQ(screen().coupon.list(), std::vector<std::string>{""});
  // A damaged list file keeps the placeholder rather than stopping the screen.
  ASSERT_TRUE(files::write_atomic("sm.coupon", std::vector<std::uint8_t>{9, 0, 'x'}));
  enter("rm_smoney");
  EXPECT_EQ(screen().coupon.list(), std::vector<std::string>{""});
}

TEST_F(MoneyScreenTest, CouponControlsOpenTheCodeEntry) {
  struct Case {
    const char* room;
    double cx, cy, half;
  };
  // Meteor: 300 x 300 at (W/2, H/2 - 12); Super Money: 150 x 150 at (3W/4, H/2 + 72).
  for (const Case c : {Case{"rm_money", 400, 213, 150}, Case{"rm_smoney", 600, 297, 75}}) {
    SCOPED_TRACE(c.room);
    enter(c.room);
    const Box b = screen().coupon_box();
    EXPECT_DOUBLE_EQ(b.cx, c.cx);
    EXPECT_DOUBLE_EQ(b.cy, c.cy);
    // Just outside each edge: nothing.
    for (const auto& [x, y] :
         {std::pair{c.cx - c.half - 1, c.cy}, std::pair{c.cx + c.half + 1, c.cy},
          std::pair{c.cx, c.cy - c.half - 1}, std::pair{c.cx, c.cy + c.half + 1}}) {
      tap(x, y);
      EXPECT_FALSE(e().dialogs().any_open()) << x << "," << y;
    }
    // On the corner, bounds included: the entry opens with an empty default.
    tap(c.cx + c.half, c.cy + c.half);
    ASSERT_EQ(open_dialogs(),
              std::vector<std::string>{"Please enter the coupon code. (12 characters)"});
    EXPECT_EQ(e().dialogs().open().front().kind, Dialog::Kind::TextEntry);
    EXPECT_EQ(e().dialogs().open().front().entry, "");
    EXPECT_NE(screen().coupon.getcoupon(), 0);
    // Cancel does nothing but close it.
    ASSERT_TRUE(e().dialogs().cancel_text());
    h.run(1);
    EXPECT_EQ(screen().coupon.getcoupon(), 0);
    EXPECT_FALSE(e().dialogs().any_open());
    EXPECT_EQ(screen().coupon.httpget(), 0);
    EXPECT_TRUE(e().dialogs().shown().empty());
  }
}

TEST_F(MoneyScreenTest, BackLeavesByMode) {
  struct Case {
    int mode;
    const char* room;
  };
  for (const char* from : {"rm_money", "rm_smoney"})
    for (const Case c : {Case{0, "rm_planet"}, Case{2, "rm_bt_set"}, Case{-1, "rm_lobby"}}) {
      SCOPED_TRACE(std::string(from) + " " + c.room);
      enter(from);
      gs().mode = c.mode;
      key(Key::Backspace);
      EXPECT_EQ(e().room(), c.room);
      // Other keys do nothing.
      enter(from);
      key(Key::M);
      EXPECT_EQ(e().room(), from);
    }
}

TEST_F(MoneyScreenTest, LobbyCountersLeadHereAndBackReturns) {
  enter("rm_lobby");
  ASSERT_EQ(e().room(), "rm_lobby");
  tap(188, 43.5);  // Meteor "+"
  h.run(1);
  EXPECT_EQ(e().room(), "rm_money");
  key(Key::Backspace);
  EXPECT_EQ(e().room(), "rm_lobby");
  tap(389, 43.5);  // Super Money "+"
  h.run(1);
  EXPECT_EQ(e().room(), "rm_smoney");
  key(Key::Backspace);
  EXPECT_EQ(e().room(), "rm_lobby");
}

TEST_F(MoneyScreenTest, DrawsBalanceCouponAndTitle) {
  struct Case {
    const char* room;
    const char* lang;
    const char* title;
    const char* label;
    const char* balance;
    int frame;
    double coupon_scale;
  };
  for (const Case c : {Case{"rm_money", "en", "EARN METEOR", "COUPON", "1,234,567", 0, 1},
                       Case{"rm_money", "ko", "메테오 얻기", "쿠폰 입력", "1,234,567", 0, 1},
                       Case{"rm_smoney", "en", "EARN SUPER MONEY", "COUPON", "4,321", 1, 0.5},
                       Case{"rm_smoney", "ko", "슈퍼머니 얻기", "쿠폰 입력", "4,321", 1, 0.5}}) {
    SCOPED_TRACE(std::string(c.room) + " " + c.lang);
    gs().language = c.lang;
    const double before = gs().movebck;
    enter(c.room);
    h.run(1);
    EXPECT_NEAR(gs().movebck - before, 2 * kMoveBckStep, 1e-9);
    const DrawRecord* title = find_text(c.title);
    ASSERT_TRUE(title);
    EXPECT_DOUBLE_EQ(title->x, W() / 2);
    const DrawRecord* balance = find_text(c.balance);
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->color, kWhite);
    // Left-aligned 31.5 px right of the panel's left end (W/2 + 8 - 120).
    EXPECT_DOUBLE_EQ(balance->x, W() / 2 + 8 - 120 + 31.5);
    EXPECT_DOUBLE_EQ(balance->y, H() - 41.25);
    // The label: red 2 px higher first, then white.
    std::vector<DrawRecord> labels;
    for (const DrawRecord& r : drawn(DrawRecord::Kind::Text, c.label)) labels.push_back(r);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].color, kRed);
    EXPECT_EQ(labels[1].color, kWhite);
    EXPECT_DOUBLE_EQ(labels[1].y - labels[0].y, 2);
    EXPECT_DOUBLE_EQ(labels[1].x, screen().coupon_box().cx);
    // The balance panel's icon (the Super Money screen shows its emblem
    // above the row and in its info panel too).
    auto icons = drawn(DrawRecord::Kind::Sprite, "spr_money");
    std::erase_if(icons, [&](const DrawRecord& r) { return !feq(r.y, H() - 41.25); });
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].frame, c.frame);
    EXPECT_DOUBLE_EQ(icons[0].x, W() / 2 + 8 - 120);
    const auto coupons = drawn(DrawRecord::Kind::Sprite, "spr_coupon");
    ASSERT_EQ(coupons.size(), 1u);
    EXPECT_DOUBLE_EQ(coupons[0].xscale, c.coupon_scale);
    // These screens have no currency line.
    for (const DrawRecord& r : drawn(DrawRecord::Kind::Text))
      EXPECT_EQ(r.name.find("|"), std::string::npos) << r.name;
  }
}

// Screenshots at 16:9 and on displays narrower and wider than that.
class MoneyShotTest : public MoneyScreenTest,
                      public ::testing::WithParamInterface<std::tuple<int, int, const char*>> {
 protected:
  MoneyShotTest() : MoneyScreenTest(std::get<0>(GetParam()), std::get<1>(GetParam())) {}
};

TEST_P(MoneyShotTest, Screenshot) {
  const int expect_w = std::get<0>(GetParam()) * 450 / std::get<1>(GetParam());
  ASSERT_EQ(W(), expect_w);
  e().gfx().set_recording(false);
  for (const char* room : {"rm_money", "rm_smoney"}) {
    gs().language = std::get<2>(GetParam());
    enter(room);
    h.run(30);
    h.run_drawn();
    const std::string file = std::string(OK_BINARY_DIR) + "/" + room + "_" +
                             std::get<2>(GetParam()) + "_" + std::to_string(expect_w) + ".png";
    EXPECT_TRUE(e().gfx().save_png(file)) << file;
    // The red edge of the balance disc sits inside the visible area.
    const Rgb disc =
        e().gfx().pixel(static_cast<int>(W() / 2 + 8 - 120 - 21), static_cast<int>(H() - 41.25));
    EXPECT_GT(disc.r, 200);
    EXPECT_LT(disc.g, 60);
    // The code entry over the screen.
    const Box b = screen().coupon_box();
    tap(b.cx, b.cy);
    ASSERT_TRUE(e().dialogs().any_open());
    h.run_drawn();
    EXPECT_TRUE(e().gfx().save_png(file.substr(0, file.size() - 4) + "_entry.png"));
    ASSERT_TRUE(e().dialogs().cancel_text());
    h.run(1);
  }
}

// The Super Money screen fills its row: the panel beside the tile says what
// the currency is for, and nothing on it overlaps or leaves the screen.
TEST_P(MoneyShotTest, SuperMoneyRowIsFilledAndClear) {
  gs().language = std::get<2>(GetParam());
  enter("rm_smoney");
  h.run(1);
  const SysSmoney& s = *e().first<SysSmoney>();
  const Box tile = s.coupon_box(), info = s.info_box();
  EXPECT_DOUBLE_EQ(tile.cx, W() * 3 / 4);  // the tile keeps its place
  EXPECT_LT(info.cx + info.w / 2, tile.cx - tile.w / 2);
  EXPECT_GT(info.cx - info.w / 2, 0);
  EXPECT_GT(info.w, tile.w);  // the row reads as one, not a lone card
  const DrawRecord text = text_record(tr(kCouponTexts.smoney_info));
  EXPECT_TRUE(text_inside_screen(text));
  EXPECT_GE(text.bx1, info.cx - info.w / 2);
  EXPECT_LE(text.bx2, info.cx + info.w / 2);
  EXPECT_GE(text.by1, info.cy - info.h / 2);
  EXPECT_LE(text.by2, info.cy + info.h / 2);
  // The emblem above the row sits between the title and the row.
  const DrawRecord title = text_record(tr({"EARN SUPER MONEY", "슈퍼머니 얻기"}));
  int emblems = 0;
  for (const DrawRecord& c : drawn(DrawRecord::Kind::Circle)) {
    if (c.y >= info.cy - info.h / 2) continue;  // the balance disc is below the row
    const double r = c.x2 - c.x;
    EXPECT_GT(c.y - r, title.by2) << "emblem reaches the title";
    EXPECT_LT(c.y + r, info.cy - info.h / 2) << "emblem reaches the row";
    ++emblems;
  }
  EXPECT_EQ(emblems, 2);  // its red ring and black disc
}

INSTANTIATE_TEST_SUITE_P(
    Widths, MoneyShotTest,
    ::testing::Values(std::tuple{1920, 1080, "en"}, std::tuple{1920, 1080, "ko"},
                      std::tuple{1440, 1080, "en"}, std::tuple{1440, 1080, "ko"},
                      std::tuple{2400, 1080, "en"}, std::tuple{2400, 1080, "ko"}));

}  // namespace
}  // namespace ok::test
