// The replay viewer and the kept matches through the real binary: a career
// match with three goals is played, kept in the save folder and watched with
// keys from a script (speeds, jumps to each goal, a clip), and the clip is
// watched on its own to the same positions.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/file_text.h"
#include "support/game_process.h"
#include "support/temp_dir.h"

namespace ok {
namespace {

namespace fs = std::filesystem;
const fs::path kCareer = OK_SOURCE_DIR "/tests/golden/career_match.rec";
const fs::path kTutorial = OK_SOURCE_DIR "/tests/golden/tutorial.rec";

using test::slurp;

nlohmann::json load(const fs::path& p) {
  return nlohmann::json::parse(slurp(p));
}

class ReplayViewer : public ::testing::Test {
 protected:
  // The game in the scratch folder (its own settings folder, so nothing of
  // this machine's comes in); the exit code, stderr in err().
  int game(const std::vector<std::string>& args) {
    test::GameProcess p;
    std::vector<std::string> all = {"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    if (!p.start(all, dir_.path() / "err.txt", dir_.path(),
                 {"XDG_CONFIG_HOME=" + dir_.path().string(), "LANG=C"}))
      return -1;
    const int code = p.wait_for(std::chrono::seconds(120));
    err_ = p.err_text();
    return code;
  }
  // The viewer on `rec` with these key lines, its save folder `save`.
  int watch(const fs::path& rec, const std::string& keys, const std::string& save = "save") {
    std::ofstream(dir_.path() / "keys.txt") << keys;
    return game({"--save-dir", save, "--replay", rec.string(), "--script", "keys.txt"});
  }
  // The career match played in `save`, kept there as a match. On a save
  // that is not fresh it is another match (the recording's checks are left:
  // exit code 3), kept all the same.
  void play_career(bool fresh = true, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--save-dir", "save",          "--room", "rm_planet",
                                     "--set",      "tuto=13",       "--set",  "system=1",
                                     "--script",   kCareer.string()};
    args.insert(args.end(), more.begin(), more.end());
    const int code = game(args);
    ASSERT_TRUE(code == 0 || (!fresh && code == 3)) << err_;
  }
  nlohmann::json dump(const std::string& name) { return load(dir_.path() / name); }
  fs::path path(const std::string& name) const { return dir_.path() / name; }
  const std::string& err() const { return err_; }

 private:
  test::TempDir dir_;
  std::string err_;
};

int goals_of(const nlohmann::json& d) {
  return d["state"]["point1"].get<int>() + d["state"]["point2"].get<int>();
}

