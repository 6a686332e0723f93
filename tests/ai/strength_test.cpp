// The levels are really ordered: over seeded whole matches against an EARTH
// player who stands still, the HARD levels score more than the EASY ones
// and H3 scores most.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "bench/ai_strength/strength_match.h"
#include "support/temp_dir.h"

namespace ok::test {
namespace {

TEST(AiStrength, HardOutscoresEasyAndH3ScoresMost) {
  TempDir dir;
  constexpr int kMatches = 20;
  std::array<double, 6> mean{};
  for (int level = 1; level <= 6; ++level) {
    int goals = 0;
    for (int m = 0; m < kMatches; ++m) {
      const auto s =
          strength::play_still_match(level, 1000 + m, 0, OK_ASSET_DIR, dir.path());
      ASSERT_TRUE(s.finished) << "level " << level << " match " << m;
      goals += s.ai;
    }
    mean[level - 1] = static_cast<double>(goals) / kMatches;
  }
  const double easy = (mean[0] + mean[1] + mean[2]) / 3;
  const double hard = (mean[3] + mean[4] + mean[5]) / 3;
  EXPECT_GT(hard, easy);
  EXPECT_EQ(std::max_element(mean.begin(), mean.end()) - mean.begin(), 5)
      << mean[0] << " " << mean[1] << " " << mean[2] << " " << mean[3] << " " << mean[4] << " "
      << mean[5];
  // Even the weakest level beats a player who never moves.
  EXPECT_GT(mean[0], 0);
}

}  // namespace
}  // namespace ok::test
