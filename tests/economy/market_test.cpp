// The planet market: what each page offers, the questions of a purchase with
// Meteor and Super Money, what a purchase saves, equipping after it, the
// empty page, the back key, the drawn stats and prices, and screenshots.
#include "economy/market.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/analytics.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/screen_fixture.h"

namespace ok::test {
namespace {

// The generator is seeded afresh with 7 on each call, so the same page and profile give the same
// list every time, even for Hot, whose order is drawn from it.
std::vector<int> offers(int page, const GameState& g) {
  Rng rng(7);
  return market_offers(page, g, rng);
}

// Fills a plain GameState directly, so the MarketOffers tests check the listing rules without
// starting an engine or opening a room.
GameState fresh_profile() {
  GameState g;
  set_new_profile(g, "en");
  return g;
}

TEST(MarketOffers, EachPageListsItsUnownedPlanetsInItsOrder) {
  GameState g = fresh_profile();
  EXPECT_EQ(offers(kPageNew, g), (std::vector<int>{14, 13, 12, 11}));
  EXPECT_EQ(offers(kPageClassic, g), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(offers(kPageSpecial, g), (std::vector<int>{11, 12, 13, 14}));
  // Hot comes back shuffled, so it is sorted and compared as a set. The other three pages have a
  // fixed order that is checked as it stands.
  std::vector<int> hot = offers(kPageHot, g);
  std::sort(hot.begin(), hot.end());
  EXPECT_EQ(hot, (std::vector<int>{2, 4, 8, 11}));

  // A planet bought leaves every page it was on.
  g.inv[11] = 1;
  // Planet 4 is on Classic and Hot, 13 on New and Special, and 11 on New, Special and Hot, so
  // these three purchases shorten all four lists.
  g.inv[4] = 1;
  g.inv[13] = 1;
  EXPECT_EQ(offers(kPageNew, g), (std::vector<int>{14, 12}));
  EXPECT_EQ(offers(kPageClassic, g), (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9}));
  EXPECT_EQ(offers(kPageSpecial, g), (std::vector<int>{12, 14}));
  hot = offers(kPageHot, g);
  std::sort(hot.begin(), hot.end());
  EXPECT_EQ(hot, (std::vector<int>{2, 8}));

  // EARTH is never offered, even when a broken profile does not own it.
  g.inv[0] = 0;
  // Page numbers run from 1 to kMarketPages inclusive; there is no page 0.
  for (int page = 1; page <= kMarketPages; ++page) {
    const std::vector<int> v = offers(page, g);
    EXPECT_EQ(std::count(v.begin(), v.end(), 0), 0) << page;
  }
}

TEST(MarketOffers, PlutoHeadsSpecialOnlyOnceEveryEasyLevelIsCleared) {
  GameState g = fresh_profile();
  // Row 0 of lvlck holds EASY and row 1 HARD, one entry per planet. A value of 4 counts as cleared
  // and 3 does not, so one planet at 3 is enough to keep PLUTO off the page.
  for (int p = 0; p <= kSolarLastPlanet; ++p) g.lvlck[0][p] = 4;
  g.lvlck[0][kPluto] = 3;  // PLUTO's own last level still open
  // HARD is filled completely so that PLUTO's single EASY entry is the only thing left that can
  // hold the offer back.
  for (int p = 0; p <= kSolarLastPlanet; ++p) g.lvlck[1][p] = 4;
  EXPECT_EQ(offers(kPageSpecial, g), (std::vector<int>{11, 12, 13, 14}));

  g.lvlck[0][kPluto] = 4;
  EXPECT_EQ(offers(kPageSpecial, g), (std::vector<int>{10, 11, 12, 13, 14}));
  g.inv[12] = 1;
  EXPECT_EQ(offers(kPageSpecial, g), (std::vector<int>{10, 11, 13, 14}));
  g.inv[kPluto] = 1;
  EXPECT_EQ(offers(kPageSpecial, g), (std::vector<int>{11, 13, 14}));
  // HARD alone does not open it.
  GameState hard = fresh_profile();
  for (int p = 0; p <= kSolarLastPlanet; ++p) hard.lvlck[1][p] = 4;
  // PLUTO stands first whenever it is offered, so finding 11 at the front is enough to show that
  // it is absent.
  EXPECT_EQ(offers(kPageSpecial, hard).front(), 11);
}

// The suffix is added to whatever name is passed in. Hangul has no letter case, so those bytes
// must come through the lower-casing unchanged.
TEST(MarketOffers, EventNameIsTheShownNameLowerCased) {
  EXPECT_EQ(buy_event_name("MOON"), "moon_buy");
  EXPECT_EQ(buy_event_name("GANYMEDE"), "ganymede_buy");
  EXPECT_EQ(buy_event_name("달"), "달_buy");
}

// Drives the real market room by taps and dialog answers. The constructor takes the display size,
// so the screenshot suite can reuse these helpers on other screens.
class MarketTest : public ScreenTest {
 protected:
  explicit MarketTest(int display_w = 1920, int display_h = 1080)
      : ScreenTest(display_w, display_h) {}