TEST_F(ReplayViewer, WatchesAKeptMatchAtEverySpeedAndJumpsToEachGoal) {
  play_career();
  const fs::path kept = path("save/replays/match-1.rec");
  ASSERT_TRUE(fs::exists(kept));

  // Each speed is set at a display frame and measured over the 60 after it.
  struct Speed {
    const char* keys;  // pressed to reach it from the one before
    double speed;
    long long frames_per_60;
  };
  const std::vector<Speed> speeds = {
      {"Down Down", 0.25, 15}, {"Up", 0.5, 30}, {"Up", 1, 60}, {"Up", 2, 120}, {"Up", 4, 240}};
  std::ostringstream keys;
  keys << "1 dump open.json\n1 screenshot open.png\n";
  long long t = 2;
  for (std::size_t i = 0; i < speeds.size(); ++i) {
    std::istringstream names(speeds[i].keys);
    for (std::string k; names >> k;) keys << t << " key_down " << k << "\n";
    keys << t << " dump s" << i << "a.json\n" << t + 60 << " dump s" << i << "b.json\n";
    t += 61;
  }
  // Then at 1x forward through the three goals and one past the last, back
  // twice, forward again, paused, with a clip saved at the third goal.
  auto line = [&](long long at, const std::string& what) { keys << at << " " << what << "\n"; };
  line(t, "key_down Down");
  line(t, "key_down Down");
  for (int g = 1; g <= 4; ++g) {
    line(++t, "key_down Right");
    line(t, "dump goal" + std::to_string(g) + ".json");
    if (g == 3) line(t, "screenshot goal3.png");
  }
  // Past the last goal the match went on a frame: back is the third goal,
  // and back again the second, from a new start of the recording.
  line(++t, "key_down Left");
  line(++t, "key_down Left");
  line(t, "dump back.json");
  line(++t, "key_down Right");
  line(++t, "key_down Space");
  line(++t, "key_down C");
  line(t, "dump clip.json");
  line(t, "screenshot clip.png");
  keys << t + 30 << " dump still.json\n";
  ASSERT_EQ(watch(kept, keys.str()), 0) << err();

  const auto open = dump("open.json");
  const auto& r = open["replay"];
  EXPECT_EQ(open["room"], "rm_ingame");
  EXPECT_EQ(open["frame"], r["from"]);
  EXPECT_EQ(goals_of(open), 0);
  const std::vector<long long> goals = r["goals"];
  ASSERT_EQ(goals.size(), 3u);

  for (std::size_t i = 0; i < speeds.size(); ++i) {
    SCOPED_TRACE(speeds[i].speed);
    const auto a = dump("s" + std::to_string(i) + "a.json");
    const auto b = dump("s" + std::to_string(i) + "b.json");
    EXPECT_EQ(b["replay"]["speed"], speeds[i].speed);
    EXPECT_EQ(b["frame"].get<long long>() - a["frame"].get<long long>(), speeds[i].frames_per_60);
  }

  // Each jump lands on the frame its goal counted in.
  for (int g = 1; g <= 3; ++g) {
    SCOPED_TRACE(g);
    const auto d = dump("goal" + std::to_string(g) + ".json");
    EXPECT_EQ(d["frame"], goals[g - 1]);
    EXPECT_EQ(goals_of(d), g);
  }
  const auto past = dump("goal4.json");
  EXPECT_EQ(past["frame"], goals[2] + 1);
  EXPECT_EQ(past["replay"]["message"], "No goal that way.");
  // Back means the recording is played again from its start.
  EXPECT_EQ(dump("back.json")["frame"], goals[1]);
  EXPECT_FALSE(dump("back.json")["replay"]["diverged"]);

  // Paused: nothing moves, whatever the display frames.
  const auto at_clip = dump("clip.json"), still = dump("still.json");
  EXPECT_TRUE(still["replay"]["paused"]);
  EXPECT_EQ(still["frame"], at_clip["frame"]);
  EXPECT_EQ(still["bodies"], at_clip["bodies"]);
  EXPECT_EQ(at_clip["frame"], goals[2]);
  EXPECT_EQ(at_clip["replay"]["message"], "Clip of the last 30 seconds saved: clip-1.rec");

  // The clip plays on its own (no kept match, another save folder) over its
  // 30 seconds to the same positions.
  const fs::path clip = path("save/replays/clip-1.rec");
  ASSERT_TRUE(fs::exists(clip));
  fs::copy_file(clip, path("clip.rec"));
  fs::remove_all(path("save"));
  ASSERT_EQ(
      watch(path("clip.rec"),
            "1 dump c_open.json\n2 key_down Up\n2 key_down Up\n500 dump c_end.json\n", "other"),
      0)
      << err();
  const auto c_open = dump("c_open.json"), c_end = dump("c_end.json");
  EXPECT_EQ(c_open["frame"].get<long long>(), goals[2] - 30 * 60 + 1);
  EXPECT_EQ(c_end["frame"], at_clip["frame"]);
  EXPECT_EQ(c_end["bodies"], at_clip["bodies"]);
  EXPECT_EQ(c_end["state"], at_clip["state"]);
  EXPECT_FALSE(c_end["replay"]["diverged"]);
  // The clip's timeline knows the goals inside its 30 seconds only.
  EXPECT_EQ(c_end["replay"]["goals"], (std::vector<long long>{goals[1], goals[2]}));
}

