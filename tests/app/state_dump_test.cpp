// The state dump's sound list: as it always was while short, the recent
// names and a total once a long run has cut it.
#include "app/state_dump.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine.h"
#include "support/headless_engine.h"

namespace ok {
namespace {

TEST(StateDump, SoundListIsCutToTheRecentOnesWithATotal) {
  test::HeadlessEngine h;
  Audio& a = h.engine().audio();
  for (std::size_t i = 0; i < Audio::kPlayedKept; ++i) a.play("snd_" + std::to_string(i));
  nlohmann::json j = state_dump();
  EXPECT_EQ(j["sounds"].size(), Audio::kPlayedKept);
  EXPECT_FALSE(j.contains("sounds_total"));  // a full list dumps as it always did
  a.play("snd_last");
  j = state_dump();
  ASSERT_EQ(j["sounds"].size(), Audio::kPlayedKept);
  EXPECT_EQ(j["sounds"].front(), "snd_1");
  EXPECT_EQ(j["sounds"].back(), "snd_last");
  EXPECT_EQ(j["sounds_total"], Audio::kPlayedKept + 1);
}

}  // namespace
}  // namespace ok