  // Language and balances are set after new_profile and before save_profile, so the profile on
  // disk starts out with the same values as the one in memory. Analytics is started before the
  // room opens, ready to record the first purchase.
  void enter(std::int64_t money = 0, std::int64_t smoney = 0, std::string_view lang = "en") {
    new_profile();
    gs().language = std::string(lang);
    gs().money = money;
    gs().smoney = smoney;
    save_profile();
    e().services().analytics.start();
    // A second entry in one test leaves the room it is in, as the game does.
    if (e().room().empty()) {
      e().start(kMarketRoom);
    } else {
      e().goto_room(kMarketRoom);
      h.run(1);
    }
    h.run(1);
  }
  SysMarket& m() {
    SysMarket* s = e().first<SysMarket>();
    EXPECT_NE(s, nullptr);
    return *s;
  }
  MarketLayout layout() { return market_layout(); }
  // Market layout boxes are already in the coordinates that taps use, so the centre is passed on
  // without conversion.
  void tap_box(const Box& b) { tap(b.cx, b.cy); }
  void tab(int page) { tap_box(layout().tab_box(page)); }
  void buy() { tap_box(layout().buy_box()); }
  // The frame run after the answer lets the screen act on it, so the next dialog of the purchase
  // can be checked as soon as this returns. A failed ASSERT leaves only this helper; the calling
  // test goes on.
  void answer(bool yes) {
    ASSERT_TRUE(e().dialogs().answer_question(yes));
    h.run(1);
  }
  // For messages, which have nothing to answer. Questions need answer() instead, and the two are
  // not interchangeable.
  void dismiss() {
    ASSERT_TRUE(e().dialogs().dismiss_message());
    h.run(1);
  }
  /// Shows planet `p` on page `page`.
  void show(int page, int p) {
    // Tapping the tab puts the selection on the first entry, so tapping the next arrow alone can
    // reach any planet on the page.
    tab(page);
    // Checked before the loop because the next arrow stops at the last entry: a planet missing
    // from the page would otherwise keep the loop tapping forever.
    const auto it = std::find(m().buywhat.begin(), m().buywhat.end(), p);
    ASSERT_NE(it, m().buywhat.end()) << p;
    while (m().shown() != p) tap_box(layout().next_box());
  }
  const std::vector<Analytics::Event>& events() { return e().services().analytics.events(); }
  /// The profile as the next run reads it from disk.
  void reload() {
    new_run();
    // A profile reported as new would mean that nothing usable was read back, and the checks after
    // a reload would then be looking at defaults.
    ASSERT_FALSE(storage_load("en").new_profile);
  }
};

TEST_F(MarketTest, OpensOnNewWithTheFirstOffer) {
  enter();
  EXPECT_EQ(m().page, kPageNew);
  // selbuy counts from 1 while buywhat is indexed from 0: with {14, 13, 12, 11}, selbuy 1 shows 14
  // and selbuy 4 shows 11.
  EXPECT_EQ(m().selbuy, 1);
  EXPECT_EQ(m().lastbuy, 0);
  EXPECT_EQ(m().buynum, 4);
  EXPECT_EQ(m().shown(), 14);
  EXPECT_TRUE(text_drawn("EUROPA"));
  EXPECT_TRUE(text_drawn("PLANET MARKET"));
  EXPECT_EQ(text_colour("BUY"), kRed);
  // Browsing stops at both ends; the arrow at an end is grey.
  tap_box(layout().prev_box());
  EXPECT_EQ(m().selbuy, 1);
  // Both arrows are the same sprite, and the next one is mirrored, so a negative xscale tells them
  // apart.
  for (const DrawRecord& r : drawn(DrawRecord::Kind::Sprite, "spr_move"))
    EXPECT_EQ(r.color, r.xscale < 0 ? kWhite : kGrey);
  // Three taps reach the fourth entry; the other two check that the selection does not run past
  // the end.
  for (int i = 0; i < 5; ++i) tap_box(layout().next_box());
  EXPECT_EQ(m().selbuy, 4);
  EXPECT_EQ(m().shown(), 11);
  for (const DrawRecord& r : drawn(DrawRecord::Kind::Sprite, "spr_move"))
    EXPECT_EQ(r.color, r.xscale < 0 ? kGrey : kWhite);
  // A tab starts at its first entry.
  tab(kPageClassic);
  EXPECT_EQ(m().selbuy, 1);
  EXPECT_EQ(m().shown(), 1);
}

TEST_F(MarketTest, BuyingWithEnoughMeteorOwnsAndSavesThePlanet) {
  enter(150, 3);  // Super Money one short of MOON's 4: Meteor is asked at once
  show(kPageClassic, 1);
  buy();
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{"Are you sure?"});
  answer(true);
  // MOON costs 150 Meteor, so this balance is just enough: an equal amount must be accepted and
  // leaves exactly 0.
  EXPECT_EQ(gs().money, 0);
  EXPECT_EQ(gs().smoney, 3);
  EXPECT_EQ(gs().inv[1], 1);
  EXPECT_EQ(m().lastbuy, 1);
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].name, "moon_buy");
  EXPECT_EQ(events()[0].key, std::string(kAnalyticsNumberKey));
  // The number tells how the planet was paid for: 0 for Meteor, 1 for Super Money.
  EXPECT_EQ(events()[0].number, 0);
  // The message comes alone, then the equip question, both over the bought
  // planet, which stays shown until the question is answered.
  for (const char* open : {"Buying complete.", "Do you want to equip it right now?"}) {
    SCOPED_TRACE(open);
    EXPECT_EQ(open_dialogs(), std::vector<std::string>{open});
    h.run(1);
    EXPECT_EQ(m().shown(), 1);
    EXPECT_TRUE(text_drawn("MOON"));
    // Compared as a string_view because comparing two char pointers would compare addresses, not
    // text. Only the first pass dismisses; the second leaves the equip question open for the
    // answer below.
    if (open == std::string_view("Buying complete.")) {
      EXPECT_FALSE(e().dialogs().answer_question(true));  // nothing to answer yet
      dismiss();
    }
  }
  answer(false);
  EXPECT_FALSE(e().dialogs().any_open());
  EXPECT_EQ(gs().meplanet, 0);
  // The list is rebuilt only once the equip question is answered. Classic drops from nine entries
  // to eight, and selbuy 1 now points at planet 2.
  EXPECT_EQ(m().buynum, 8);
  EXPECT_EQ(m().shown(), 2);

  reload();
  EXPECT_EQ(gs().inv[1], 1);
  EXPECT_EQ(gs().money, 0);
  EXPECT_EQ(gs().smoney, 3);
  EXPECT_EQ(gs().meplanet, 0);
}

