// The one game state record shared by every screen: the saved profile and
// options, values derived from them, the current selection, the match in
// progress and display values. Fields keep the game's own short names.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/types.h"
#include "state/constants.h"

namespace ok {

template <typename T>
using PerPlanet = std::array<T, kPlanetKinds>;
template <typename T>
using PerDiff = std::array<T, kDifficulties>;

struct GameState {
  // --- Profile (saved in "player.dat" and "playerbig.dat") ---
  /// Level lock of planet p on difficulty d: 1 to 3 highest playable level, 4 all cleared.
  PerDiff<PerPlanet<int>> lvlck{};
  /// 1 when the player owns planet kind p.
  PerPlanet<int> inv{};
  /// Training level 0 to 10 of stat k of planet kind p.
  PerPlanet<std::array<int, kStats>> stat{};
  /// Planet kind taken into matches.
  int meplanet = 0;
  /// Consecutive won matches, 0 to 255.
  int wstreak = 0;
  /// 1 once the player accepted the review question.
  int review_written = 0;
  /// Tutorial step 0 to 13; 13 is complete.
  int tuto = 0;
  /// 1 to 8 ASCII letters or digits; "" only until entered.
  std::string nick;
  /// Meteor, 0 to kMoneyMax. Wider than the saved u32 so sums cannot wrap;
  /// use add_money() to stay in range.
  std::int64_t money = 0;
  /// Super Money, 0 to kSmoneyMax; use add_smoney().
  std::int64_t smoney = 0;
  /// Time-server time of the last daily reward taken (date value).
  double lastaccess = kNewProfileLastAccess;
  /// Two-letter language code fixed when the profile was created; "ko" gives Korean texts.
  std::string language = "en";

  // --- Derived from the profile (not saved) ---
  /// Highest open planet index per difficulty; kPlanetKinds once 0..9 all have level 2 cleared.
  PerDiff<int> plnlck{};

  // --- Options (saved in "option.dat") ---
  int bgmvol = 1;
  int sfxvol = 1;
  /// 1 Right hand (joystick left), 0 Left hand.
  int mainhnd = 1;
  int ctrler = 0;
  /// Anti-aliasing level 0, 0.5 or 1.
  double aa = 1.0;
  int mmvs = 1;
  /// 0 Classic, 1 Fancy.
  int UIstyle = 1;
  int nmtag = 1;
  int navi = 1;
  /// Camera follow divisor 5 to 40 (real while the options slider is dragged).
  double cmspd = 20.0;
  int gvran = 0;

  // --- Current selection (only `state` is saved) ---
  /// 0 none, 1 the solar system.
  int system = 0;
  /// 0 EASY, 1 HARD.
  int diff = 0;
  /// Opponent planet kind.
  int planet = 0;
  /// Opponent level 1 to 3.
  int lv = 1;
  int pitch = 0;
  int ball = 0;
  /// Planet selected in the inventory grid, -1 for none.
  int selinv = -1;
  /// -1 in the lobby, 0 career, 2 two-device link.
  int mode = -1;
  /// 1 while a match is running (saved in "laststate.dat").
  int state = 0;

  // --- Match in progress ---
  int point1 = 0;
  int point2 = 0;
  /// Game minutes since kick-off, 0 to 39.
  int minute = 0;
  /// Game seconds within the minute, 0 to below 60.
  double second = 0.0;
  int quarter = 1;
  int tquarter = 2;
  /// Game seconds per frame of running clock.
  double tratio = 1.0 / 3.0;
  /// Body the player steers at kick-off: 1 player1, 2 player2.
  int hoa = 1;
  std::array<ObjId, kBodiesPerSide> mytid{};
  std::array<ObjId, kBodiesPerSide> optid{};
  std::array<int, kBodiesPerSide> mytimg{};
  std::array<int, kBodiesPerSide> optimg{};
  std::array<std::string, kBodiesPerSide> mytnick{};
  std::array<std::string, kBodiesPerSide> optnick{};
  /// Body the player steered at the end of the match: 1 or 2.
  int meteam = 1;
  /// Meteor paid for the last match (real while computed, whole once final).
  double reward = 0.0;
  /// Won at the highest open level (the level lock rose).
  int rewardb1 = 0;
  /// Won without conceding.
  int rewardb2 = 0;
  /// Won by 5 goals or more.
  int rewardb3 = 0;

  // --- Display ---
  int defw = 0;
  int defh = 0;
  /// Scrolling menu background offset, grows by 0.025 per frame.
  double movebck = 0.0;
  ImageId bck_pitch = kNoImage;
  /// Contrast colour of the current pitch: white for pitches 0 and 1, black for 2.
  Rgb mapcol = kWhite;

  GameState();
};

/// The one record of the run.
GameState& gs();
/// Replaces the record with a fresh one (tests use it for a clean case).
void reset_game_state();

/// Profile fields of a brand-new profile (nickname "", language as given).
void set_new_profile(GameState& g, std::string_view device_language);
/// The eleven options at their defaults (also the options screen's reset).
void set_default_options(GameState& g);

/// Adds (or with a negative delta takes) Meteor, held within 0..kMoneyMax.
void add_money(GameState& g, std::int64_t delta);
/// Adds (or takes) Super Money, held within 0..kSmoneyMax.
void add_smoney(GameState& g, std::int64_t delta);

/// Every field under its own name, per-planet arrays as arrays (the state
/// dump); the fields are those of state/game_fields.h.
void to_json(nlohmann::json& j, const GameState& g);

}  // namespace ok