// Playing undisturbed, the bar shrinks to the timeline after three seconds;
// a key, a pause, a message or the end brings the whole bar back.
TEST_F(ReplayViewer, TheBarShrinksToTheTimelineWhileNobodyTouchesIt) {
  const char* keys =
      "60 dump a.json\n"
      "200 dump b.json\n200 screenshot strip.png\n"
      "201 key_down Up\n202 dump c.json\n202 screenshot whole.png\n"
      "400 dump d.json\n"
      "401 key_down Space\n700 dump e.json\n"
      "701 key_down Space\n702 key_down Right\n703 dump f.json\n";
  ASSERT_EQ(watch(kCareer, keys), 0) << err();
  struct Case {
    const char* dump;
    bool strip;
  } cases[] = {{"a.json", false}, {"b.json", true},  {"c.json", false},
               {"d.json", true},  {"e.json", false}, {"f.json", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dump);
    const auto d = dump(c.dump);
    EXPECT_EQ(d["replay"]["strip"], c.strip);
    EXPECT_FALSE(d["replay"]["diverged"]);
  }
  EXPECT_TRUE(dump("e.json")["replay"]["paused"]);
  // Two screenshots a frame apart differ in the bar's height, not in the match.
  EXPECT_NE(slurp(path("strip.png")), slurp(path("whole.png")));
}

TEST_F(ReplayViewer, KeepsTheLastFiveMatchesWithTheSaveTheyStartedFrom) {
  // A save whose player gave a nickname (the tutorial's first 400 frames),
  // five matches kept already and a stray file of another name; then the
  // career match.
  ASSERT_EQ(game({"--save-dir", "save", "--script", kTutorial.string(), "--frames", "400"}), 0)
      << err();
  fs::create_directories(path("save/replays"));
  for (int n = 3; n <= 7; ++n)
    std::ofstream(path("save/replays/match-" + std::to_string(n) + ".rec")) << "old\n";
  std::ofstream(path("save/replays/notes.txt")) << "mine\n";
  // A kept match whose writer was killed before its rename left its temp file.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  std::ofstream(path("save/replays/.match-2.rec.tmp" + std::to_string(gone) + "-1")) << "torn";
  play_career(false, {"--record", "run.rec"});
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(path("save/replays")))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"match-4.rec", "match-5.rec", "match-6.rec",
                                             "match-7.rec", "match-8.rec", "notes.txt"}));
  const std::string kept = slurp(path("save/replays/match-8.rec"));
  ASSERT_NE(kept.find("\n# file player.dat "), std::string::npos);
  EXPECT_NE(kept.find("\n# start room rm_planet\n"), std::string::npos);
  const std::string player = slurp(path("save/player.dat"));

  // Watched from another save folder, every check of the run is met (the
  // viewer's first pass plays it all), for the kept match and for the whole
  // run as --record wrote it; without the save files it started from, the
  // replay leaves them.
  std::string bare;
  std::istringstream lines(kept);
  for (std::string l; std::getline(lines, l);)
    if (l.rfind("# file ", 0) != 0) bare += l + "\n";
  std::ofstream(path("bare.rec")) << bare;
  for (const char* rec : {"save/replays/match-8.rec", "run.rec", "bare.rec"}) {
    SCOPED_TRACE(rec);
    ASSERT_EQ(watch(path(rec), "1 dump open.json\n", "elsewhere"), 0) << err();
    const auto open = dump("open.json");
    EXPECT_EQ(open["frame"], open["replay"]["from"]);
    EXPECT_EQ(open["replay"]["diverged"], std::string(rec) == "bare.rec");
    // It opens on the nickname of the save it was played on.
    if (std::string(rec) != "bare.rec") {
      EXPECT_EQ(open["state"]["nick"], "Nova7");
    }
  }
  EXPECT_EQ(slurp(path("save/player.dat")), player);
  EXPECT_FALSE(fs::exists(path("elsewhere/player.dat")));
}

