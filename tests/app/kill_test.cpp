// The real game killed (SIGKILL) at random moments of a stream of saving
// actions, one kind of stream per trial in turn: coupon redemptions against
// our own server on loopback, training purchases, planet purchases in the
// market, matches played to their result (one rematch after another) and
// kept option changes. After each kill the game is started again, and the
// folder it leaves must hold a whole state: no torn save, no coupon recorded
// without its credit (or the reverse), no temporary file left behind. The
// Meteor on disk must be explained exactly by the rest of the disk: codes
// credited, training levels, planets owned at their catalogue prices, and
// the payouts of the results the profile holds. A payout is not on disk, so
// an uncut run with state dumps (seeded, frames fixed: a killed run follows
// it) tells the profile after each result; option.dat must be as one round
// saved it.
//
// ORBITKICK_KILL_TRIALS sets the number of trials and
// ORBITKICK_KILL_WHOLE_STREAM spreads the kills over the whole stream rather
// than its first part (scripts/kill_test.sh runs a long series this way); the
// suite runs 300.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "campaign/result.h"
#include "economy/market.h"
#include "economy/training.h"
#include "platform/base64.h"
#include "platform/files.h"
#include "rules/catalogue.h"
#include "shell/option_layout.h"
#include "shell/option_table.h"
#include "state/byte_io.h"
#include "state/saves.h"
#include "support/game_process.h"
#include "support/game_server.h"
#include "support/temp_dir.h"
#include "ui/lobby_layout.h"

namespace ok {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kStartMoney = 1000000;
constexpr int kCoupons = 40;
constexpr int kCouponGap = 500;
constexpr double kKillWindowMs = 700;
constexpr int kTrainings = 50;
constexpr const char* kNick = "Kill7";
/// The CLASSIC page sells planets 1 to 9 for Meteor.
constexpr int kMarketBuys = 9;
constexpr int kMarketGap = 12;
/// A streak the first result changes either way (a win adds, a loss or draw clears).
constexpr int kStartStreak = 3;
constexpr int kMatchFrames = 30000;
constexpr int kMatchDumpGap = 100;
constexpr int kOptionRounds = 25;
constexpr int kOptionGap = 28;
/// The switches each round sets, all on the first page.
constexpr std::array kOptionSwitches{OptionId::kBgm, OptionId::kSfx, OptionId::kHand,
                                     OptionId::kMinimap, OptionId::kUiStyle};

std::string code_of(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "KILLTEST%04d", i);
  return buf;
}
std::int64_t amount_of(int i) {
  return 100 + i;
}

