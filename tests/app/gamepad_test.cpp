// A gamepad and the keyboard in a match, through the real binary: the
// scripted gamepad is SDL's virtual controller, so the same path as a real
// one is taken from SDL's events to the planet.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/file_text.h"
#include "support/temp_dir.h"

namespace ok {
namespace {

namespace fs = std::filesystem;
// Plays scripted matches in the real game and compares where the planet stands in state dumps
// taken at chosen frames. `play` writes the script, runs the game inside the test's folder and
// returns its exit code; `player_x` then reads the planet's position from a dump. Pausing is never
// asked for directly but inferred from a position that stops changing while a steering input is
// still held.
const std::string kBin = OK_BINARY_DIR "/orbitkick";
const std::string kMatch = "--headless --seed 11 --set tuto=13 --set nick=Nova7 --room rm_ingame";

using test::slurp;

// Runs a script in `dir` (dumps land there); returns the exit code.
int play(const fs::path& dir, const std::string& script, const std::string& extra = "") {
  // The temporary stream closes with this statement, so the script is complete before the game
  // reads it.
  std::ofstream(dir / "script.txt") << script;
  const std::string cmd =
      "cd '" + dir.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + kBin + " " +
      kMatch + " --save-dir save --script script.txt " + extra + " >/dev/null 2>err.txt";
  const int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

double player_x(const fs::path& dump) {
  const auto j = nlohmann::json::parse(slurp(dump));
  for (const auto& b : j["bodies"])
    if (b["name"] == "player1") return b["x"].get<double>();
  // Marks the test as failed but lets it go on, so the 0 returned below is only a filler and the
  // failure names the dump that lacked the planet.
  ADD_FAILURE() << "no player in " << dump;
  return 0;
}

TEST(Gamepad, UnpluggedInAMatchPausesItAndPluggedBackItPlaysOn) {
  test::TempDir t;
  // The stick is held right from frame 200 and the gamepad leaves at 261, just after the first
  // dump. Dumps b and c are 60 frames apart with nothing plugged in, so an unpaused match would
  // show movement between them. Start resumes at 380, and the stick then has from 382 to 440 to
  // push left.
  ASSERT_EQ(play(t.path(),
                 "5 pad_add\n200 pad_axis leftx 1\n260 dump a.json\n261 pad_remove\n"
                 "300 dump b.json\n360 dump c.json\n370 pad_add\n"
                 "380 pad_button start down\n381 pad_button start up\n"
                 "382 pad_axis leftx -1\n440 dump d.json\n",
                 "--frames 450 --record rec.txt"),
            0)
      << slurp(t.path() / "err.txt");
  const double a = player_x(t.path() / "a.json"), b = player_x(t.path() / "b.json"),
               c = player_x(t.path() / "c.json"), d = player_x(t.path() / "d.json");
  EXPECT_GT(a, 900) << "the stick pushed the planet right";
  EXPECT_DOUBLE_EQ(b, c) << "unplugged: the match stands still";
  EXPECT_LT(d, c - 50) << "plugged back and Start: the stick steers again";

  // The recording holds the gamepad's events and replays to the same state.
  const std::string rec = slurp(t.path() / "rec.txt");
  // The axis value is written back with six decimals, so the script's `-1` is looked for as
  // `-1.000000`.
  for (const char* line :
       {"5 pad_add", "261 pad_remove", "380 pad_button start down", "382 pad_axis leftx -1.000000"})
    EXPECT_NE(rec.find(line), std::string::npos) << line;
  // A folder of its own gives the replay a fresh `save` directory instead of the one the first run
  // has already written to.
  fs::create_directories(t.path() / "replay");
  std::ofstream(t.path() / "replay" / "rec.txt") << rec;
  const std::string cmd = "cd '" + (t.path() / "replay").string() +
                          "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + kBin + " " +
                          kMatch + " --save-dir save --script rec.txt 2>err.txt";
  // Status 0 is the proof here, because a replay that leaves its recording exits with another
  // code.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp(t.path() / "replay" / "err.txt");
}

TEST(Gamepad, EveryWayToPauseStopsTheMatchAndArrowsSteer) {
  struct Case {
    const char* what;
    bool pad;           // a gamepad is connected from frame 5
    const char* input;  // at frame 261
  } cases[] = {
      {"Escape", false, "261 key_down Escape\n262 key_up Escape\n"},
      {"M", false, "261 key_down M\n262 key_up M\n"},
      {"Pause", false, "261 key_down Pause\n262 key_up Pause\n"},
      {"gamepad Start", true, "261 pad_button start down\n262 pad_button start up\n"},
      {"gamepad B", true, "261 pad_button b down\n262 pad_button b up\n"},
  };
  for (const Case& c : cases) {
    test::TempDir t;
    // The arrow key is never released, so only the pause can hold the planet. The first dump is
    // taken at frame 260, one frame before the pausing input.
    const std::string s = std::string(c.pad ? "5 pad_add\n" : "") + "200 key_down Right\n" +
                          "260 dump a.json\n" + c.input + "300 dump b.json\n";
    ASSERT_EQ(play(t.path(), s, "--frames 310"), 0) << c.what << slurp(t.path() / "err.txt");
    const double a = player_x(t.path() / "a.json"), b = player_x(t.path() / "b.json");
    EXPECT_GT(a, 900) << c.what << ": the arrow key steers as D";
    // Not exact equality: the planet may still move between the dump at 260 and the pause taking
    // hold, while 39 further frames of steering would carry it well beyond 5.
    EXPECT_NEAR(a, b, 5) << c.what << ": paused";
  }
}

}  // namespace
}  // namespace ok