TEST_F(MarketTest, SuperMoneyIsOfferedFirstAndEquippingSaves) {
  enter(1000, 4);  // exactly MOON's Super Money price
  show(kPageClassic, 1);
  buy();
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{"Do you want to pay this for Super Money?"});
  answer(true);
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{"Are you sure?"});
  answer(true);
  EXPECT_EQ(gs().smoney, 0);
  EXPECT_EQ(gs().money, 1000);
  EXPECT_EQ(gs().inv[1], 1);
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].number, 1);
  dismiss();
  // The reload below must find planet 1 equipped, so the profile has to be saved after this yes,
  // not only when the planet is paid for.
  answer(true);
  EXPECT_EQ(gs().meplanet, 1);
  EXPECT_FALSE(e().dialogs().any_open());

  reload();
  EXPECT_EQ(gs().inv[1], 1);
  EXPECT_EQ(gs().meplanet, 1);
  EXPECT_EQ(gs().smoney, 0);
  EXPECT_EQ(gs().money, 1000);
}

// One way through a purchase after Super Money was declined: the starting Meteor, the reply to the
// follow-up, and what should be left afterwards.
struct FallbackCase {
  std::int64_t money;
  // Used only when the follow-up is a question; the "Not enough Meteor." case is dismissed and
  // ignores it.
  bool second_yes;
  const char* after_no;
  // Either 0 or 1, so it also serves as the expected number of analytics events.
  int owned;
  std::int64_t money_after;
};