Bytes slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void spit(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
void spit(const fs::path& p, const std::string& s) {
  spit(p, Bytes(s.begin(), s.end()));
}

GameState base_state() {
  GameState g;
  set_new_profile(g, "en");
  set_default_options(g);
  return g;
}

/// The switch values of option round `round`: all flipped from the defaults,
/// then all back, so each round differs from the one before (the keep
/// question is always asked) and a file mixing two rounds matches neither.
std::array<int, kOptionSwitches.size()> option_round(int round) {
  const GameState d = base_state();
  std::array<int, kOptionSwitches.size()> v{};
  for (std::size_t k = 0; k < v.size(); ++k) {
    const int def = d.*option_row(kOptionSwitches[k]).flag;
    v[k] = round % 2 == 0 ? 1 - def : def;
  }
  return v;
}

/// option.dat as the base folder holds it (index 0) and after each round.
std::vector<Bytes> option_images() {
  GameState g = base_state();
  std::vector<Bytes> out{encode_options(g)};
  for (int r = 0; r < kOptionRounds; ++r) {
    const auto v = option_round(r);
    for (std::size_t k = 0; k < v.size(); ++k)
      set_option_value(g, option_row(kOptionSwitches[k]), v[k]);
    out.push_back(encode_options(g));
  }
  return out;
}

/// A player some way into the game: a nickname, the tutorial done, money to spend.
void write_base_folder(const fs::path& dir) {
  fs::create_directories(dir);
  GameState g = base_state();
  g.nick = kNick;
  g.tuto = kTutoDone;
  g.money = kStartMoney;
  g.smoney = 0;
  g.wstreak = kStartStreak;
  const Bytes player = encode_player_block(g);
  const Bytes profile = encode_profile_block(g);
  spit(dir / "option.dat", encode_options(g));
  spit(dir / "player.dat", player);
  spit(dir / "playerbig.dat", profile);
  spit(dir / "laststate.dat", Bytes{0});
  spit(dir / "m.coupon", encode_coupons({}));
  spit(dir / "sm.coupon", encode_coupons({}));
  spit(dir / "datasize.ini",
       "[option]\no=11\n\n[storage]\nfast=512\ngrow=" + std::to_string(profile.size()) + "\n");
}

/// Taps of a screen control, one action every `gap` frames.
std::string tap(long long frame, double x, double y) {
  return std::to_string(frame) + " touch_down 0 " + std::to_string(x) + " " + std::to_string(y) +
         "\n" + std::to_string(frame + 1) + " touch_up 0 " + std::to_string(x) + " " +
         std::to_string(y) + "\n";
}

/// Every code redeemed on the Meteor screen, one after another.
std::string coupon_script() {
  std::string s;
  long long f = 5;
  // Frames run far faster than the server answers: leave each reply time.
  for (int i = 0; i < kCoupons; ++i, f += kCouponGap) {
    // A success message still open would keep the tap from the panel.
    s += std::to_string(f - 1) + " dismiss\n" + std::to_string(f - 1) + " dismiss\n";
    s += tap(f, 400, 213);  // the coupon panel
    s += std::to_string(f + 3) + " answer_text " + code_of(i) + "\n";
    s += std::to_string(f + kCouponGap - 2) + " dismiss\n";
  }
  return s;
}

/// Every stat of the equipped planet trained to the top, in turns.
std::string training_script() {
  std::string s;
  long long f = 5;
  for (int i = 0; i < kTrainings; ++i, f += 6) {
    const int stat = i % kStats;
    s += tap(f, 705, 225 + 73.0 * (stat - 2));  // that stat's upgrade button
    s += std::to_string(f + 3) + " answer yes\n";
  }
  return s;
}

/// Planets bought one after another on the CLASSIC page, the new one
/// equipped after every second purchase.
std::string market_script() {
  const MarketLayout l;
  const Box tab = l.tab_box(kPageClassic), buy = l.buy_box();
  std::string s = tap(3, tab.cx, tab.cy);
  long long f = 8;
  for (int i = 0; i < kMarketBuys; ++i, f += kMarketGap) {
    s += tap(f, buy.cx, buy.cy);
    s += std::to_string(f + 3) + " answer yes\n";                             // are you sure?
    s += std::to_string(f + 6) + " dismiss\n";                                // buying complete
    s += std::to_string(f + 9) + " answer " + (i % 2 ? "yes" : "no") + "\n";  // equip it?
  }
  return s;
}

/// Matches played to their end, each followed by a rematch: the button is
/// tapped all along, as a match ends at no fixed frame (goals stop the clock).
/// In a match the same taps only kick. `dumps` adds a state dump every
/// kMatchDumpGap frames, to learn the profile after each result.
std::string match_script(const fs::path& dumps) {
  std::string s;
  // SysResult::button_box(kRematchButton) on the 800 x 450 screen.
  const double rx = 800 - 49 - 60 * SysResult::kRematchButton, ry = 450 - 49;
  for (long long f = 100; f < kMatchFrames; f += 10) {
    if (!dumps.empty() && f % kMatchDumpGap == 0)
      s += std::to_string(f) + " dump " + (dumps / (std::to_string(f) + ".json")).string() + "\n";
    if (f % 30 == 10) s += tap(f, rx, ry);
  }
  return s;
}

/// Rounds of option changes, each kept: a few switches set on the options
/// screen, the back key, yes to the keep question (which saves and goes to
/// the lobby), and the lobby's options button to come back.
/// `dumps` adds a state dump in the lobby after each round.
std::string option_script(const fs::path& dumps) {
  const OptionColumns c = option_columns(800);
  const Box lobby_options =
      lobby_box(kLobbyControls[static_cast<std::size_t>(LobbyControl::kOptions)], 800, 450);
  std::string s;
  long long f = 5;
  for (int r = 0; r < kOptionRounds; ++r, f += kOptionGap) {
    const auto v = option_round(r);
    for (std::size_t k = 0; k < v.size(); ++k) {
      const Box bar = option_bar(option_row(kOptionSwitches[k]), c);
      // Let go on the half of the bar that holds the value.
      s += tap(f + 2 * static_cast<long long>(k), bar.cx + (v[k] ? 1 : -1) * bar.w / 4, bar.cy);
    }
    s += std::to_string(f + 11) + " key_down Backspace\n" + std::to_string(f + 12) +
         " key_up Backspace\n";
    s += std::to_string(f + 15) + " answer yes\n";  // keep these settings?
    if (!dumps.empty())
      s += std::to_string(f + 19) + " dump " +
           (dumps / ("options" + std::to_string(r) + ".json")).string() + "\n";
    s += tap(f + 21, lobby_options.cx, lobby_options.cy);
  }
  return s;
}

struct Figures {
  int trials = 0;
  int killed_mid_stream = 0;
  int torn = 0;
  int lost_coupons = 0;
  int stale_temps = 0;
  int profiles_lost = 0;
  std::vector<std::string> faults;
  /// Per trial, how many of its stream's actions the folder holds.
  std::vector<int> done;
};

/// What a folder holds, read with the game's own decoders.
struct Folder {
  GameState g;
  std::vector<std::string> codes;
  bool sizes_match = false;
  Bytes laststate;
  Bytes options;
};

Folder read_folder(const fs::path& dir) {
  Folder f;
  decode_player_block(slurp(dir / "player.dat"), f.g);
  const Bytes profile = slurp(dir / "playerbig.dat");
  decode_profile_block(profile, f.g, "en");
  const Bytes coupons = slurp(dir / "m.coupon");
  ByteReader r(coupons);
  std::uint16_t count = 0;
  if (r.u16(count)) {
    for (int i = 0; i < count; ++i) {
      std::string stored;
      if (!r.text(stored)) break;
      if (auto code = base64::decode_text(stored)) f.codes.push_back(*code);
    }
  }
  f.laststate = slurp(dir / "laststate.dat");
  f.options = slurp(dir / "option.dat");
  const Bytes ini_bytes = slurp(dir / "datasize.ini");
  const Ini ini = Ini::parse(std::span<const std::uint8_t>(ini_bytes));
  f.sizes_match = ini.get_int("storage", "grow", -1) == static_cast<long long>(profile.size()) &&
                  ini.get_int("storage", "fast", -1) == 512 &&
                  ini.get_int("option", "o", -1) == static_cast<long long>(f.options.size());
  return f;
}

/// The profile after some number of results (0: the base folder), as a
/// dump of the uncut match run showed it.
struct AfterResults {
  std::int64_t money = kStartMoney;
  int wstreak = kStartStreak;
  decltype(GameState::lvlck) lvlck{};
  bool operator==(const AfterResults&) const = default;
};

/// What a kind's stream may leave besides its ledger: the profile after
/// 0, 1, 2 ... match results and the option files it saves, the base
/// folder's first.
struct Reachable {
  std::vector<AfterResults> results;
  std::vector<Bytes> options;
};

/// Checks one folder after the restart; adds to the figures.
void judge(const fs::path& dir, Figures& fig, const std::string& trial, const Reachable& known) {
  const std::vector<AfterResults>& results = known.results;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.find(".tmp") != std::string::npos || name == ".commit") {
      ++fig.stale_temps;
      fig.faults.push_back(trial + ": left " + name);
    }
  }
  const Folder f = read_folder(dir);
  if (f.g.nick != kNick) {
    ++fig.profiles_lost;
    fig.faults.push_back(trial + ": profile replaced");
    return;
  }
  // The ledger: every Meteor on disk is explained by the codes, levels,
  // planets and results on disk.
  std::int64_t credited = 0;
  for (const std::string& code : f.codes) {
    int i = -1;
    if (std::sscanf(code.c_str(), "KILLTEST%d", &i) != 1) {
      fig.faults.push_back(trial + ": strange code " + code);
      continue;
    }
    credited += amount_of(i);
  }
  std::int64_t spent = 0;
  for (int s = 0; s < kStats; ++s)
    for (int level = 0; level < f.g.stat[0][s]; ++level)
      spent += training_price(kTrainingStats[s].base_price, level);
  for (int p = 1; p < kPlanetKinds; ++p)
    if (f.g.inv[p] != 0) spent += kPlanets[p].price;
  const std::int64_t expected = kStartMoney + credited - spent;
  // A match's payout is not on disk, only the streak and locks it leaves
  // beside the Meteor in the same commit: the folder must hold the profile
  // after some number k of results, whole. A run of losses leaves streak
  // and locks alike after each result, so there the money only has to be
  // one the stream reached; a mix of two such results differs in nothing
  // else. The match flag is 1 from a start to its result, and stays so after
  // the restart (the lobby clears it, which two frames do not reach); in a
  // stream of rematches a result whose flag was lost looks just like the
  // next start, so the flag is only checked to be 0 or 1 there.
  bool whole = false;
  int done = static_cast<int>(f.codes.size());
  for (std::size_t k = 0; k < results.size(); ++k) {
    const AfterResults& r = results[k];
    if (f.g.wstreak == r.wstreak && f.g.lvlck == r.lvlck &&
        f.g.money == expected + (r.money - kStartMoney)) {
      whole = true;
      done += static_cast<int>(k);
      break;
    }
  }
  for (int s = 0; s < kStats; ++s) done += f.g.stat[0][s];
  for (int p = 1; p < kPlanetKinds; ++p) done += f.g.inv[p] != 0 ? 1 : 0;
  // Each kept round writes the whole option file; nothing else may be there.
  // The rounds alternate, so the file only tells whether the last one flipped.
  const auto image = std::find(known.options.begin(), known.options.end(), f.options);
  const bool options_whole = image != known.options.end();
  if (options_whole && f.options != known.options.front()) ++done;
  fig.done.push_back(done);
  const bool flag_ok = f.laststate == Bytes{0} || (results.size() > 1 && f.laststate == Bytes{1});
  // The equipped planet is saved with the purchase or after it, never before.
  const bool equipped_owned = f.g.inv[f.g.meplanet] != 0;
  if (f.g.money < expected && credited > 0 && spent == 0 && results.size() == 1) {
    ++fig.lost_coupons;
    fig.faults.push_back(trial + ": a code was kept without its Meteor");
  } else if (!whole || !f.sizes_match || !equipped_owned || !flag_ok || !options_whole) {
    ++fig.torn;
    fig.faults.push_back(trial + ": money " + std::to_string(f.g.money) + ", expected " +
                         std::to_string(expected) + " plus a payout; streak " +
                         std::to_string(f.g.wstreak) + ", equipped " +
                         std::to_string(f.g.meplanet) + ", match flag " +
                         (f.laststate.empty() ? "none" : std::to_string(f.laststate[0])) +
                         (options_whole ? "" : ", options not as saved"));
  }
}

