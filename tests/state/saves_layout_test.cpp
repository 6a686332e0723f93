// Byte layouts of the save files as the game writes them, and round trips.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/base64.h"
#include "state/game_fields.h"
#include "state/planet_locks.h"
#include "state/saves.h"
#include "state/temp_save_dir.h"

namespace ok {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes repeat(std::size_t n, std::uint8_t v) {
  // Parentheses give n copies of v; braces would make a list of two elements.
  return Bytes(n, v);
}
// Joins sections end to end. In its argument {255, 1} is two bytes, not 255 copies of 1.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Reads low byte first: 15 CD 5B 07 in hex gives 123456789. The top byte is widened before the
// shift, because a value of 128 or more moved up by 24 would reach the sign bit of an int.
std::uint32_t u32_at(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}
std::uint16_t u16_at(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// Builds the bit pattern low byte first and reinterprets it, so the result is exact and does not
// depend on the byte order of the machine. Each byte is widened to 64 bits first, as the shifts go
// up to 56.
double f64_at(const Bytes& b, std::size_t at) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= std::uint64_t{b[at + i]} << (8 * i);
  return std::bit_cast<double>(bits);
}

/// The profile fields of the record, for comparing two records.
nlohmann::json profile_of(const GameState& g) {
  nlohmann::json j;
  to_json(j, g);
  nlohmann::json p;
  // The table's group decides what is compared, so a field added to the profile group joins the
  // round-trip check by itself.
  for (const GameField& f : game_fields())
    if (f.group == FieldGroup::kProfile) p[std::string(f.name)] = j[std::string(f.name)];
  return p;
}

using SaveLayout = test::TempSaveDir;

// Runs the three loads on an empty folder. Each one also saves, so every file exists afterwards
// with default contents.
TEST_F(SaveLayout, FirstLaunchWritesEveryFileWithDefaults) {
  ASSERT_EQ(option_load(), SaveResult::kOk);
  const StorageLoadResult loaded = storage_load("en");
  EXPECT_TRUE(loaded.new_profile);
  EXPECT_TRUE(loaded.ask_nickname);
  EXPECT_EQ(loaded.save, SaveResult::kOk);
  ASSERT_EQ(state_load(), SaveResult::kOk);

  // The fifth byte is aa in tenths, so the default 1.0 is stored as 10. The tenth is cmspd, stored
  // whole as 20.
  EXPECT_EQ(bytes("option.dat"), (Bytes{1, 1, 1, 0, 10, 1, 1, 1, 1, 20, 0}));
  // 30 level locks of 1, 255, EARTH owned, 14 not, 255, 75 training levels, 255, 4 zeros, 385
  // zeros.
  const Bytes player = cat({repeat(30, 1),
                            {255, 1},
                            repeat(14, 0),
                            {255},
                            repeat(75, 0),
                            {255},
                            repeat(4, 0),
                            repeat(385, 0)});
  // 30 + 2 + 14 + 1 + 75 + 1 + 4 + 385 = 512. The three bytes of 255 separate the level locks,
  // ownership, training levels and the single values after them.
  ASSERT_EQ(player.size(), 512u);
  EXPECT_EQ(bytes("player.dat"), player);
  // Empty nickname: one zero byte, money at 4, smoney at 8, lastaccess at 12, "en" at 20.
  const Bytes profile = bytes("playerbig.dat");
  // The text at 20 takes three bytes with its closing zero, which makes 23.
  ASSERT_EQ(profile.size(), 23u);
  EXPECT_EQ(profile[0], 0);
  EXPECT_EQ(u32_at(profile, 4), 0u);
  EXPECT_EQ(u16_at(profile, 8), 0u);
  EXPECT_DOUBLE_EQ(f64_at(profile, 12), kNewProfileLastAccess);
  EXPECT_EQ(Bytes(profile.begin() + 20, profile.end()), (Bytes{'e', 'n', 0}));
  // A list with no codes is just its 16-bit count of 0.
  EXPECT_EQ(bytes("m.coupon"), (Bytes{0, 0}));
  EXPECT_EQ(bytes("sm.coupon"), (Bytes{0, 0}));
  EXPECT_EQ(bytes("laststate.dat"), (Bytes{0}));
  const auto sizes = Ini::load_save_file("datasize.ini");
  ASSERT_TRUE(sizes);
  // "o" is the size of option.dat, "fast" that of player.dat and "grow" that of playerbig.dat.
  // Later loads use them as limits on how much of each file counts.
  EXPECT_EQ(sizes->get_int("option", "o", 0), 11);
  EXPECT_EQ(sizes->get_int("storage", "fast", 0), 512);
  EXPECT_EQ(sizes->get_int("storage", "grow", 0), 23);
  // The whole folder is compared, so a temporary file left behind by a save would fail here.
  EXPECT_EQ(listing(),
            (std::vector<std::string>{"datasize.ini", "laststate.dat", "m.coupon", "option.dat",
                                      "player.dat", "playerbig.dat", "sm.coupon"}));
  EXPECT_EQ(properties, (decltype(properties){{"Straights", "0"}}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(SaveLayout, ByteLevelCasesOfFilesTheGameWrote) {
  struct Case {
    const char* nick;
    std::size_t money_at;
    std::size_t size;
  };
  // The Base64 nickname takes 4 characters for each 3 begun, then a zero, then padding to a
  // multiple of 4. "Ace7" gives 8 + 1 = 9, so money starts at 12. After that come 4 bytes of
  // money, 2 of smoney, 2 of padding, 8 of lastaccess and 3 for "en", so the size is money_at +
  // 19, here 31.
  const Case cases[] = {
      {"A", 8, 27},       {"Ab1", 8, 27},      {"Ace7", 12, 31},     {"Nova7", 12, 31},
      {"Orbit9", 12, 31}, {"Planet7", 16, 35}, {"Kickers8", 16, 35},
  };
  for (const Case& c : cases) {
    GameState& g = gs();
    g.nick = c.nick;
    g.money = 123456789;
    g.smoney = 4321;
    g.lastaccess = 45000.25;
    g.language = "en";
    ASSERT_EQ(storage_save(), SaveResult::kOk) << c.nick;
    const Bytes b = bytes("playerbig.dat");
    ASSERT_EQ(b.size(), c.size) << c.nick;
    const std::string b64 = base64::encode(std::string_view(c.nick));
    EXPECT_EQ(std::string(b.begin(), b.begin() + b64.size()), b64) << c.nick;
    // Covers both the zero that ends the nickname and the padding after it.
    for (std::size_t i = b64.size(); i < c.money_at; ++i) EXPECT_EQ(b[i], 0) << c.nick << " " << i;
    EXPECT_EQ(u32_at(b, c.money_at), 123456789u) << c.nick;
    EXPECT_EQ(u16_at(b, c.money_at + 4), 4321u) << c.nick;
    // smoney ends 6 bytes after money starts, and two zeros bring lastaccess to a multiple of 4.
    EXPECT_EQ(b[c.money_at + 6], 0);
    EXPECT_EQ(b[c.money_at + 7], 0);
    EXPECT_DOUBLE_EQ(f64_at(b, c.money_at + 8), 45000.25) << c.nick;
    EXPECT_EQ(Bytes(b.begin() + c.money_at + 16, b.end()), (Bytes{'e', 'n', 0})) << c.nick;
    EXPECT_EQ(Ini::load_save_file("datasize.ini")->get_int("storage", "grow", 0),
              static_cast<long long>(c.size));
  }
  // The Nova7 listing in full.
  gs().nick = "Nova7";
  ASSERT_EQ(storage_save(), SaveResult::kOk);
  const Bytes b = bytes("playerbig.dat");
  ASSERT_EQ(b.size(), 31u);
  // The explicit length of 9 keeps the closing zero in the expected string, which would otherwise
  // stop at the 8 Base64 characters.
  EXPECT_EQ(std::string(b.begin(), b.begin() + 9), std::string("Tm92YTc=\0", 9));
  EXPECT_EQ(u32_at(b, 12), 123456789u);
  EXPECT_EQ(u16_at(b, 16), 4321u);
  EXPECT_EQ(b[28], 'e');
  EXPECT_EQ(b[29], 'n');
  EXPECT_EQ(b[30], 0);

  // Two used codes: 2 + 17 x 2 bytes.
  ASSERT_EQ(coupon_save("m", {"ABCDEFGHJK12", "ZXCVBNM98765"}), SaveResult::kOk);
  const Bytes m = bytes("m.coupon");
  ASSERT_EQ(m.size(), 36u);
  EXPECT_EQ(u16_at(m, 0), 2u);
  // A 12-character code is 16 Base64 characters and a zero, 17 bytes. The first entry fills bytes
  // 2 to 18 and the second 19 to 35.
  EXPECT_EQ(std::string(m.begin() + 2, m.begin() + 19),
            base64::encode(std::string_view("ABCDEFGHJK12")) + '\0');
  EXPECT_EQ(m[35], 0);
  ASSERT_EQ(coupon_save("sm", {}), SaveResult::kOk);
  EXPECT_EQ(bytes("sm.coupon"), (Bytes{0, 0}));
  // The list a screen holds when no code is stored: one empty entry.
  ASSERT_EQ(coupon_save("sm", {""}), SaveResult::kOk);
  // A count of 1, then an entry that is only its closing zero. This differs from the empty list
  // above, whose count is 0.
  EXPECT_EQ(bytes("sm.coupon"), (Bytes{1, 0, 0}));
}

TEST_F(SaveLayout, OptionsAreStoredOneBytePerOption) {
  GameState& g = gs();
  g.bgmvol = 0;
  g.sfxvol = 1;
  g.mainhnd = 0;
  g.ctrler = 1;
  g.aa = 0.5;
  g.mmvs = 0;
  g.UIstyle = 0;
  g.nmtag = 0;
  g.navi = 0;
  g.cmspd = 37.8;  // left fractional by the slider; saved whole
  g.gvran = 1;
  int applied = 0;
  // Counts the calls and checks that the applier is handed the values being saved, not the
  // defaults.
  const auto applier = [&](const GameState& s) {
    ++applied;
    EXPECT_EQ(s.bgmvol, 0);
  };
  set_options_applier(applier);
  ASSERT_EQ(option_save(), SaveResult::kOk);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(bytes("option.dat"), (Bytes{0, 1, 0, 1, 5, 0, 0, 0, 0, 37, 1}));
  new_run();
  set_options_applier(applier);  // as the next run wires it
  ASSERT_EQ(option_load(), SaveResult::kOk);
  EXPECT_EQ(gs().bgmvol, 0);
  EXPECT_EQ(gs().ctrler, 1);
  EXPECT_DOUBLE_EQ(gs().aa, 0.5);
  // The fraction is cut off, not rounded: 37.8 was stored as 37.
  EXPECT_DOUBLE_EQ(gs().cmspd, 37.0);
  EXPECT_EQ(gs().gvran, 1);
  EXPECT_EQ(applied, 2);  // option_load ends with option_save
}

/// A profile saved by the game with its companion files, as a later start finds it.
void save_full_profile() {
  // The match flag and both coupon lists are needed, because storage_load starts a new profile
  // when one of them is missing.
  ASSERT_EQ(storage_save(), SaveResult::kOk);
  ASSERT_EQ(state_save(), SaveResult::kOk);
  ASSERT_EQ(coupon_save("m", {}), SaveResult::kOk);
  ASSERT_EQ(coupon_save("sm", {}), SaveResult::kOk);
}

TEST_F(SaveLayout, FullProfilesRoundTrip) {
  // Each remainder keeps its field inside the saved range, for example 1 to 4 for a level lock and
  // 0 to 10 for training, so the load has nothing to clamp and the record must come back
  // unchanged. The seed shifts the values from one profile to the next.
  auto fill = [](GameState& g, int seed) {
    for (int d = 0; d < kDifficulties; ++d)
      for (int p = 0; p < kPlanetKinds; ++p) g.lvlck[d][p] = 1 + (p * 7 + d + seed) % 4;
    for (int p = 0; p < kPlanetKinds; ++p) {
      g.inv[p] = (p + seed) % 2;
      for (int k = 0; k < kStats; ++k) g.stat[p][k] = (p * 5 + k + seed) % 11;
    }
    g.meplanet = (3 + seed) % kPlanetKinds;
    g.wstreak = (seed * 97) % 256;
    g.review_written = seed % 2;
    g.tuto = seed % 14;
  };
  struct Profile {
    const char* nick;
    std::int64_t money;
    std::int64_t smoney;
    double lastaccess;
    const char* language;
  };
  // Covers both balances at their limits and at 0. 4000000000 does not fit a signed 32-bit number,
  // so it fails if the money is read back as one.
  const Profile profiles[] = {
      {"Nova7", 5000, 12, 45123.5, "en"},
      {"x", kMoneyMax, kSmoneyMax, 42735.99998842592, "ko"},
      {"ZZZZZZZZ", 0, 0, 47000.123456789, "de"},
      {"a1b2c3", 4000000000LL, 1, 44927.0, "en"},
  };
  int seed = 0;
  for (const Profile& p : profiles) {
    ++seed;
    new_run();
    GameState& g = gs();
    fill(g, seed);
    g.nick = p.nick;
    g.money = p.money;
    g.smoney = p.smoney;
    g.lastaccess = p.lastaccess;
    g.language = p.language;
    save_full_profile();
    // Taken before new_run, which starts a fresh record.
    const nlohmann::json saved = profile_of(g);
    new_run();
    // The language argument differs from most of the stored ones, so falling back to it instead of
    // reading the file would show.
    const StorageLoadResult r = storage_load("ko");
    EXPECT_FALSE(r.new_profile) << p.nick;
    EXPECT_FALSE(r.ask_nickname);
    EXPECT_EQ(profile_of(gs()), saved) << p.nick;
    // The load ends with a save, which recomputes the planet locks.
    GameState expect = gs();
    plr(expect);
    EXPECT_EQ(gs().plnlck, expect.plnlck);
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(SaveLayout, SnapshotHoldsBothBlocksInBase64) {
  gs().nick = "Nova7";
  gs().lvlck[0][0] = 3;
  std::vector<std::uint8_t> snap{9};  // appended to, not replaced
  ASSERT_EQ(storage_save(snap), SaveResult::kOk);
  // One byte was there before. The 512-byte block becomes 684 Base64 characters and a zero, the
  // 31-byte block 44 and a zero, and each has a 16-bit size in front.
  ASSERT_EQ(snap.size(), 1u + 2 + 685 + 2 + 45);
  // The size is that of the raw block, not of its Base64 text.
  EXPECT_EQ(u16_at(snap, 1), 512u);
  const std::string block1(snap.begin() + 3, snap.begin() + 3 + 684);
  EXPECT_EQ(snap[3 + 684], 0);
  EXPECT_EQ(*base64::decode(block1), encode_player_block(gs()));
  // 1 + 2 + 685 = 688, where the second size starts.
  EXPECT_EQ(u16_at(snap, 688), 31u);
  const std::string block2(snap.begin() + 690, snap.begin() + 690 + 44);
  EXPECT_EQ(*base64::decode(block2), encode_profile_block(gs()));
  EXPECT_EQ(snap.back(), 0);
  EXPECT_FALSE(std::filesystem::exists(path("player.dat")));  // a snapshot writes no blocks
  EXPECT_EQ(Ini::load_save_file("datasize.ini")->get_int("storage", "grow", 0), 31);
  EXPECT_EQ(gs().plnlck[0], 1);
}

TEST_F(SaveLayout, BalancesAndCountersSaturateAtTheirSavedWidths) {
  // Sets values past both ends of their ranges directly in the record, so the limits seen below
  // are applied by the save.
  GameState& g = gs();
  g.nick = "Max";
  g.money = kMoneyMax + 1000;
  g.smoney = 70000;
  g.wstreak = 300;
  g.lvlck[0][0] = 9;
  g.lvlck[1][1] = 0;
  g.stat[0][0] = 12;
  g.tuto = 20;
  g.meplanet = 40;
  save_full_profile();
  const Bytes profile = bytes("playerbig.dat");
  // "Max" takes 4 Base64 characters and a zero, so money starts at 8.
  EXPECT_EQ(u32_at(profile, 8), 4294967295u);
  EXPECT_EQ(u16_at(profile, 12), 65535u);
  const Bytes player = bytes("player.dat");
  // Offsets follow the sections: level locks from 0, ownership from 31, training from 47 and
  // single values from 123. So 15 + 1 is lvlck[1][1], raised from 0 to 1, while 123, 124 and 126
  // are meplanet, wstreak and tuto at their upper limits.
  EXPECT_EQ(player[0], 4);
  EXPECT_EQ(player[15 + 1], 1);
  EXPECT_EQ(player[47], 10);
  EXPECT_EQ(player[123], 14);
  EXPECT_EQ(player[124], 255);
  EXPECT_EQ(player[126], 13);
  // No stored value can pass for a separator.
  for (std::size_t i : {std::size_t{30}, std::size_t{46}, std::size_t{122}})
    EXPECT_EQ(player[i], 255);
  // The three separators and the streak of 255. The streak may hold that value because it comes
  // after the last separator.
  EXPECT_EQ(std::count(player.begin(), player.end(), 255), 4);
}

}  // namespace
}  // namespace ok