// A window (SDL's dummy one) plays in real time: a signal ends it, and the
// scratch save folder it played in goes with it. The wait is generous so a
// loaded machine does not fail it; it normally ends well within a second.
TEST_F(ReplayViewer, ASignalEndsAWindowedViewerAndItsScratchFolderGoes) {
  play_career();
  fs::create_directories(path("tmp"));
  test::GameProcess p;
  ASSERT_TRUE(p.start({"--save-dir", "save", "--replay", "save/replays/match-1.rec"},
                      path("err2.txt"), path(""),
                      {"XDG_CONFIG_HOME=" + path("").string(), "TMPDIR=" + path("tmp").string()}));
  // Playing: its scratch folder is there.
  for (int i = 0; i < 100 && fs::is_empty(path("tmp")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_FALSE(fs::is_empty(path("tmp"))) << p.err_text();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  p.signal(SIGTERM);
  EXPECT_EQ(p.wait_for(std::chrono::seconds(15)), 128 + SIGTERM) << p.err_text();
  EXPECT_TRUE(fs::is_empty(path("tmp")));
}

// R on the result screen asks to watch the match just kept; in a scripted
// run it only says so in the dump, and the run's checks still hold.
TEST_F(ReplayViewer, TheResultScreenKeyAsksForTheMatchJustKept) {
  std::istringstream in(slurp(kCareer));
  std::ofstream out(path("press.txt"));
  for (std::string line; std::getline(in, line);) {
    const std::string f = line.rfind("# check ", 0) == 0 ? line.substr(8) : line;
    if (!f.empty() && f[0] >= '0' && f[0] <= '9' && std::stoll(f) > 8800) continue;
    out << line << "\n";
  }
  out << "8810 dump before.json\n8820 key_down R\n8821 key_up R\n8830 dump after.json\n8831 quit\n";
  out.close();
  ASSERT_EQ(game({"--save-dir", "save", "--room", "rm_planet", "--set", "tuto=13", "--set",
                  "system=1", "--script", "press.txt"}),
            0)
      << err();
  const nlohmann::json before = dump("before.json"), after = dump("after.json");
  EXPECT_EQ(before["room"], "rm_result");
  EXPECT_FALSE(before.contains("replays_asked"));
  EXPECT_EQ(after["room"], "rm_result");
  ASSERT_EQ(after["replays_asked"].size(), 1u);
  EXPECT_EQ(fs::path(after["replays_asked"][0].get<std::string>()),
            path("save") / "replays" / "match-1.rec");
  EXPECT_TRUE(fs::exists(path("save") / "replays" / "match-1.rec"));
}

TEST_F(ReplayViewer, RefusesWhatItCannotPlayInOneLine) {
  std::ofstream(path("script.txt")) << "10 key_down D\n";
  std::ofstream(path("escape.rec")) << "# orbitkick recording 2 seed=1 display=1920x1080\n"
                                       "# file ../player.dat AAAA\n5 quit\n";
  std::ofstream(path("newer.rec")) << "# orbitkick recording 9 seed=1 display=1920x1080\n";
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  for (const Case& c : std::vector<Case>{
           {{"--replay", "missing.rec"}, 2, "cannot read replay missing.rec"},
           {{"--replay", "script.txt"}, 2, "script.txt is not a recording"},
           {{"--replay", "escape.rec"}, 2, "line 2: a damaged file, start or view line"},
           {{"--replay", "newer.rec"}, 2, "recording version 9 is newer"},
           {{"--replay", "newer.rec", "--room", "rm_lobby"}, 2, "leave out --record, --room"},
           {{"--replay", "newer.rec", "--record", "out.rec"}, 2, "leave out --record, --room"},
       }) {
    SCOPED_TRACE(c.args[1]);
    std::vector<std::string> args = {"--save-dir", "save"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(game(args), c.code);
    EXPECT_NE(err().find(c.says), std::string::npos) << err();
    EXPECT_EQ(std::count(err().begin(), err().end(), '\n'), 1) << err();
  }
  EXPECT_FALSE(fs::exists(path("player.dat")));
  EXPECT_FALSE(fs::exists(path("out.rec")));
}

}  // namespace
}  // namespace ok