class MarketFallback : public MarketTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(MarketFallback, DecliningSuperMoneyFallsBackToMeteor) {
  const FallbackCase& c = GetParam();
  // Super Money of 10 covers MOON's price of 4, so the Super Money question comes first in every
  // case and there is something to decline.
  enter(c.money, 10);
  show(kPageClassic, 1);
  buy();
  answer(false);
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{c.after_no});
  if (c.after_no == std::string_view("Not enough Meteor."))
    dismiss();
  else
    answer(c.second_yes);
  EXPECT_EQ(gs().inv[1], c.owned);
  EXPECT_EQ(gs().money, c.money_after);
  EXPECT_EQ(gs().smoney, 10);
  EXPECT_EQ(events().size(), static_cast<std::size_t>(c.owned));
}

// The cases sit on the edge of MOON's price: 150 is enough, with a yes and with a no, while 149 is
// one short and never gets the second question.
INSTANTIATE_TEST_SUITE_P(
    Market, MarketFallback,
    ::testing::Values(FallbackCase{150, true, "Then, are you sure that buy it with Meteor?", 1, 0},
                      FallbackCase{150, false, "Then, are you sure that buy it with Meteor?", 0,
                                   150},
                      FallbackCase{149, false, "Not enough Meteor.", 0, 149}));

TEST_F(MarketTest, TooLittleOfBothBuysNothing) {
  enter(149, 3);
  show(kPageClassic, 1);
  // The whole saved file is kept and compared at the end, so a refused purchase that altered
  // anything on disk would show up even if the fields in memory looked right.
  const auto before = files::read("player.dat");
  buy();
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{"Not enough Meteor."});
  dismiss();
  EXPECT_EQ(gs().inv[1], 0);
  EXPECT_EQ(gs().money, 149);
  EXPECT_EQ(gs().smoney, 3);
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(files::read("player.dat"), before);
}

TEST_F(MarketTest, NoToTheFinalQuestionBuysNothing) {
  enter(5000, 50);
  show(kPageClassic, 1);
  buy();
  answer(true);
  answer(false);  // "Are you sure?" after choosing Super Money
  // A no here ends the purchase. It does not fall back to Meteor as a no to the first question
  // does, although 5000 would easily cover the price.
  EXPECT_FALSE(e().dialogs().any_open());
  EXPECT_EQ(gs().inv[1], 0);
  EXPECT_EQ(gs().smoney, 50);
  EXPECT_EQ(gs().money, 5000);
}

TEST_F(MarketTest, SuperMoneyOnlyPlanetsCannotBeBoughtWithMeteor) {
  // Adds a bare room under this name if none is registered, so that a yes to recharging has
  // somewhere to go.
  if (!e().room_def("rm_smoney")) {
    RoomDef def;
    def.name = "rm_smoney";
    e().add_room(def);
  }
  enter(1000000, 49);  // EUROPA costs 50 Super Money
  ASSERT_EQ(m().shown(), 14);
  // A planet without a Meteor price shows kNoPrice in its place, and the million Meteor held here
  // must not help to buy it.
  EXPECT_TRUE(text_drawn(kNoPrice));
  EXPECT_TRUE(text_drawn("50"));
  buy();
  EXPECT_EQ(open_dialogs(),
            std::vector<std::string>{"Not enough Super Money. Would you like to go recharging?"});
  answer(false);
  EXPECT_EQ(e().room(), kMarketRoom);
  EXPECT_EQ(gs().inv[14], 0);
  buy();
  answer(true);
  h.run(1);
  EXPECT_EQ(e().room(), "rm_smoney");
  EXPECT_EQ(gs().money, 1000000);
  EXPECT_EQ(gs().inv[14], 0);
}

