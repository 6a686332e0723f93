// Headless time through the real binary: a headless frame takes its slot of
// the watchdog's 16, 17, 17 ms schedule, so an undisturbed match opens with
// exactly 60 frames of fade.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace ok {
namespace {

namespace fs = std::filesystem;
const std::string kBin = OK_BINARY_DIR "/orbitkick";

nlohmann::json load(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return nlohmann::json::parse(s.str());
}

double player1_x(const nlohmann::json& dump) {
  for (const auto& b : dump["bodies"])
    if (b["name"] == "player1") return b["x"].get<double>();
  return -1;
}

TEST(HeadlessTime, AnUndisturbedMatchOpensWithASixtyFrameFade) {
  test::TempDir t;
  // The match room starts at the end of frame 1; the player steers right
  // from the first frame of the match.
  std::ofstream(t.path() / "s.txt") << "1 dump f1.json\n2 key_down D\n61 dump f61.json\n"
                                       "62 dump f62.json\n63 dump f63.json\n";
  const std::string cmd = "cd '" + t.path().string() +
                          "' && LANG=C SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + kBin +
                          "' --headless --seed 3 --save-dir save --set tuto=13 --room rm_ingame"
                          " --script s.txt --frames 63 2>err.txt";
  const int st = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  const auto f1 = load(t.path() / "f1.json"), f61 = load(t.path() / "f61.json"),
             f62 = load(t.path() / "f62.json"), f63 = load(t.path() / "f63.json");
  ASSERT_EQ(f1["room"], "rm_ingame");
  // Frames 2 to 61 fade in: everything frozen, the clock still.
  EXPECT_EQ(f61["state"]["second"], 0.0);
  EXPECT_EQ(player1_x(f61), player1_x(f1));
  // Frame 62 is the first of play: the clock ticks once and the planet moves.
  EXPECT_NEAR(f62["state"]["second"].get<double>(), 1.0 / 3, 1e-9);
  EXPECT_GT(player1_x(f62), player1_x(f61));
  EXPECT_NEAR(f63["state"]["second"].get<double>(), 2.0 / 3, 1e-9);
}

}  // namespace
}  // namespace ok
