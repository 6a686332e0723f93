// The career path end to end through the real binary and its scripts:
// logo, lobby and nickname, EASY, the system screen's flight, JOIN, the
// planet screen, VS, a whole match, the result screen and back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_dir.h"

namespace ok::test {
namespace {

const std::string kBinary = OK_BINARY_DIR "/orbitkick";
const std::string kScripts = OK_SOURCE_DIR "/tests/scripts/";

int run_in(const std::filesystem::path& dir, const std::string& args) {
  const std::string cmd = "cd '" + dir.string() +
                          "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + kBinary +
                          "' --headless --save-dir save --seed 7 " + args + " > run.log 2>&1";
  return std::system(cmd.c_str());
}

nlohmann::json dump(const std::filesystem::path& dir, const std::string& name) {
  std::ifstream in(dir / name);
  if (!in) {
    ADD_FAILURE() << "no dump " << name;
    return nlohmann::json::object();
  }
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(CareerScript, FreshSaveToTheMatchThenAWholeMatchAndBack) {
  TempDir dir;
  ASSERT_EQ(run_in(dir.path(), "--script '" + kScripts + "career_fresh.txt'"), 0);

  auto d = dump(dir.path(), "01_logo.json");
  EXPECT_EQ(d["room"], "rm_logo");

  d = dump(dir.path(), "02_lobby_nickname.json");
  EXPECT_EQ(d["room"], "rm_lobby");
  EXPECT_EQ(d["state"]["nick"], "");
  ASSERT_EQ(d["dialogs_open"].size(), 1u);
  EXPECT_EQ(d["dialogs_open"][0]["kind"], "text");
  EXPECT_EQ(d["state"]["tuto"], 0);
  EXPECT_EQ(d["state"]["diff"], 0);
  EXPECT_EQ(d["state"]["mode"], -1);

  d = dump(dir.path(), "03_lobby.json");
  EXPECT_EQ(d["state"]["nick"], "Nova7");
  EXPECT_TRUE(d["dialogs_open"].empty());
  EXPECT_EQ(d["state"]["plnlck"], nlohmann::json::array({0, 0}));

  d = dump(dir.path(), "04_lobby_choice.json");
  EXPECT_EQ(d["room"], "rm_lobby");  // the first tap only opens the choice

  d = dump(dir.path(), "05_system.json");
  EXPECT_EQ(d["room"], "rm_system");
  EXPECT_EQ(d["state"]["diff"], 0);
  EXPECT_EQ(d["state"]["mode"], 0);
  EXPECT_EQ(d["state"]["system"], 0);

  d = dump(dir.path(), "06_system_selected.json");
  EXPECT_EQ(d["room"], "rm_system");
  EXPECT_EQ(d["state"]["system"], 1);

  d = dump(dir.path(), "07_planet.json");
  EXPECT_EQ(d["room"], "rm_planet");
  EXPECT_EQ(d["state"]["planet"], 0);
  EXPECT_EQ(d["state"]["lv"], 1);

  d = dump(dir.path(), "08_match.json");
  EXPECT_EQ(d["room"], "rm_ingame");
  EXPECT_EQ(d["state"]["pitch"], 0);
  EXPECT_EQ(d["state"]["ball"], 0);
  EXPECT_EQ(d["state"]["state"], 1);
  EXPECT_EQ(d["state"]["tuto"], 2);  // the first match is the tutorial's
  EXPECT_TRUE(d["messages"].empty());

  // The tutorial match holds its clock until the tutorial moves on; a whole
  // match is played on the same save with the tutorial done.
  ASSERT_EQ(run_in(dir.path(), "--room rm_planet --set tuto=13 --set system=1 --script '" +
                                   kScripts + "career_match.txt'"),
            0);
  d = dump(dir.path(), "11_planet.json");
  EXPECT_EQ(d["room"], "rm_planet");
  EXPECT_EQ(d["state"]["nick"], "Nova7");
  EXPECT_EQ(d["state"]["planet"], 0);

  d = dump(dir.path(), "12_match.json");
  EXPECT_EQ(d["room"], "rm_ingame");
  EXPECT_EQ(d["state"]["state"], 1);

  d = dump(dir.path(), "13_result.json");
  EXPECT_EQ(d["room"], "rm_result");
  EXPECT_EQ(d["state"]["state"], 0);
  EXPECT_EQ(d["state"]["quarter"], 2);
  EXPECT_GT(d["state"]["reward"].get<double>(), 0);
  EXPECT_EQ(d["state"]["money"], d["state"]["reward"]);

  d = dump(dir.path(), "14_planet_again.json");
  EXPECT_EQ(d["room"], "rm_planet");
  // The screen opens on the furthest open planet and its highest open level.
  const int lock = d["state"]["lvlck"][0][0];
  EXPECT_EQ(d["state"]["planet"], 0);
  EXPECT_EQ(d["state"]["lv"], std::min(3, lock));
}

}  // namespace
}  // namespace ok::test