TEST_F(MarketTest, SuperMoneyOnlyPlanetIsBoughtOnOneYes) {
  enter(1000000, 50);
  buy();
  // With only one way to pay, this question is also the final one: the yes below buys at once,
  // with no "Are you sure?" in between.
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{"Do you want to pay this for Super Money?"});
  answer(false);  // no Meteor to fall back to
  EXPECT_FALSE(e().dialogs().any_open());
  EXPECT_EQ(gs().inv[14], 0);
  buy();
  answer(true);
  EXPECT_EQ(gs().inv[14], 1);
  EXPECT_EQ(gs().smoney, 0);
  EXPECT_EQ(gs().money, 1000000);
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{"Buying complete."});
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].name, "europa_buy");
  EXPECT_EQ(events()[0].number, 1);
}

TEST_F(MarketTest, BalancesAreComparedAgainAtTheFinalYes) {
  enter(150, 0);
  show(kPageClassic, 1);
  buy();
  gs().money = 100;  // spent elsewhere while the question was open
  // MOON costs 150, so relying on the comparison made when BUY was tapped would leave a balance of
  // -50.
  answer(true);
  EXPECT_EQ(gs().inv[1], 0);
  EXPECT_EQ(gs().money, 100);
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{"Not enough Meteor."});
  EXPECT_TRUE(events().empty());
}

TEST_F(MarketTest, AnEmptyPageShowsEmptyAndIgnoresItsControls) {
  // enter() is not used because it makes a new profile itself, while ownership has to be in place
  // before the room builds its first list. New and Special offer only planets 11 to 14 here, so
  // owning those empties both pages.
  new_profile();
  for (int p = 11; p <= 14; ++p) gs().inv[p] = 1;
  gs().money = 100000;
  gs().smoney = 1000;
  save_profile();
  e().start(kMarketRoom);
  h.run(1);
  EXPECT_EQ(m().buynum, 0);
  EXPECT_EQ(m().shown(), -1);
  EXPECT_TRUE(text_drawn("EMPTY"));
  EXPECT_EQ(text_colour("BUY"), kGrey);
  for (const DrawRecord& r : drawn(DrawRecord::Kind::Sprite, "spr_move")) EXPECT_EQ(r.color, kGrey);
  EXPECT_TRUE(drawn(DrawRecord::Kind::Sprite, "spr_player").empty());
  buy();
  tap_box(layout().next_box());
  tap_box(layout().prev_box());
  EXPECT_FALSE(e().dialogs().any_open());
  // selbuy stays at 1 even with no entries, so shown() has to report -1 from the empty list and
  // not index into it.
  EXPECT_EQ(m().selbuy, 1);
  tab(kPageSpecial);
  EXPECT_TRUE(text_drawn("EMPTY"));
  tab(kPageClassic);
  EXPECT_EQ(m().buynum, 9);
}

TEST_F(MarketTest, BuyingTheLastEntryShowsTheNewLastEntry) {
  // Exactly SUN's Meteor price, with no Super Money, so BUY leads straight to the final question.
  enter(30000, 0);
  show(kPageClassic, kSun);
  ASSERT_EQ(m().selbuy, 9);
  buy();
  answer(true);
  EXPECT_EQ(gs().inv[kSun], 1);
  EXPECT_EQ(m().shown(), kSun);
  EXPECT_EQ(m().buynum, 9);
  dismiss();
  EXPECT_EQ(m().shown(), kSun);
  answer(false);
  // The rebuilt list has eight entries, so selbuy 9 would point past its end. It is pulled back to
  // 8, which shows planet 8.
  EXPECT_EQ(m().buynum, 8);
  EXPECT_EQ(m().selbuy, 8);
  EXPECT_EQ(m().shown(), 8);
  EXPECT_FALSE(e().dialogs().any_open());
  EXPECT_TRUE(text_drawn("NEPTUNE"));
}

TEST_F(MarketTest, TappingHotAgainReshufflesFromTheVisualStream) {
  enter();
  // A copy, not a reference: it keeps the stream's state from before the taps, and drawing from it
  // does not advance the live generator.
  Rng game_before = e().device().game_rng();
  std::set<std::vector<int>> orders;
  for (int i = 0; i < 12; ++i) {
    tab(kPageHot);
    EXPECT_EQ(m().selbuy, 1);
    std::vector<int> sorted = m().buywhat;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{2, 4, 8, 11}));
    orders.insert(m().buywhat);
  }
  // Four planets can stand in 24 orders. Twelve shuffles need to give only four different ones, so
  // ordinary repeats do not fail the test.
  EXPECT_GT(orders.size(), 3u);
  // Browsing the market never moves the stream a match draws from.
  EXPECT_EQ(game_before.next_u64(), e().device().game_rng().next_u64());
}

