// One action's files as one commit: a failure forced at each step of the
// commit, or the process ended there, leaves a folder that the next start
// loads as wholly before or wholly after the action.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "state/saves.h"
#include "state/temp_save_dir.h"

namespace ok {
namespace {

using Bytes = std::vector<std::uint8_t>;
using files::testing::Step;

constexpr const char* kCode = "AAAABBBBCCCC";

/// What a start loads from the folder: the balance, the level lock and the
/// used Meteor codes.
struct Loaded {
  std::int64_t money = -1;
  int lvlck = -1;
  std::vector<std::string> codes;
  bool operator==(const Loaded&) const = default;
};

class SaveCommit : public test::TempSaveDir {
 protected:
  void SetUp() override {
    TempSaveDir::SetUp();
    ASSERT_EQ(option_load(), SaveResult::kOk);
    ASSERT_TRUE(storage_load("en").new_profile);
    ASSERT_EQ(state_load(), SaveResult::kOk);
    gs().nick = "Nova7";
    gs().money = 100;
    ASSERT_EQ(storage_save(), SaveResult::kOk);
    old_files_ = all_files();
    old_ = load();
  }

  /// The action: a coupon's credit, its used code and a level lock, saved as
  /// the redemption and the match end save them.
  static SaveResult act() {
    SaveGroup group;
    add_money(gs(), 50);
    gs().lvlck[0][0] = 2;
    coupon_save("m", {kCode});
    storage_save();
    return group.commit();
  }

  std::map<std::string, Bytes> all_files() {
    std::map<std::string, Bytes> out;
    for (const auto& name : listing()) out[name] = bytes(name);
    return out;
  }

  /// Starts afresh on the folder, as the next run does.
  Loaded load() {
    new_run();
    Loaded l;
    if (storage_load("en").new_profile) return l;
    l.money = gs().money;
    l.lvlck = gs().lvlck[0][0];
    std::vector<std::string> list{""};
    coupon_load("m", list);
    l.codes = list;
    return l;
  }

  /// Puts the folder back as it was before the action.
  void restore_old() {
    for (const auto& name : listing()) std::filesystem::remove(path(name));
    for (const auto& [name, data] : old_files_) put(name, data);
    new_run();
    ASSERT_FALSE(storage_load("en").new_profile);
    // The loader's own saves rewrite the same bytes.
    ASSERT_EQ(all_files(), old_files_);
  }

  std::map<std::string, Bytes> old_files_;
  Loaded old_;
};

TEST_F(SaveCommit, EveryStepFailedOrCutShortLeavesTheOldOrTheNewFolder) {
  // The steps one commit takes, counted on a run that goes through.
  std::vector<Step> steps;
  files::testing::set_step_hook([&](Step s, const std::filesystem::path&) {
    steps.push_back(s);
    return 0;
  });
  ASSERT_EQ(act(), SaveResult::kOk);
  files::testing::reset();
  const auto new_files = all_files();
  const Loaded new_state = load();
  ASSERT_EQ(new_state.money, 150);
  ASSERT_EQ(new_state.codes, std::vector<std::string>{kCode});
  ASSERT_NE(new_state, old_);
  // Four files: four writes, four syncs, four renames, and the record's own.
  EXPECT_EQ(std::count(steps.begin(), steps.end(), Step::kWrite), 5);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), Step::kRename), 5);

  enum Mode { kFail, kKill };
  int olds = 0, news = 0;
  for (Mode mode : {kFail, kKill}) {
    for (std::size_t at = 0; at < steps.size(); ++at) {
      SCOPED_TRACE(testing::Message() << (mode == kFail ? "fail" : "kill") << " at step " << at
                                      << " of " << steps.size());
      restore_old();
      std::size_t seen = 0;
      bool saved = false;
      auto hook = [&](Step, const std::filesystem::path&) {
        if (seen++ != at) return 0;
        if (mode == kKill) ::_exit(0);  // as SIGKILL: no clean-up of any kind
        return EIO;
      };
      if (mode == kFail) {
        files::testing::set_step_hook(hook);
        saved = act() == SaveResult::kOk;
        files::testing::reset();
      } else {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          files::testing::set_step_hook(hook);
          act();
          ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
      }
      const auto on_disk = all_files();
      const Loaded loaded = load();
      // Nothing of the interrupted commit stays behind after the start.
      EXPECT_EQ(all_files(), loaded == new_state ? new_files : old_files_);
      if (loaded == new_state) {
        ++news;
      } else {
        EXPECT_EQ(loaded, old_);
        ++olds;
        // A commit that said it saved may not come back as the old state.
        EXPECT_FALSE(saved);
        // A failed commit that stays old was old at once, before any start.
        if (mode == kFail) {
          EXPECT_EQ(on_disk, old_files_);
        }
      }
    }
  }
  // Both outcomes happen: the record is the point where the commit turns.
  EXPECT_GT(olds, 0);
  EXPECT_GT(news, 0);
}

TEST_F(SaveCommit, LeftoversOfWritesThatNeverGotFarAreRemovedAtStart) {
  put("..commit.tmp999-3", {1, 2});
  put(".player.dat.tmp4242-17", {1, 2, 3});
  put(".probe31337", {});
  put(".player.dat.tmpnotmine", {1});  // not a name the game makes: left alone
  put(".commit", {'x'});               // a record cut short: not trusted
  const Loaded loaded = load();
  EXPECT_EQ(loaded, old_);
  auto names = listing();
  EXPECT_EQ(std::count(names.begin(), names.end(), ".player.dat.tmpnotmine"), 1);
  names.erase(std::remove(names.begin(), names.end(), ".player.dat.tmpnotmine"), names.end());
  std::vector<std::string> expected;
  for (const auto& [name, data] : old_files_) expected.push_back(name);
  EXPECT_EQ(names, expected);
}

TEST_F(SaveCommit, ARecordNamingFilesOutsideItsOwnTempsIsNotFollowed) {
  // A record whose temp does not belong to its target would let a damaged
  // record replace one save file with another.
  const std::string text = "orbitkick commit 1\n.option.dat.tmp1-1\tplayer.dat\nend\n";
  put(".commit", Bytes(text.begin(), text.end()));
  put(".option.dat.tmp1-1", {9, 9, 9});
  EXPECT_EQ(load(), old_);
  EXPECT_EQ(all_files(), old_files_);
}

}  // namespace
}  // namespace ok
