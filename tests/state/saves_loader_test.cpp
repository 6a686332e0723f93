// What the loaders make of files they find: short sections, missing files,
// missing sizes, bad nicknames, out-of-range values and plain garbage.
#include <gtest/gtest.h>

#include <random>

#include "platform/base64.h"
#include "state/byte_io.h"
#include "state/saves.h"
#include "state/temp_save_dir.h"

namespace ok {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes seq(std::size_t n, std::uint8_t v) {
  return Bytes(n, v);
}

// Builds a profile block in the saved layout. The nickname is written exactly as given, so callers
// encode it themselves and can also store damaged text. smoney is fixed at 5 and lastaccess at
// 45000.5.
Bytes profile_block(std::string_view stored_nick, std::uint32_t money = 777,
                    std::string_view language = "en") {
  Bytes out;
  ByteWriter w(out);
  w.text(stored_nick);
  w.align(4);
  w.u32(money);
  w.u16(5);
  w.align(4);
  w.f64(45000.5);
  w.text(language);
  return out;
}

class SaveLoader : public test::TempSaveDir {
 protected:
  /// Companion files of a profile, so that the loader keeps it.
  void put_companions() {
    // No running match and two empty coupon lists. If one of these files is missing, storage_load
    // drops the profile.
    put("laststate.dat", {0});
    put("m.coupon", {0, 0});
    put("sm.coupon", {0, 0});
  }
  void put_profile(const Bytes& player, const Bytes& profile, bool sizes = true) {
    put("player.dat", player);
    put("playerbig.dat", profile);
    put_companions();
    // The sizes match the blocks exactly, so the limits in datasize.ini cut nothing off.
    if (sizes)
      put_text("datasize.ini", "[storage]\nfast=" + std::to_string(player.size()) +
                                   "\ngrow=" + std::to_string(profile.size()) + "\n");
  }
  Bytes default_player() {
    // The block of an untouched record; tests change single bytes of it or use it as the expected
    // new profile.
    GameState g;
    return encode_player_block(g);
  }
};

// A level section shorter than the full 30 values ends at its separator, so what follows must be
// found by separators and not by fixed offsets.
TEST_F(SaveLoader, LevelSectionOfTwentyValues) {
  const Bytes levels = {2, 3, 4, 2, 3, 4, 2, 3, 4, 2, 3, 4, 2, 3, 4, 4, 3, 2, 4, 3};
  const Bytes inv = cat({{1, 1}, seq(13, 0)});
  Bytes stats = seq(75, 0);
  // Entry 74 is stat[14][4], as 14 x 5 + 4 = 74. It is the last one, so it comes out right only if
  // the whole section is read in step.
  stats[74] = 9;
  // Ownership starts at byte 21 here, where the full layout has it at 31.
  const Bytes player =
      cat({levels, {255}, inv, {255}, stats, {255}, {3, 6, 1, 13}, seq(512 - 131, 0)});
  put_profile(player, profile_block(base64::encode(std::string_view("Nova7"))));
  const StorageLoadResult r = storage_load("en");
  ASSERT_FALSE(r.new_profile);
  const GameState& g = gs();
  for (int p = 0; p < 15; ++p) EXPECT_EQ(g.lvlck[0][p], levels[p]) << p;
  // The first 15 of the 20 values fill lvlck[0] and the other five begin lvlck[1]; the rest of
  // that row keeps the default 1.
  for (int p = 0; p < 5; ++p) EXPECT_EQ(g.lvlck[1][p], levels[15 + p]) << p;
  for (int p = 5; p < 15; ++p) EXPECT_EQ(g.lvlck[1][p], 1) << p;
  // The sections after it are read in step.
  EXPECT_EQ(g.inv[1], 1);
  EXPECT_EQ(g.inv[2], 0);
  EXPECT_EQ(g.stat[14][4], 9);
  EXPECT_EQ(g.meplanet, 3);
  EXPECT_EQ(g.wstreak, 6);
  EXPECT_EQ(g.review_written, 1);
  EXPECT_EQ(g.tuto, 13);
  EXPECT_EQ(g.money, 777);
  // Saved back in the full layout.
  EXPECT_EQ(bytes("player.dat"), encode_player_block(g));
  // The separator is back at its full-layout place, after 30 level locks.
  EXPECT_EQ(bytes("player.dat")[30], 255);
}

TEST_F(SaveLoader, FileWithFewerPlanetKindsGetsDefaultsForTheTails) {
  constexpr int kOld = 12;
  Bytes stats;
  for (int p = 0; p < kOld; ++p)
    for (int k = 0; k < 5; ++k) stats.push_back(static_cast<std::uint8_t>((p + k) % 11));
  // Sections of 24, 12 and 60 values, with nothing after the four single values: the block need
  // not be padded to 512 bytes.
  const Bytes player =
      cat({seq(2 * kOld, 3), {255}, seq(kOld, 1), {255}, stats, {255}, {2, 4, 0, 7}});
  put_profile(player, profile_block(base64::encode(std::string_view("Old12"))));
  ASSERT_FALSE(storage_load("en").new_profile);
  const GameState& g = gs();
  // Level locks are one flat run of 2N values: the first 24 are the old file's.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(g.lvlck[i / 15][i % 15], i < 24 ? 3 : 1) << i;
  for (int p = 0; p < 15; ++p) EXPECT_EQ(g.inv[p], p < kOld ? 1 : 0) << p;
  for (int p = 0; p < 15; ++p)
    for (int k = 0; k < 5; ++k) EXPECT_EQ(g.stat[p][k], p < kOld ? (p + k) % 11 : 0) << p;
  EXPECT_EQ(g.meplanet, 2);
  EXPECT_EQ(g.wstreak, 4);
  EXPECT_EQ(g.tuto, 7);
}

TEST_F(SaveLoader, SizesFromDatasizeBoundTheBlocks) {
  gs().nick = "Nova7";
  gs().money = 1234;
  gs().smoney = 56;
  gs().tuto = 9;
  // Writes all files with their true sizes; datasize.ini is then replaced by smaller ones, while
  // the blocks on disk stay whole.
  ASSERT_EQ(storage_save(), SaveResult::kOk);
  put_companions();
  // Only 16 bytes of the profile block and 124 of the player block count.
  put_text("datasize.ini", "[storage]\nfast=124\ngrow=16\n");
  new_run();
  ASSERT_FALSE(storage_load("ko").new_profile);
  // The nickname and its padding take 12 bytes and money the next 4, so both fit in 16. smoney
  // starts at byte 16 and is already outside.
  EXPECT_EQ(gs().nick, "Nova7");
  EXPECT_EQ(gs().money, 1234);
  EXPECT_EQ(gs().smoney, 0);
  EXPECT_DOUBLE_EQ(gs().lastaccess, kNewProfileLastAccess);
  // The stored language lies past the limit too, so the argument of storage_load is used.
  EXPECT_EQ(gs().language, "ko");
  EXPECT_EQ(gs().meplanet, 0);  // the last byte that still counts
  EXPECT_EQ(gs().tuto, 0);      // past the end
}

TEST_F(SaveLoader, MissingDatasizeKeepsTheProfile) {
  gs().nick = "Kickers8";
  gs().money = 99999;
  gs().language = "ko";
  ASSERT_EQ(storage_save(), SaveResult::kOk);
  put_companions();
  // Without stored sizes the blocks are read at their full length, so a lost datasize.ini costs no
  // data.
  ASSERT_TRUE(files::remove("datasize.ini"));
  new_run();
  const StorageLoadResult r = storage_load("en");
  EXPECT_FALSE(r.new_profile);
  EXPECT_EQ(gs().nick, "Kickers8");
  EXPECT_EQ(gs().money, 99999);
  EXPECT_EQ(gs().language, "ko");
  // The save that ends the load writes the sizes again: 16 bytes up to money and 19 after it.
  EXPECT_EQ(Ini::load_save_file("datasize.ini")->get_int("storage", "grow", 0), 35);
}

// The three files count as part of the profile, and losing one resets everything, including the
// coupon lists that are still there.
TEST_F(SaveLoader, MissingCompanionFileCostsTheProfile) {
  for (const char* missing : {"laststate.dat", "m.coupon", "sm.coupon"}) {
    new_run();
    gs().nick = "Nova7";
    gs().money = 500;
    gs().lvlck[0][0] = 4;
    ASSERT_EQ(storage_save(), SaveResult::kOk);
    put_companions();
    // Both lists hold a code, so the empty lists checked below show that they were really cleared.
    ASSERT_EQ(coupon_save("m", {"AAAABBBBCCCC"}), SaveResult::kOk);
    ASSERT_EQ(coupon_save("sm", {"DDDDEEEEFFFF"}), SaveResult::kOk);
    // Removed last, because the saves above would create it again.
    ASSERT_TRUE(files::remove(missing));
    const StorageLoadResult r = storage_load("en");
    EXPECT_TRUE(r.new_profile) << missing;
    EXPECT_TRUE(r.ask_nickname);
    EXPECT_EQ(gs().money, 0);
    EXPECT_EQ(gs().lvlck[0][0], 1);
    EXPECT_EQ(gs().nick, "");
    EXPECT_EQ(bytes("m.coupon"), (Bytes{0, 0})) << missing;
    EXPECT_EQ(bytes("sm.coupon"), (Bytes{0, 0})) << missing;
    // storage_load does not write the match flag back; state_load does that later in a start.
    EXPECT_FALSE(files::exists("laststate.dat"));
    EXPECT_EQ(bytes("player.dat"), default_player());
  }
}

TEST_F(SaveLoader, OnlyAnEmptyNicknameCostsTheProfileADamagedOneOnlyAsksAgain) {
  struct Case {
    std::string stored;
    bool first_run;  // never entered: the profile is discarded
  };
  // An empty text means that no nickname was ever entered. The others hold something unusable, by
  // length, characters or encoding, and must not cost the player the profile. "ab\0c" is given its
  // length so that the zero stays inside the nickname.
  const Case cases[] = {
      {"", true},
      {base64::encode(std::string_view("Nine9999x")), false},  // 9 characters
      {base64::encode(std::string_view("ABCDEFGHIJ")), false},
      {base64::encode(std::string_view("a b")), false},
      {base64::encode(std::string_view("h\xc3\xa9")), false},  // not ASCII
      {base64::encode(std::string_view("ab\0c", 4)), false},
      {"!!!!", false},    // not Base64
      {"Tm92YT", false},  // cut
  };
  // Progress is put in each section, so a kept profile can be told from a new one.
  Bytes player = default_player();
  player[0] = 3;    // a level lock won
  player[47] = 6;   // a trained stat
  player[124] = 4;  // a win streak
  for (const Case& c : cases) {
    new_run();
    put_profile(player, profile_block(c.stored, 5000));
    const StorageLoadResult r = storage_load("ko");
    EXPECT_EQ(r.new_profile, c.first_run) << c.stored;
    EXPECT_TRUE(r.ask_nickname) << c.stored;
    EXPECT_EQ(gs().nick, "");
    if (c.first_run) {
      EXPECT_EQ(gs().money, 0);
      // The file says "en", so "ko" shows that the old block was not used at all.
      EXPECT_EQ(gs().language, "ko");
      EXPECT_EQ(bytes("playerbig.dat"), encode_profile_block(gs()));
      continue;
    }
    EXPECT_EQ(gs().money, 5000) << c.stored;
    EXPECT_EQ(gs().smoney, 5);
    // Here the stored language wins over the argument, the opposite of the discarded profile
    // above.
    EXPECT_EQ(gs().language, "en");
    EXPECT_EQ(gs().lvlck[0][0], 3);
    EXPECT_EQ(gs().stat[0][0], 6);
    EXPECT_EQ(gs().wstreak, 4);
    // Saves before the answer keep the damaged text, so a program ended now
    // asks again next time instead of starting over.
    gs().money += 1;
    // gs().nick is empty at this point. If the save wrote that, the next start would take the
    // profile for one never entered and discard it.
    ASSERT_EQ(storage_save(), SaveResult::kOk);
    new_run();
    // Still asks, and still has the money: 5000 from the file plus the 1 added above.
    const StorageLoadResult again = storage_load("en");
    EXPECT_FALSE(again.new_profile) << c.stored;
    EXPECT_TRUE(again.ask_nickname);
    EXPECT_EQ(gs().money, 5001);
    // The answer replaces it for good.
    gs().nick = "Ace7";
    ASSERT_EQ(storage_save(), SaveResult::kOk);
    new_run();
    // A valid nickname replaces the damaged text in the file, so the question does not come back.
    const StorageLoadResult answered = storage_load("en");
    EXPECT_FALSE(answered.ask_nickname) << c.stored;
    EXPECT_EQ(gs().nick, "Ace7");
    EXPECT_EQ(gs().money, 5001);
  }
  EXPECT_EQ(nickname_prompt("ko"),
            "닉네임을 입력해주세요. (영어만, 1~8자 제한, 문자 혹은 숫자만 가능)");
  EXPECT_EQ(nickname_prompt("en"),
            "Please enter your nickname. (English, 1~8, Only letters or numbers)");
}

TEST_F(SaveLoader, ProfileThatCannotBeRemovedIsStillReplaced) {
  put_profile(default_player(), profile_block(""));
  // The empty nickname makes the loader discard the profile, and with removal failing the new one
  // has to be saved over the old file.
  files::testing::fail_removes(true);
  const StorageLoadResult r = storage_load("en");
  EXPECT_TRUE(r.new_profile);
  EXPECT_EQ(bytes("player.dat"), default_player());
}

TEST_F(SaveLoader, ValuesOutOfRangeAreClampedOrDefaulted) {
  // Starts from a valid block and damages single bytes, with the separators at 30, 46 and 122 left
  // in place. Some fields fall back to a default and others are clamped to the nearest limit.
  Bytes player = default_player();
  player[0] = 0;  // level lock 0 -> 1
  player[1] = 7;  // level lock 7 -> 1
  player[2] = 4;
  player[31] = 2;  // ownership 2 -> 0
  player[32] = 1;
  player[47] = 11;  // training 11 -> 10
  // The highest value that is not the separator.
  player[48] = 254;
  player[49] = 10;
  player[123] = 15;   // meplanet past the catalogue -> 0
  player[124] = 254;  // any streak fits
  player[125] = 2;    // review flag 2 -> 0
  player[126] = 14;   // tutorial past complete -> 13
  // The largest money 32 bits can hold is valid and must not turn negative. "english" is not
  // accepted as a language, so the argument "ko" is used.
  Bytes profile = profile_block(base64::encode(std::string_view("Ace7")), 0xFFFFFFFFu, "english");
  put_profile(player, profile);
  ASSERT_FALSE(storage_load("ko").new_profile);
  const GameState& g = gs();
  EXPECT_EQ(g.lvlck[0][0], 1);
  EXPECT_EQ(g.lvlck[0][1], 1);
  EXPECT_EQ(g.lvlck[0][2], 4);
  // An invalid ownership byte becomes 0 even for the first planet, which a new profile owns.
  EXPECT_EQ(g.inv[0], 0);
  EXPECT_EQ(g.inv[1], 1);
  EXPECT_EQ(g.stat[0][0], 10);
  EXPECT_EQ(g.stat[0][1], 10);
  EXPECT_EQ(g.stat[0][2], 10);
  EXPECT_EQ(g.meplanet, 0);
  EXPECT_EQ(g.wstreak, 254);
  EXPECT_EQ(g.review_written, 0);
  EXPECT_EQ(g.tuto, 13);
  EXPECT_EQ(g.money, 4294967295LL);
  EXPECT_EQ(g.language, "ko");

  // A number that is not finite, negative or far too large gives the new-profile date. The block
  // is written by hand because profile_block fixes this field, and it is decoded directly without
  // any files.
  for (double bad : {std::nan(""), -1.0, 1e300, std::numeric_limits<double>::infinity()}) {
    Bytes b;
    ByteWriter w(b);
    w.text(base64::encode(std::string_view("Ace7")));
    w.align(4);
    w.u32(1);
    w.u16(2);
    w.align(4);
    w.f64(bad);
    w.text("en");
    GameState t;
    decode_profile_block(b, t, "en");
    EXPECT_DOUBLE_EQ(t.lastaccess, kNewProfileLastAccess) << bad;
  }
}

TEST_F(SaveLoader, OptionsFromShortOddOrMissingFiles) {
  struct Case {
    const char* name;
    Bytes file;
    const char* ini;  // nullptr: no datasize.ini
    Bytes expect;     // option.dat as saved back
  };
  // The smaller of the stored size and the file's length decides how many bytes count, and options
  // past that keep their defaults. With "o=5" bytes six to eleven are ignored although present,
  // while "o=900" adds nothing to a 13-byte file. A size that is not a number leaves the file's
  // length. Bad switches and a bad aa get their defaults, but cmspd is clamped to 5 to 40, so 200
  // becomes 40 and 1 becomes 5.
  const Case cases[] = {
      {"missing", {}, nullptr, {1, 1, 1, 0, 10, 1, 1, 1, 1, 20, 0}},
      {"full",
       {0, 0, 0, 1, 0, 0, 0, 0, 0, 5, 1},
       "[option]\no=11\n",
       {0, 0, 0, 1, 0, 0, 0, 0, 0, 5, 1}},
      {"size 5",
       {0, 0, 0, 1, 5, 0, 0, 0, 0, 5, 1},
       "[option]\no=5\n",
       {0, 0, 0, 1, 5, 1, 1, 1, 1, 20, 0}},
      {"short file", {0, 0, 0}, nullptr, {0, 0, 0, 0, 10, 1, 1, 1, 1, 20, 0}},
      {"empty file", {}, "[option]\no=11\n", {1, 1, 1, 0, 10, 1, 1, 1, 1, 20, 0}},
      {"out of range",
       {2, 9, 255, 3, 7, 2, 2, 2, 2, 200, 9},
       nullptr,
       {1, 1, 1, 0, 10, 1, 1, 1, 1, 40, 0}},
      {"slow camera",
       {1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0},
       nullptr,
       {1, 1, 1, 0, 0, 1, 1, 1, 1, 5, 0}},
      {"longer file",
       {0, 0, 0, 0, 5, 0, 0, 0, 0, 40, 0, 9, 9},
       "[option]\no=900\n",
       {0, 0, 0, 0, 5, 0, 0, 0, 0, 40, 0}},
      {"size written as a real",
       {0, 0, 0, 1, 5, 0, 0, 0, 0, 5, 1},
       "[option]\no=\"5.000000\"\n",
       {0, 0, 0, 1, 5, 1, 1, 1, 1, 20, 0}},
      {"bad ini",
       {0, 0, 0, 0, 5, 0, 0, 0, 0, 40, 0},
       "[option]\no=eleven\n",
       {0, 0, 0, 0, 5, 0, 0, 0, 0, 40, 0}},
  };
  for (const Case& c : cases) {
    new_run();
    std::filesystem::remove(path("option.dat"));
    std::filesystem::remove(path("datasize.ini"));
    // "missing" and "empty file" have the same bytes, so only the name tells that no file is to be
    // written.
    if (std::string_view(c.name) != "missing") put("option.dat", c.file);
    if (c.ini) put_text("datasize.ini", c.ini);
    ASSERT_EQ(option_load(), SaveResult::kOk) << c.name;
    // option_load ends with a save, so the file shows what the loader made of each byte.
    EXPECT_EQ(bytes("option.dat"), c.expect) << c.name;
    // The size is corrected to the full 11 whatever was stored before.
    EXPECT_EQ(Ini::load_save_file("datasize.ini")->get_int("option", "o", 0), 11) << c.name;
    EXPECT_EQ(out_of_range_field(gs()), "") << c.name;
  }
}

TEST_F(SaveLoader, UnfinishedMatchClearsTheStreakOnce) {
  gs().nick = "Nova7";
  gs().wstreak = 7;
  ASSERT_EQ(storage_save(), SaveResult::kOk);
  put_companions();
  put("laststate.dat", {1});  // the program ended during a match
  new_run();
  ASSERT_FALSE(storage_load("en").new_profile);
  // Loading the profile leaves the streak alone; state_load clears it once it has read the flag.
  // It therefore has to run after storage_load, or the stored streak would come back.
  EXPECT_EQ(gs().wstreak, 7);
  ASSERT_EQ(state_load(), SaveResult::kOk);
  EXPECT_EQ(gs().wstreak, 0);
  EXPECT_EQ(gs().state, 0);
  EXPECT_EQ(bytes("laststate.dat"), Bytes{0});
  // Byte 124 is the streak. Both files are saved, so the next start does not clear a new streak
  // again.
  EXPECT_EQ(bytes("player.dat")[124], 0);

  // The next start finds a finished match and keeps the streak.
  gs().wstreak = 3;
  ASSERT_EQ(storage_save(), SaveResult::kOk);
  new_run();
  ASSERT_FALSE(storage_load("en").new_profile);
  ASSERT_EQ(state_load(), SaveResult::kOk);
  EXPECT_EQ(gs().wstreak, 3);

  // Odd contents count as no running match.
  for (const Bytes& odd : {Bytes{}, Bytes{2}, Bytes{255, 1}}) {
    put("laststate.dat", odd);
    // Set again on each pass, so a wrong clearing shows for the contents that caused it.
    gs().wstreak = 3;
    ASSERT_EQ(state_load(), SaveResult::kOk);
    EXPECT_EQ(gs().wstreak, 3);
    EXPECT_EQ(bytes("laststate.dat"), Bytes{0});
  }
  std::filesystem::remove(path("laststate.dat"));
  // With no flag file the load still succeeds and creates one.
  ASSERT_EQ(state_load(), SaveResult::kOk);
  EXPECT_EQ(bytes("laststate.dat"), Bytes{0});
}

TEST_F(SaveLoader, CouponListsFromOddFiles) {
  const std::string a = base64::encode(std::string_view("AAAABBBBCCCC"));
  const std::string b = base64::encode(std::string_view("DDDDEEEEFFFF"));
  // The count is written as given, whatever the number of texts, so the two can disagree. last_cut
  // drops the final byte, the zero that ends the last text.
  auto file = [](std::uint16_t count, std::initializer_list<std::string> texts,
                 bool last_cut = false) {
    Bytes out;
    ByteWriter w(out);
    w.u16(count);
    for (const auto& t : texts) w.text(t);
    if (last_cut) out.pop_back();
    return out;
  };
  struct Case {
    const char* name;
    Bytes file;
    std::vector<std::string> expect;
  };
  // The list as the caller passes it in. It stays like this when no usable code is found.
  const std::vector<std::string> untouched = {""};
  // Reading stops at the count or at the end of the data, whichever comes first: a count of 9 with
  // one entry gives one code, and a count of 1 with two entries gives the first. An entry without
  // its closing zero is dropped, and one that does not decode is skipped without losing those
  // after it.
  const Case cases[] = {
      {"two", file(2, {a, b}), {"AAAABBBBCCCC", "DDDDEEEEFFFF"}},
      {"count 0", file(0, {}), untouched},
      {"empty file", {}, untouched},
      {"one byte", {1}, untouched},
      {"count past the data", file(9, {a}), {"AAAABBBBCCCC"}},
      {"entry cut", file(2, {a, b}, true), {"AAAABBBBCCCC"}},
      {"bad entry skipped", file(2, {"%%%%", b}), {"DDDDEEEEFFFF"}},
      {"only bad entries", file(1, {"A"}), untouched},
      {"count below the data", file(1, {a, b}), {"AAAABBBBCCCC"}},
      {"one empty entry", file(1, {""}), {""}},
  };
  for (const Case& c : cases) {
    put("sm.coupon", c.file);
    std::vector<std::string> list = {""};
    // An existing file counts as loaded even when it holds nothing usable; false is for a missing
    // file or a refused name.
    EXPECT_TRUE(coupon_load("sm", list)) << c.name;
    EXPECT_EQ(list, c.expect) << c.name;
  }
  // A recognisable entry shows that a failed load does not touch the caller's list.
  std::vector<std::string> list = {"keep"};
  EXPECT_FALSE(coupon_load("m", list));  // no file
  EXPECT_FALSE(coupon_load("../m", list));
  EXPECT_EQ(list, std::vector<std::string>{"keep"});
  // A name that is not one of the coupon lists is refused before a file is made.
  EXPECT_EQ(coupon_save("x", list), SaveResult::kFailed);
  EXPECT_FALSE(files::exists("x.coupon"));

  ASSERT_EQ(coupon_save("m", {"AAAABBBBCCCC", "QWERTYUIOP12"}), SaveResult::kOk);
  list.clear();
  ASSERT_TRUE(coupon_load("m", list));
  EXPECT_EQ(list, (std::vector<std::string>{"AAAABBBBCCCC", "QWERTYUIOP12"}));
}

TEST_F(SaveLoader, GarbageNeverLeavesAFieldOutOfRange) {
  // The fixed seed gives the same files on each run, so the round number in a failure message is
  // enough to find the case again.
  std::mt19937 rng(12345);
  auto random_bytes = [&](std::size_t max) {
    Bytes b(rng() % (max + 1));
    // At least a quarter of the bytes are 255 on average, because evenly random data would rarely
    // contain enough separators to reach the later sections.
    for (auto& v : b) v = static_cast<std::uint8_t>(rng() % 4 == 0 ? 255 : rng());
    return b;
  };
  for (int i = 0; i < 300; ++i) {
    new_run();
    put("option.dat", random_bytes(20));
    put("player.dat", random_bytes(600));
    Bytes profile = random_bytes(40);
    if (i % 2 == 0) {
      // Often a real nickname in front, so that the rest gets read too.
      const Bytes nick = {'Q', 'W', 'N', 'l', 0};
      // The Base64 text of "Ace" with its closing zero. Without it, nearly all random blocks would
      // fail at the nickname.
      profile.insert(profile.begin(), nick.begin(), nick.end());
    }
    put("playerbig.dat", profile);
    put("laststate.dat", random_bytes(3));
    put("m.coupon", random_bytes(80));
    put("sm.coupon", random_bytes(80));
    if (i % 3 == 0) put("datasize.ini", random_bytes(40));
    // The results are ignored on purpose: garbage may or may not cost the profile, and only the
    // ranges of the resulting record matter here.
    option_load();
    storage_load("en");
    state_load();
    std::vector<std::string> list;
    coupon_load("m", list);
    coupon_load("sm", list);
    ASSERT_EQ(out_of_range_field(gs()), "") << i;
  }
  // Damaged input is repaired silently. A report is for a save that failed, and none did.
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace ok