TEST_F(MarketTest, BackKeyReturnsByMode) {
  for (const char* room : {"rm_bt_set"}) {
    if (!e().room_def(room)) {
      RoomDef def;
      def.name = room;
      e().add_room(def);
    }
  }
  struct Case {
    int mode;
    const char* room;
  };
  for (const Case c : {Case{0, "rm_planet"}, Case{2, "rm_bt_set"}, Case{-1, "rm_lobby"}}) {
    SCOPED_TRACE(c.room);
    new_run();
    enter();
    // Set after the room is open, so the back key has to read the mode when it is pressed.
    gs().mode = c.mode;
    key(Key::Backspace);
    EXPECT_EQ(e().room(), c.room);
  }
}

// Halves go to the even neighbour: 2.5 shows as 2 and 3.5 as 4, but 4.5 also as 4 and 6.5 as 6.
// Rounding halves up would fail on planets 3 and 11.
TEST_F(MarketTest, StatsAreRoundedBaseValuesAndPricesAreGrouped) {
  struct Case {
    int page, planet;
    std::vector<std::string> stats;  // running, gravity, finisher, shooting
    std::string price, sprice;
  };
  const Case cases[] = {
      {kPageNew, 11, {"8", "8", "4", "4"}, std::string(kNoPrice), "200"},  // 3.5 -> 4, 4.5 -> 4
      {kPageNew, 13, {"4", "3", "4", "4"}, std::string(kNoPrice), "15"},   // 4.25, 4.5, 3.5
      {kPageClassic, 3, {"2", "4", "6", "6"}, "1,000", "22"},              // 2.5 -> 2, 6.5 -> 6
      {kPageClassic, kSun, {"5", "10", "10", "10"}, "30,000", "625"},
  };
  enter();
  gs().stat[11].fill(10);  // training never shows here
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planet);
    show(c.page, c.planet);
    h.run(1);
    const MarketLayout l = layout();
    for (int k = 0; k < 4; ++k) {
      // The same number can be drawn for several stats, as with SUN's three 10s, so the text is
      // matched together with its position. Finding the text alone would not notice two values
      // that had changed places.
      bool found = false;
      for (const DrawRecord& r : drawn(DrawRecord::Kind::Text))
        if (r.name == c.stats[k] && feq(r.x, l.stat_x(k) + 50) && feq(r.y, l.stat_y(k)))
          found = true;
      EXPECT_TRUE(found) << k;
    }
    EXPECT_TRUE(text_drawn(c.price));
    EXPECT_TRUE(text_drawn(c.sprice));
  }
}

TEST_F(MarketTest, KoreanTextsAndEventName) {
  enter(150, 0, "ko");
  EXPECT_TRUE(text_drawn("행성 시장"));
  EXPECT_TRUE(text_drawn("신규"));
  EXPECT_TRUE(text_drawn("스페셜"));
  EXPECT_TRUE(text_drawn("구입"));
  EXPECT_TRUE(text_drawn("유로파"));
  show(kPageClassic, 1);
  buy();
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{"확실합니까?"});
  // The dialog carries its own language flag, which has to agree with the text it was given.
  EXPECT_TRUE(e().dialogs().open().front().korean);
  answer(true);
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{"구입 완료."});
  dismiss();
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{"지금 바로 장착하시겠습니까?"});
  ASSERT_EQ(events().size(), 1u);
  // The event is built from the name on display, so the same purchase is reported under a
  // different name in each language.
  EXPECT_EQ(events()[0].name, "달_buy");
}

// --- a look by eye: English and Korean on a standard, a narrow and a wide screen ---

struct ShotCase {
  const char* lang;
  // The first two are the display in pixels; width is the layout width expected from them. All
  // three sizes correspond to a layout height of 450: 1920 / 1080 * 450 = 800, and 2048 / 1536 *
  // 450 = 600.
  int display_w, display_h, width;
};

