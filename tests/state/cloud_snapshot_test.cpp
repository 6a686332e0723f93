// Applying a downloaded cloud snapshot to the save files: the profile it
// holds is loaded, or, when its files cannot be written, nothing changes.
#include "state/cloud_snapshot.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "state/game_state.h"
#include "state/saves.h"
#include "state/temp_save_dir.h"

namespace ok {
namespace {

using CloudSnapshotApply = test::TempSaveDir;

TEST_F(CloudSnapshotApply, LoadsTheSnapshotsProfileOrChangesNothing) {
  ASSERT_EQ(storage_load("en").save, SaveResult::kOk);  // a new profile and its coupon lists
  gs().nick = "Alpha";
  gs().money = 77;
  ASSERT_EQ(storage_save(), SaveResult::kOk);
  const auto text = build_cloud_snapshot();
  ASSERT_TRUE(text);
  const auto snap = parse_cloud_snapshot(*text, "en");
  ASSERT_TRUE(snap);

  gs().nick = "Beta";
  gs().money = 5;
  ASSERT_EQ(storage_save(), SaveResult::kOk);
  const auto before = listing();
  const auto player = bytes("player.dat");
  const auto profile = bytes("playerbig.dat");

  files::testing::fail_writes_after(2);
  EXPECT_FALSE(apply_cloud_snapshot(*snap, "en"));
  files::testing::reset();
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(bytes("player.dat"), player);
  EXPECT_EQ(bytes("playerbig.dat"), profile);
  EXPECT_EQ(gs().nick, "Beta");
  EXPECT_EQ(gs().money, 5);

  const auto r = apply_cloud_snapshot(*snap, "en");
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->new_profile);
  EXPECT_FALSE(r->ask_nickname);
  EXPECT_EQ(r->save, SaveResult::kOk);
  EXPECT_EQ(gs().nick, "Alpha");
  EXPECT_EQ(gs().money, 77);
  EXPECT_EQ(bytes("playerbig.dat"), snap->profile);
}

}  // namespace
}  // namespace ok
