// A save that cannot be written (a full disk) leaves every file and the
// record as they were and is reported to the player once.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "state/saves.h"
#include "state/temp_save_dir.h"

namespace ok {
namespace {

using Bytes = std::vector<std::uint8_t>;

class SaveFailure : public test::TempSaveDir {
 protected:
  void SetUp() override {
    TempSaveDir::SetUp();
    // A player some way into the game, with every file on disk.
    ASSERT_EQ(option_load(), SaveResult::kOk);
    ASSERT_TRUE(storage_load("en").new_profile);
    ASSERT_EQ(state_load(), SaveResult::kOk);
    GameState& g = gs();
    g.nick = "Nova7";
    g.money = 1200;
    g.lvlck[0][0] = 3;
    ASSERT_EQ(storage_save(), SaveResult::kOk);
    ASSERT_EQ(coupon_save("m", {"AAAABBBBCCCC"}), SaveResult::kOk);
    properties.clear();
  }

  std::map<std::string, Bytes> all_files() {
    std::map<std::string, Bytes> out;
    for (const auto& name : listing()) out[name] = bytes(name);
    return out;
  }
  nlohmann::json record() {
    nlohmann::json j;
    to_json(j, gs());
    return j;
  }
};

TEST_F(SaveFailure, EverySaveLeavesFilesAndRecordAsTheyWere) {
  struct Case {
    const char* name;
    int files;                     // written by the save
    std::function<void()> change;  // made before the save, as the game does
    std::function<SaveResult()> save;
  };
  const Case cases[] = {
      {"options", 2, [] { gs().bgmvol = 0; }, [] { return option_save(); }},
      {"profile", 3,
       [] {
         gs().lvlck[0][1] = 3;
         gs().money += 50;
       },
       [] { return storage_save(); }},
      {"match flag", 1, [] { gs().state = 1; }, [] { return state_save(); }},
      {"coupons", 1, [] {},
       [] {
         return coupon_save("m", {"AAAABBBBCCCC", "NEWCODE12345"});
       }},
  };
  for (const Case& c : cases) {
    for (int allowed = 0; allowed < c.files; ++allowed) {  // fails on each file in turn
      c.change();
      const auto files_before = all_files();
      const auto record_before = record();
      files::testing::fail_writes_after(allowed);
      EXPECT_EQ(c.save(), SaveResult::kFailed) << c.name << " " << allowed;
      files::testing::reset();
      EXPECT_EQ(all_files(), files_before) << c.name << " " << allowed;
      EXPECT_EQ(record(), record_before) << c.name << " " << allowed;
      EXPECT_FALSE(last_save_error().empty());
    }
  }
  // Failures with no successful save between them are one episode: one message.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], save_failure_text("en"));
  EXPECT_EQ(save_failure_text("en"),
            "Could not save the game data. Please check the free storage space of your device.");
  // The planet locks did not follow the unsaved level lock.
  EXPECT_EQ(gs().plnlck[0], 1);
}

TEST_F(SaveFailure, TheNextSaveAfterAFailureWritesEverything) {
  gs().money = 5000;
  files::testing::fail_writes_after(0);
  EXPECT_EQ(storage_save(), SaveResult::kFailed);
  files::testing::reset();
  EXPECT_EQ(storage_save(), SaveResult::kOk);
  EXPECT_EQ(reports.size(), 1u);
  new_run();
  ASSERT_FALSE(storage_load("en").new_profile);
  EXPECT_EQ(gs().money, 5000);
}

TEST_F(SaveFailure, LoadsThatSaveReportOnce) {
  // An unfinished match on a full disk: the streak reset and the flag both fail to save.
  gs().wstreak = 4;
  ASSERT_EQ(storage_save(), SaveResult::kOk);
  put("laststate.dat", {1});
  const auto before = all_files();
  reports.clear();
  files::testing::fail_writes_after(0);
  EXPECT_EQ(state_load(), SaveResult::kFailed);
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(all_files(), before);
  EXPECT_EQ(gs().wstreak, 0);  // the rule holds in memory for this run

  // A new profile on a full disk: the coupon lists and the profile fail. A
  // save that gets through in between starts a new episode.
  files::testing::reset();
  ASSERT_EQ(state_save(), SaveResult::kOk);
  ASSERT_TRUE(files::remove("sm.coupon"));
  const auto before2 = all_files();
  reports.clear();
  files::testing::fail_writes_after(0);
  const StorageLoadResult r = storage_load("ko");
  EXPECT_TRUE(r.new_profile);
  EXPECT_TRUE(r.ask_nickname);
  EXPECT_EQ(r.save, SaveResult::kFailed);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], save_failure_text("ko"));
  // Only the discarded profile blocks and the flag are gone; nothing half-written.
  auto after = all_files();
  EXPECT_EQ(after.count("player.dat"), 0u);
  EXPECT_EQ(after.count("laststate.dat"), 0u);
  EXPECT_EQ(after["m.coupon"], before2.at("m.coupon"));
  EXPECT_EQ(after["option.dat"], before2.at("option.dat"));
  EXPECT_EQ(after["datasize.ini"], before2.at("datasize.ini"));
}

TEST_F(SaveFailure, SnapshotIsBuiltEvenWhenTheSizesCannotBeWritten) {
  std::vector<std::uint8_t> snap;
  const auto before = all_files();
  files::testing::fail_writes_after(0);
  EXPECT_EQ(storage_save(snap), SaveResult::kFailed);
  EXPECT_EQ(snap.size(), 2u + 685 + 2 + 45);
  EXPECT_EQ(all_files(), before);
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(SaveFailure, AStartThatCannotSaveShowsOneMessageSayingWhatFailed) {
  struct Case {
    int err;
    const char* language;
    std::string_view text;
  };
  const Case cases[] = {
      {ENOSPC, "en",
       "Could not save the game data. Please check the free storage space of your device."},
      {EDQUOT, "ko", "게임 데이터를 저장하지 못했습니다. 기기의 저장 공간을 확인해주세요."},
      {EACCES, "en",
       "Could not save the game data: the game has no permission to write to its save folder."},
      {EPERM, "ko", "게임 데이터를 저장하지 못했습니다: 저장 폴더에 쓰기 권한이 없습니다."},
      {EROFS, "en",
       "Could not save the game data: the game has no permission to write to its save folder."},
  };
  for (const Case& c : cases) {
    gs().language = c.language;
    ASSERT_EQ(storage_save(), SaveResult::kOk);
    reports.clear();
    // Every step that writes fails as the system would.
    files::testing::set_step_hook(
        [&](files::testing::Step, const std::filesystem::path&) { return c.err; });
    // The lobby's start: options, profile and match flag each save.
    EXPECT_EQ(option_load(), SaveResult::kFailed);
    EXPECT_EQ(storage_load("en").save, SaveResult::kFailed);
    EXPECT_EQ(state_load(), SaveResult::kFailed);
    ASSERT_EQ(reports.size(), 1u) << c.err;
    EXPECT_EQ(reports[0], c.text) << c.err;
    EXPECT_EQ(save_failure_text(c.language, last_save_failure()), c.text);
    // Once a save gets through, the next failure is news again.
    files::testing::reset();
    ASSERT_EQ(storage_save(), SaveResult::kOk);
    files::testing::set_step_hook(
        [&](files::testing::Step, const std::filesystem::path&) { return c.err; });
    EXPECT_EQ(storage_save(), SaveResult::kFailed);
    EXPECT_EQ(reports.size(), 2u) << c.err;
    files::testing::reset();
  }
}

}  // namespace
}  // namespace ok