class MarketShots : public MarketTest, public ::testing::WithParamInterface<ShotCase> {
 protected:
  // GetParam() can be used this early because the test framework sets the parameter before it
  // constructs the fixture.
  MarketShots() : MarketTest(GetParam().display_w, GetParam().display_h) {}
  void shot(const std::string& what) {
    const auto dir = std::filesystem::path(OK_BINARY_DIR) / "screens";
    std::filesystem::create_directories(dir);
    h.run_drawn();
    // Language and width are both part of the name, so the six parameter sets do not overwrite
    // each other's pictures.
    const std::string file =
        "market_" + what + "_" + GetParam().lang + "_" + std::to_string(GetParam().width) + ".png";
    EXPECT_TRUE(e().gfx().save_png(dir / file));
  }
  /// Tabs, title, names, stats and prices each keep to their own room.
  void check_layout() {
    Gfx& g = e().gfx();
    const MarketLayout l = layout();
    // text_width measures in the current font, so each group of checks must follow the set_font
    // call for the font it is about.
    g.set_font(text_font());
    for (int i = 1; i <= kMarketPages; ++i) {
      const MarketPageRow& row = market_page_row(i);
      EXPECT_LT(g.text_width(tr(row.label), 0.25), l.tab_w() - 10) << row.label.en;
    }
    EXPECT_LE(l.tab_box(kMarketPages).cx + l.tab_w() / 2, W());
    const double title = g.text_width(tr(kMarketTexts.title), 0.25);
    // The balances start at x = 10 and the title is centred, so the line must end before the
    // title's left edge at W() / 2 - title / 2.
    EXPECT_LT(10 + g.text_width(currency_line(), 0.125), W() / 2 - title / 2);
    const double empty = g.text_width(tr(kMarketTexts.empty), 0.25);
    EXPECT_LT(empty, W() / 2 - 80) << "EMPTY clear of the arrows";
    // Starts at 1 because EARTH, planet 0, is never offered and its name needs no room here.
    for (int p = 1; p < kPlanetKinds; ++p) {
      PlanetRecord rec;
      ptf(p, rec);
      const double half = g.text_width(rec.title, 0.25) / 2;
      // Names are centred on planet_x, so half the width has to fit on each side: against the
      // screen edge on the left and the first stat on the right.
      EXPECT_GT(l.planet_x() - half, 0) << rec.title;
      EXPECT_LT(l.planet_x() + half, l.stat_x(0) - 25) << rec.title;
    }
    // From here on the measured texts are numbers, which are checked in this font and not in the
    // one used for names and labels.
    g.set_font(FontId::Def);
    const double value = g.text_width("10", 0.25);
    EXPECT_LT(l.stat_x(0) + 50 + value, l.stat_x(1) - 25);
    EXPECT_LT(l.stat_x(1) + 50 + value, W() - 125);
    EXPECT_LT(g.text_width("30,000", 0.25), 115 - 10 - 26 - 4) << "price clear of its icon";
    EXPECT_LT(l.prev_box().cx + 25, l.buy_box().cx - 75);
  }
};

TEST_P(MarketShots, PagesAndEmpty) {
  enter(123456, 789, GetParam().lang);
  // Checked before the first picture, because the width goes into the file names and a mismatch
  // would mislabel them.
  ASSERT_EQ(W(), GetParam().width);
  shot("new");
  check_layout();
  show(kPageClassic, 6);
  shot("saturn");
  show(kPageClassic, kSun);
  shot("sun");
  show(kPageClassic, 1);
  buy();
  shot("ask");
  // 789 Super Money covers MOON, so the first yes picks Super Money and the second confirms it.
  answer(true);
  answer(true);
  shot("bought");
  dismiss();
  shot("equip");
  answer(false);
  // Ownership is set directly, without purchases, so no dialogs appear; tapping the tab then
  // builds New's list from it and finds nothing to offer.
  for (int p = 11; p <= 14; ++p) gs().inv[p] = 1;
  tab(kPageNew);
  shot("empty");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MarketShots,
    ::testing::Values(ShotCase{"en", 1920, 1080, 800}, ShotCase{"ko", 1920, 1080, 800},
                      ShotCase{"en", 2048, 1536, 600}, ShotCase{"ko", 2048, 1536, 600},
                      ShotCase{"en", 2400, 1080, 1000}, ShotCase{"ko", 2400, 1080, 1000}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores and must differ within the suite,
      // which gives names such as en_800.
      return std::string(info.param.lang) + "_" + std::to_string(info.param.width);
    });

}  // namespace
}  // namespace ok::test