int trials_wanted() {
  if (const char* v = std::getenv("ORBITKICK_KILL_TRIALS"); v && *v)
    return std::max(1, std::atoi(v));
  return 300;
}

TEST(KillTest, SavesSurviveAKillAtAnyMoment) {
  OK_NEED_GAME_SERVER();
  test::GameServer server(std::chrono::milliseconds(0));
  ASSERT_TRUE(server.start()) << server.error();
  // Codes any number of devices may redeem, one fresh device per trial.
  for (int i = 0; i < kCoupons; ++i) {
    const auto r =
        server.admin({"coupon", "add", "--type", "m", "--amount", std::to_string(amount_of(i)),
                      "--code", code_of(i), "--uses", "1000000000"});
    ASSERT_TRUE(r.ok()) << r.err;
  }
  test::TempDir t;
  const fs::path base = t.path() / "base";
  write_base_folder(base);
  const fs::path config = t.path() / "orbitkick.ini";
  spit(config, "[servers]\ntime=" + server.url() + "\ncoupon=" + server.url() +
                   "\ncloud=" + server.url() + "\n");
  spit(t.path() / "coupons.txt", coupon_script());
  spit(t.path() / "training.txt", training_script());
  spit(t.path() / "market.txt", market_script());
  const fs::path dumps = t.path() / "dumps";
  fs::create_directories(dumps);
  spit(t.path() / "match.txt", match_script({}));
  spit(t.path() / "match-dumps.txt", match_script(dumps));
  spit(t.path() / "options.txt", option_script({}));
  spit(t.path() / "options-dumps.txt", option_script(dumps));
  AfterResults base_profile;
  {
    const Folder f = read_folder(base);
    base_profile.lvlck = f.g.lvlck;
  }

  struct Kind {
    std::string name;
    std::vector<std::string> args;
    int frames;
    double stream_ms = 0;  // how long an uncut run takes
    /// Only the base folder's for kinds that play no match or keep no option.
    Reachable known = {};
    /// How many actions the uncut run leaves on disk (see Figures::done).
    int actions = 0;
  };
  std::vector<Kind> kinds{
      {"coupons",
       {"--room", "rm_money", "--script", (t.path() / "coupons.txt").string()},
       kCoupons * kCouponGap + 100},
      {"training",
       {"--room", "rm_upg", "--set", "selinv=0", "--script", (t.path() / "training.txt").string()},
       kTrainings * 6 + 100},
      {"market",
       {"--room", "rm_market", "--script", (t.path() / "market.txt").string()},
       kMarketBuys * kMarketGap + 100},
      // Level 3 of the normal difficulty pays more than a Meteor or two even for a loss.
      {"matches",
       {"--room", "rm_ingame", "--set", "diff=1", "--set", "lv=3", "--script",
        (t.path() / "match.txt").string()},
       kMatchFrames},
      {"options",
       {"--room", "rm_option", "--script", (t.path() / "options.txt").string()},
       kOptionRounds * kOptionGap + 100},
  };
  for (Kind& k : kinds) {
    k.known = {{base_profile}, {option_images().front()}};
    if (k.name == "options") k.known.options = option_images();
  }
  auto args_for = [&](const Kind& k, const fs::path& dir) {
    std::vector<std::string> a{"--headless", "--seed",        "1",
                               "--config",   config.string(), "--save-dir",
                               dir.string(), "--frames",      std::to_string(k.frames)};
    a.insert(a.end(), k.args.begin(), k.args.end());
    return a;
  };
  // An uncut run of each kind: how long it lasts, and that it does all its actions.
  for (Kind& k : kinds) {
    const fs::path dir = t.path() / ("whole-" + k.name);
    fs::copy(base, dir);
    const auto start = Clock::now();
    const test::GameRun r = test::run_game(args_for(k, dir), t.path());
    k.stream_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ASSERT_EQ(r.code, 0) << k.name << ": " << r.err;
    const Folder f = read_folder(dir);
    std::printf("kill test: an uncut %s run takes %.0f ms\n", k.name.c_str(), k.stream_ms);
    if (k.name == "matches") {
      // The same run again with dumps: the profile after each result. The
      // run is seeded and its frames fixed, so a killed run follows it.
      const fs::path dumped = t.path() / "whole-matches-dumped";
      fs::copy(base, dumped);
      std::vector<std::string> a = args_for(k, dumped);
      a.back() = (t.path() / "match-dumps.txt").string();
      const test::GameRun d = test::run_game(a, t.path());
      ASSERT_EQ(d.code, 0) << d.err;
      for (long long frame = kMatchDumpGap; frame < kMatchFrames; frame += kMatchDumpGap) {
        std::ifstream in(dumps / (std::to_string(frame) + ".json"));
        ASSERT_TRUE(in) << frame;
        const nlohmann::json st = nlohmann::json::parse(in)["state"];
        AfterResults now;
        now.money = st["money"].get<std::int64_t>();
        now.wstreak = st["wstreak"].get<int>();
        for (int di = 0; di < kDifficulties; ++di)
          for (int p = 0; p < kPlanetKinds; ++p) now.lvlck[di][p] = st["lvlck"][di][p].get<int>();
        if (!(now == k.known.results.back())) k.known.results.push_back(now);
      }
      const Folder end = read_folder(dumped);
      const AfterResults at_end{end.g.money, end.g.wstreak, end.g.lvlck};
      if (!(at_end == k.known.results.back())) k.known.results.push_back(at_end);
      // Each result pays; the last one is what the uncut run left on disk.
      for (std::size_t i = 1; i < k.known.results.size(); ++i)
        EXPECT_GT(k.known.results[i].money, k.known.results[i - 1].money) << i;
      const AfterResults last{f.g.money, f.g.wstreak, f.g.lvlck};
      EXPECT_EQ(last, k.known.results.back());
      EXPECT_GE(k.known.results.size(), 3u) << "fewer than two results";
      std::printf("kill test: the uncut match run saved %zu results, paying",
                  k.known.results.size() - 1);
      for (std::size_t i = 1; i < k.known.results.size(); ++i)
        std::printf(" %lld", static_cast<long long>(k.known.results[i].money -
                                                    k.known.results[i - 1].money));
      std::printf(" Meteor\n");
    } else if (k.name == "options") {
      EXPECT_EQ(f.options, k.known.options.back());
      // Again with dumps: every round ends in the lobby, which only a kept change leads to.
      const fs::path dumped = t.path() / "whole-options-dumped";
      fs::copy(base, dumped);
      std::vector<std::string> a = args_for(k, dumped);
      a.back() = (t.path() / "options-dumps.txt").string();
      const test::GameRun d = test::run_game(a, t.path());
      ASSERT_EQ(d.code, 0) << d.err;
      for (int round = 0; round < kOptionRounds; ++round) {
        std::ifstream in(dumps / ("options" + std::to_string(round) + ".json"));
        ASSERT_TRUE(in) << round;
        const nlohmann::json dump = nlohmann::json::parse(in);
        EXPECT_EQ(dump["room"], "rm_lobby") << round;
        // The dump's names of the fields of kOptionSwitches.
        constexpr std::array<const char*, kOptionSwitches.size()> fields{
            "bgmvol", "sfxvol", "mainhnd", "mmvs", "UIstyle"};
        const auto v = option_round(round);
        for (std::size_t i = 0; i < v.size(); ++i)
          EXPECT_EQ(dump["state"][fields[i]].get<int>(), v[i]) << round << " " << fields[i];
      }
    } else if (k.name == "market") {
      std::int64_t paid = 0;
      for (int p = 1; p <= kMarketBuys; ++p) {
        EXPECT_EQ(f.g.inv[p], 1) << p;
        paid += kPlanets[p].price;
      }
      EXPECT_EQ(f.g.money, kStartMoney - paid);
      EXPECT_NE(f.g.meplanet, 0) << "no purchase was equipped";
    } else if (k.name == "coupons") {
      // Replies come in real time while frames run free, so a slow one can
      // leave its success message over the next tap; most must get through.
      EXPECT_GE(f.codes.size(), static_cast<std::size_t>(kCoupons / 2)) << f.codes.size();
      std::printf("kill test: the uncut coupon run redeemed %zu of %d codes\n", f.codes.size(),
                  kCoupons);
    } else {
      for (int s = 0; s < kStats; ++s) EXPECT_EQ(f.g.stat[0][s], kStatMax) << s;
    }
    Figures whole;
    judge(dir, whole, k.name, k.known);
    EXPECT_TRUE(whole.faults.empty()) << whole.faults.front();
    k.actions = whole.done.front();
    // The judge is not blind: the same folder torn on purpose, the Meteor
    // (or for options the second half of the file) as before the stream.
    const fs::path torn = t.path() / ("torn-" + k.name);
    fs::copy(dir, torn);
    if (k.name == "options") {
      Bytes mixed = f.options;
      const Bytes& before = k.known.options.front();
      std::copy(before.begin() + 5, before.end(), mixed.begin() + 5);
      spit(torn / "option.dat", mixed);
    } else {
      fs::copy_file(base / "playerbig.dat", torn / "playerbig.dat",
                    fs::copy_options::overwrite_existing);
      fs::copy_file(base / "datasize.ini", torn / "datasize.ini",
                    fs::copy_options::overwrite_existing);
    }
    Figures caught;
    judge(torn, caught, k.name, k.known);
    EXPECT_EQ(caught.torn + caught.lost_coupons, 1) << k.name;
  }

  const int wanted = trials_wanted();
  const bool whole_stream = std::getenv("ORBITKICK_KILL_WHOLE_STREAM") != nullptr;
  Figures fig;
  std::map<std::string, Figures> per_kind;
  std::mutex mu;
  std::atomic<int> next{0};
  // A trial mostly waits for the disk, so more of them run than there are cores.
  const unsigned workers = std::clamp(2 * std::thread::hardware_concurrency(), 4u, 8u);
  auto worker = [&](unsigned w) {
    std::mt19937 rng(1234 + w);
    for (int i = next++; i < wanted; i = next++) {
      const Kind& k = kinds[static_cast<std::size_t>(i) % kinds.size()];
      const std::string trial = k.name + " #" + std::to_string(i);
      const fs::path dir = t.path() / ("trial" + std::to_string(i));
      fs::copy(base, dir);
      test::GameProcess p;
      const fs::path err = t.path() / ("err" + std::to_string(i));
      if (!p.start(args_for(k, dir), err)) continue;
      // Anywhere from the start into the stream, where every action saves;
      // the later part of a long stream adds time, not new moments.
      std::uniform_real_distribution<double> when(
          0, whole_stream ? k.stream_ms : std::min(k.stream_ms, kKillWindowMs));
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(when(rng)));
      const bool mid = p.running();
      p.kill();
      // The next start puts the folder in order before anything loads.
      const test::GameRun again = test::run_game(
          {"--headless", "--config", config.string(), "--save-dir", dir.string(), "--frames", "2"},
          dir.parent_path());
      Figures one;
      judge(dir, one, trial, k.known);
      if (again.code != 0) one.faults.push_back(trial + ": restart failed: " + again.err);
      std::lock_guard lock(mu);
      for (Figures* sum : {&fig, &per_kind[k.name]}) {
        ++sum->trials;
        sum->killed_mid_stream += mid ? 1 : 0;
        sum->torn += one.torn;
        sum->lost_coupons += one.lost_coupons;
        sum->stale_temps += one.stale_temps;
        sum->profiles_lost += one.profiles_lost;
        sum->done.insert(sum->done.end(), one.done.begin(), one.done.end());
      }
      fig.faults.insert(fig.faults.end(), one.faults.begin(), one.faults.end());
      std::error_code ec;
      fs::remove_all(dir, ec);
      fs::remove(err, ec);
    }
  };
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) threads.emplace_back(worker, w);
  for (auto& th : threads) th.join();
  const double secs = std::chrono::duration<double>(Clock::now() - start).count();

  std::printf(
      "kill test: %d trials in %.1f s (%d killed mid-stream): %d torn saves, %d lost coupons, "
      "%d stale temporary files, %d profiles lost\n",
      fig.trials, secs, fig.killed_mid_stream, fig.torn, fig.lost_coupons, fig.stale_temps,
      fig.profiles_lost);
  for (const auto& [name, f] : per_kind) {
    const auto kind =
        std::find_if(kinds.begin(), kinds.end(), [&name](const Kind& k) { return k.name == name; });
    const long none = std::count(f.done.begin(), f.done.end(), 0);
    const long all = std::count(f.done.begin(), f.done.end(), kind->actions);
    std::printf(
        "kill test:   %-8s %4d trials (%d killed mid-stream; left none of %d actions %ld, "
        "all %ld, some %ld): %d torn, %d lost coupons, %d stale temporary files, %d "
        "profiles lost\n",
        name.c_str(), f.trials, f.killed_mid_stream, kind->actions, none, all,
        static_cast<long>(f.done.size()) - none - all, f.torn, f.lost_coupons, f.stale_temps,
        f.profiles_lost);
  }
  EXPECT_EQ(fig.trials, wanted);
  EXPECT_EQ(fig.torn, 0);
  EXPECT_EQ(fig.lost_coupons, 0);
  EXPECT_EQ(fig.stale_temps, 0);
  EXPECT_EQ(fig.profiles_lost, 0);
  for (std::size_t i = 0; i < std::min<std::size_t>(fig.faults.size(), 10); ++i)
    ADD_FAILURE() << fig.faults[i];
  // Most kills must land inside the stream, or the test proves little.
  EXPECT_GT(fig.killed_mid_stream, wanted / 2);
}

}  // namespace
}  // namespace ok
