/*
 * Checks the in-memory game record without reading or writing save files: its defaults, the reset,
 * the start of a new profile, the balance arithmetic and the JSON dump. The reset test changes the
 * shared record behind gs() and reads it back through gs(), while the balance and dump tests use
 * local records. The dump is held against the field table, so the record, the table and to_json
 * have to be changed together.
 */
#include "state/game_state.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/context.h"
#include "state/game_fields.h"

namespace ok {
namespace {

TEST(GameState, NewProfileAndOptionDefaults) {
  Context run;
  const GameState& g = gs();
  for (int d = 0; d < kDifficulties; ++d)
    for (int p = 0; p < kPlanetKinds; ++p) EXPECT_EQ(g.lvlck[d][p], 1);
  EXPECT_EQ(g.inv[0], 1);
  for (int p = 1; p < kPlanetKinds; ++p) EXPECT_EQ(g.inv[p], 0);
  for (const auto& s : g.stat)
    for (int v : s) EXPECT_EQ(v, 0);
  EXPECT_EQ(g.money, 0);
  EXPECT_EQ(g.smoney, 0);
  EXPECT_EQ(g.tuto, 0);
  EXPECT_EQ(g.nick, "");
  EXPECT_DOUBLE_EQ(g.lastaccess, 42735.99998842592);
  // 31 December 2016 23:59:59: one second short of the next day.
  EXPECT_NEAR((42736.0 - g.lastaccess) * 86400.0, 1.0, 1e-6);

  GameState o;
  // 7 is the default of none of these options, so each value checked below must have been written
  // by set_default_options.
  o.bgmvol = o.sfxvol = o.mainhnd = o.ctrler = o.mmvs = o.UIstyle = o.nmtag = o.navi = o.gvran = 7;
  o.aa = 0.5;
  o.cmspd = 33.3;
  set_default_options(o);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::array{o.bgmvol, o.sfxvol, o.mainhnd, o.ctrler, o.mmvs, o.UIstyle, o.nmtag, o.navi,
                        o.gvran}),
            (std::array{1, 1, 1, 0, 1, 1, 1, 1, 0}));
  EXPECT_DOUBLE_EQ(o.aa, 1.0);
  EXPECT_DOUBLE_EQ(o.cmspd, 20.0);
}

TEST(GameState, ResetGivesAFreshRecordAndNewProfileKeepsOptions) {
  gs().money = 99;
  // A reset also takes the options back to their defaults, unlike set_new_profile below, which
  // leaves mmvs at 0.
  gs().mmvs = 0;
  reset_game_state();
  EXPECT_EQ(gs().money, 0);
  EXPECT_EQ(gs().mmvs, 1);

  GameState g;
  g.mmvs = 0;
  g.lvlck[1][3] = 4;
  g.nick = "Ace7";
  set_new_profile(g, "ko");
  EXPECT_EQ(g.lvlck[1][3], 1);
  EXPECT_EQ(g.nick, "");
  EXPECT_EQ(g.language, "ko");
  EXPECT_EQ(g.mmvs, 0);
}

TEST(GameState, BalancesSaturateAtTheirSavedWidths) {
  GameState g;
  add_money(g, kMoneyMax - 5);
  // Five past the limit, so the sum stops at kMoneyMax. The withdrawal below would then reach -100
  // and stops at 0.
  add_money(g, 10);
  EXPECT_EQ(g.money, kMoneyMax);
  add_money(g, -kMoneyMax - 100);
  EXPECT_EQ(g.money, 0);
  add_smoney(g, 65530);
  // 65530 + 6 is 65536, one more than 16 bits hold; without the limit it would be saved as 0.
  add_smoney(g, 6);
  EXPECT_EQ(g.smoney, 65535);
  add_smoney(g, -70000);
  EXPECT_EQ(g.smoney, 0);
}

TEST(GameState, JsonDumpHasEveryFieldByName) {
  GameState g;
  g.lvlck[1][14] = 3;
  g.stat[2][4] = 9;
  g.mytid[0] = 42;
  g.mapcol = kBlack;
  nlohmann::json j;
  to_json(j, g);
  for (const GameField& f : game_fields()) EXPECT_TRUE(j.contains(f.name)) << f.name;
  // With the loop above this works in both directions: each table name is in the dump, and the
  // dump has no extra key the table lacks.
  EXPECT_EQ(j.size(), game_fields().size());
  EXPECT_EQ(j["lvlck"].size(), 2u);
  EXPECT_EQ(j["lvlck"][1].size(), static_cast<std::size_t>(kPlanetKinds));
  EXPECT_EQ(j["lvlck"][1][14], 3);
  EXPECT_EQ(j["stat"][2][4], 9);
  EXPECT_EQ(j["mytid"][0], 42);
  EXPECT_EQ(j["mapcol"], nlohmann::json::array({0, 0, 0}));
}

}  // namespace
}  // namespace ok
