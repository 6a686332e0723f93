// The command line and automation contract, driven through the real binary.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/temp_dir.h"

namespace ok {
namespace {

// Drives the built game through the shell and judges it from outside: by its exit status, its
// stderr text and the files it leaves behind, such as state dumps, frame logs, recordings and
// screenshots. Most tests build an argument string, pass it to `run` together with a temporary
// directory, and then read the results back with `slurp` or `load_json`. Saves, scripts and
// outputs go under that directory, so tests share no state with each other. Runs inside one test
// do share it, and the order matters there: a replay needs the recording that an earlier run
// wrote.
const std::string kBin = OK_BINARY_DIR "/orbitkick";

// `code` is the exit status, or -1 when the command did not exit normally; `err` is the whole of
// stderr, since most checks here are about its exact lines.
struct RunResult {
  int code = -1;
  std::string err;
};

using test::slurp;

// Runs the game with `args` (and extra environment settings `env`).
RunResult run(const std::string& args, const test::TempDir& tmp, const std::string& env = "") {
  // One fixed name per temporary directory: the redirection truncates it, so after several runs in
  // one test `err` holds the text of the latest run only.
  std::string err = (tmp.path() / "stderr.txt").string();
  // `env` comes after the dummy drivers because the shell applies assignments from left to right
  // and the last one wins; a test can thus replace SDL_AUDIODRIVER. Nothing is quoted, so the
  // shell splits `args` at spaces and paths passed in must not contain any.
  std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + env + " " + kBin + " " + args +
                    " >/dev/null 2>" + err;
  int st = std::system(cmd.c_str());
  RunResult r;
  // `system` returns a wait status, not an exit code: an exit with 3 has to be unpacked with
  // WEXITSTATUS before it can be compared with 3.
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.err = slurp(err);
  return r;
}

void write(const std::filesystem::path& p, const std::string& text) {
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // game starts. The parent directory must exist already, because a failed open is not reported
  // here.
  std::ofstream(p) << text;
}

nlohmann::json load_json(const std::filesystem::path& p) {
  // Malformed JSON makes `parse` throw, which gtest reports as a failure of the calling test.
  return nlohmann::json::parse(slurp(p));
}

TEST(Cli, WideDisplayGivesItsVisibleArea) {
  test::TempDir t;
  auto dump = t.path() / "s.json";
  RunResult r = run("--headless --save-dir " + (t.path() / "save").string() +
                        " --display 2340x1080 --frames 3 --dump-state " + dump.string(),
                    t);
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = load_json(dump);
  // The height is 450 and the display's ratio would give 450 * 2340 / 1080 = 975; the expected
  // width is 974, one less than that, so a plain ratio does not reproduce it.
  EXPECT_EQ(j["state"]["defw"], 974);
  EXPECT_EQ(j["state"]["defh"], 450);
  EXPECT_EQ(j["frame"], 3);
}

TEST(Cli, BadInputEndsWithOneClearLineAndNonZeroExit) {
  test::TempDir t;
  // Starts with a space so it can be appended directly to each argument string. The two cases
  // about a bad save directory leave it out and name their own.
  const std::string save = " --save-dir " + (t.path() / "save").string();
  write(t.path() / "bad.txt", "1 key_down A\n5 jump 3\n");
  // Both lines are well formed by themselves; the mistake is that frame 2 follows frame 5.
  write(t.path() / "order.txt", "5 key_down A\n2 key_up A\n");
  write(t.path() / "finger.txt", "1 touch_down 3 10 10\n");
  // A text a recording could not write back: its carriage return would end the line.
  write(t.path() / "return.txt", "1 key_down A\n2 type abc\r\r\n");
  // A directory that exists but cannot be used as the save directory: a file.
  write(t.path() / "plainfile", "x");
  // `needle` is the part of the message that tells the user what to correct: the offending option,
  // file or line number.
  struct Case {
    std::string args, needle;
  } cases[] = {
      {"--headless --frobnicate" + save, "frobnicate"},
      {"--headless --script " + (t.path() / "bad.txt").string() + save, "line 2"},
      {"--headless --script " + (t.path() / "order.txt").string() + save, "line 2"},
      {"--headless --script " + (t.path() / "finger.txt").string() + save, "finger"},
      {"--headless --script " + (t.path() / "return.txt").string() + save, "line 2"},
      {"--headless --script " + (t.path() / "missing.txt").string() + save, "missing.txt"},
      {"--headless --display 12by3" + save, "--display"},
      {"--headless --set nonsense" + save, "--set"},
      // Without a room the normal start would load over the field unseen.
      {"--headless --set aa=0" + save, "name one with --room"},
      {"--headless --room rm_nowhere" + save, "rm_nowhere"},
      {"--headless --frame-log " + (t.path() / "nodir" / "f.csv").string() + save, "frame log"},
      {"--headless --save-dir " + (t.path() / "plainfile").string(), "save directory"},
      {"--headless --save-dir " + (t.path() / "plainfile" / "sub").string(), "save directory"},
      {"--headless --config " + (t.path() / "missing.ini").string() + save,
       "settings file " + (t.path() / "missing.ini").string() + " does not exist"},
  };
  for (const Case& c : cases) {
    RunResult r = run(c.args, t);
    EXPECT_NE(r.code, 0) << c.args;
    EXPECT_NE(r.err.find(c.needle), std::string::npos) << c.args << " -> " << r.err;
    // One line, ending in a newline, and no crash.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // Shells report a program killed by signal n as 128 + n, for example 139 for a segmentation
    // fault (signal 11), so statuses from 128 up are not ordinary error exits.
    EXPECT_LT(r.code, 128) << c.args;
  }
}

TEST(Cli, ABrokenSettingsFileIsOneWarningLineAndTheGameRunsOn) {
  test::TempDir t;
  const auto config = t.path() / "cfg" / "orbitkick";
  std::filesystem::create_directories(config);
  // The explicit length keeps the bytes after the NUL: 10 for the first line with its newline, 5
  // for `time=`, 3 control bytes and the last newline make 19. Without it the string would end
  // after `time=`. Adjust the number whenever the text changes.
  write(config / "orbitkick.ini", std::string("[servers]\ntime=\0\x01\x02\n", 19));
  const std::string save = " --save-dir " + (t.path() / "save").string();
  // The file in the default place, and the same file named.
  for (const std::string& how :
       {"XDG_CONFIG_HOME=" + (t.path() / "cfg").string() + " ",
        std::string("--config ") + (config / "orbitkick.ini").string() + " "}) {
    // `rfind` with position 0 can match only at the start, so this is a prefix test. It decides
    // whether `how` is passed as an environment setting or as an argument.
    const bool by_env = how.rfind("XDG", 0) == 0;
    RunResult r = run((by_env ? "" : how) + "--headless --frames 2" + save, t, by_env ? how : "");
    EXPECT_EQ(r.code, 0) << r.err;
    // Compared whole rather than searched: both ways of finding the file must give this same text,
    // and a second line of output would fail.
    EXPECT_EQ(r.err, "orbitkick: warning: settings file " + (config / "orbitkick.ini").string() +
                         ": a NUL byte on line 2, not a text file; using the defaults\n");
  }
}

// One line per frame on the game's clock: 16, 17, 17 ms, a scripted stall in
// its frame, then the frames the watchdog runs undrawn to catch up.
TEST(Cli, FrameLogHasEveryFrameAsTheWatchdogSeesIt) {
  test::TempDir t;
  // The stall comes late enough to leave 199 ordinary frames before it and 100 after it, in which
  // the catching up can be seen.
  write(t.path() / "stall.txt", "200 stall 400\n");
  const auto log = t.path() / "frames.csv";
  RunResult r = run("--headless --seed 3 --set tuto=13 --room rm_ingame --frames 300 --save-dir " +
                        (t.path() / "save").string() + " --script " +
                        (t.path() / "stall.txt").string() + " --frame-log " + log.string(),
                    t);
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream in(slurp(log));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "frame,frame_ms,logic_ms,draw_ms,drawn,skipped");
  long long n = 0, prev_skipped = 0, undrawn_after_stall = 0;
  while (std::getline(in, line)) {
    long long frame = 0, skipped = 0;
    double frame_ms = 0, logic_ms = 0, draw_ms = 0;
    int drawn = 0;
    // Six conversions mean that every column was present and numeric; otherwise the zeros set
    // above could pass for real values.
    ASSERT_EQ(std::sscanf(line.c_str(), "%lld,%lf,%lf,%lf,%d,%lld", &frame, &frame_ms, &logic_ms,
                          &draw_ms, &drawn, &skipped),
              6)
        << line;
    // Counts the rows as it compares, so frame numbers must run 1, 2, 3 without a gap or a repeat,
    // and `n` ends as the number of rows.
    EXPECT_EQ(frame, ++n);
    EXPECT_GE(logic_ms, 0);
    if (frame == 200) {
      EXPECT_GE(frame_ms, 400) << line;
    }
    // Frame 200 is exempt from the 16 or 17 ms rule because its own time contains the 400 ms
    // stall.
    if (drawn == 1) {
      EXPECT_TRUE(frame_ms == 16 || frame_ms == 17 || frame == 200) << line;
    } else {
      EXPECT_EQ(draw_ms, 0) << line;
      // The comparison adds 1 or 0, so only undrawn frames after the stall are counted.
      undrawn_after_stall += frame > 200;
    }
    // The count of skipped frames grows by one with each undrawn frame.
    EXPECT_EQ(skipped, prev_skipped + (drawn ? 0 : 1)) << line;
    prev_skipped = skipped;
  }
  EXPECT_EQ(n, 300);
  // Without this the test would also pass if no frame were ever skipped, since the checks on
  // undrawn rows would never run.
  EXPECT_GT(undrawn_after_stall, 0);
}

TEST(Cli, UnreadableSaveDirectoryIsAClearError) {
  // Permission bits do not stop root, so the directory would open and the expected error would not
  // appear.
  if (geteuid() == 0) GTEST_SKIP() << "root can read any directory";
  test::TempDir t;
  auto locked = t.path() / "locked";
  std::filesystem::create_directory(locked);
  // The directory exists but has no permission bits left, which separates this case from a path
  // that is missing or is a plain file.
  chmod(locked.c_str(), 0);
  RunResult r = run("--headless --frames 1 --save-dir " + locked.string(), t);
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("save directory"), std::string::npos) << r.err;
}

TEST(Cli, ARecordedSessionReplaysToTheSameState) {
  test::TempDir t;
  write(t.path() / "play.txt",
        "# a short session\n"
        "3 key_down D\n10 touch_down 0 400 300\n12 touch_move 0 420 310\n"
        "14 touch_up 0 420 310\n20 key_up D\n25 wheel_up\n30 network off\n");
  // 320 frames carry the run past the checksum at frame 300 (five seconds at 60 frames a second);
  // a run shorter than that would record none to compare.
  RunResult a =
      run("--headless --seed 7 --frames 320 --save-dir " + (t.path() / "s1").string() +
              " --script " + (t.path() / "play.txt").string() + " --record " +
              (t.path() / "rec.txt").string() + " --dump-state " + (t.path() / "a.json").string(),
          t);
  ASSERT_EQ(a.code, 0) << a.err;
  // No `--seed` is given here: the recording has to supply it. The separate save directory keeps
  // the first run's saved progress from leaking into the replay.
  RunResult b =
      run("--headless --frames 320 --save-dir " + (t.path() / "s2").string() + " --script " +
              (t.path() / "rec.txt").string() + " --dump-state " + (t.path() / "b.json").string(),
          t);
  ASSERT_EQ(b.code, 0) << b.err;
  std::string rec = slurp(t.path() / "rec.txt");
  EXPECT_NE(rec.find("seed=7"), std::string::npos);
  EXPECT_NE(rec.find("14 touch_up 0 420 310"), std::string::npos);
  EXPECT_EQ(load_json(t.path() / "a.json"), load_json(t.path() / "b.json"));
  // The recording carries a state checksum every five seconds; the replay matched it.
  EXPECT_NE(rec.find("# check 300 "), std::string::npos);
  EXPECT_EQ(b.err.find("diverged"), std::string::npos) << b.err;
  // A recording whose checksum does not match says where the replay left it.
  std::string bad = rec;
  // 12 is the length of the searched text, so `at` points to the first character after the frame
  // number and its space.
  auto at = bad.find("# check 300 ") + 12;
  // Replaces everything up to the end of the line, not just the first value, and keeps the newline
  // so the following lines stay intact.
  bad.replace(at, bad.find('\n', at) - at, "12345");
  write(t.path() / "bad.txt", bad);
  RunResult c = run("--headless --frames 320 --save-dir " + (t.path() / "s3").string() +
                        " --script " + (t.path() / "bad.txt").string(),
                    t);
  EXPECT_NE(c.err.find("diverged from the recording at frame 300"), std::string::npos) << c.err;
  EXPECT_NE(c.code, 0);
}

TEST(Cli, RecordingsOfEveryKnownVersionAreReadAndNewerOnesRefused) {
  test::TempDir t;
  // `code` separates two outcomes: 3 for a recording that was played and diverged, 2 for one
  // refused because of its header. The newline that ends the version 1 message matters too, as it
  // proves that no field name follows the frame.
  struct Case {
    const char* text;
    int code;
    const char* says;
  } cases[] = {
      // Version 1 carries checksums without field digests: only the frame is named.
      {"# orbitkick recording 1 seed=3 display=1920x1080\n5 key_down A\n# check 10 12345\n10 "
       "quit\n",
       3, "diverged from the recording at frame 10\n"},
      {"# orbitkick recording 2 seed=3 display=1920x1080\n# fields frame room\n"
       "# check 10 12345 00000000\n10 quit\n",
       3, "diverged from the recording at frame 10, first in "},
      {"# orbitkick recording 3 seed=3 display=1920x1080\n10 quit\n", 2,
       "line 1: recording version 3"},
      {"# orbitkick recording seed=3\n10 quit\n", 2,
       "line 1: a recording header needs its version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write(t.path() / "rec.txt", c.text);
    // No frame limit is passed; the `10 quit` in each text is what gives a played recording its
    // end.
    RunResult r = run("--headless --save-dir " + (t.path() / "save").string() + " --script " +
                          (t.path() / "rec.txt").string(),
                      t);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(Cli, MissingOrCorruptArtIsReportedOnceAndTheGameRunsOn) {
  test::TempDir t;
  namespace fs = std::filesystem;
  fs::path art = t.path() / "art";
  // Works on a copy because the next lines damage and delete files, which must not touch the real
  // assets.
  fs::copy(OK_ASSET_DIR, art, fs::copy_options::recursive);
  // Two different faults follow: this picture exists but cannot be decoded, while the ball's
  // picture is missing altogether.
  write(art / "img" / "spr_player.png", "not a picture");
  fs::remove(art / "img" / "spr_ball.png");
  fs::remove(art / "snd" / "snd_shot.wav");
  write(t.path() / "shots.txt", "100 screenshot " + (t.path() / "a.png").string() + "\n" +
                                    "400 key_down F\n430 key_up F\n500 screenshot " +
                                    (t.path() / "b.png").string() + "\n");
  RunResult r =
      run("--headless --frames 600 --room rm_ingame --save-dir " + (t.path() / "save").string() +
              " --script " + (t.path() / "shots.txt").string(),
          t, "ORBITKICK_ASSETS=" + art.string());
  ASSERT_EQ(r.code, 0) << r.err;
  for (const char* name : {"spr_player", "spr_ball"}) {
    std::size_t first = r.err.find(name);
    ASSERT_NE(first, std::string::npos) << r.err;
    // Searches on from just past the first hit, so a second mention anywhere in stderr fails, even
    // though the game runs for 600 frames.
    EXPECT_EQ(r.err.find(name, first + 1), std::string::npos) << "reported twice: " << r.err;
  }
  // This shot is due at frame 500, so its presence shows the game still served the script long
  // after the art failed to load.
  EXPECT_TRUE(fs::exists(t.path() / "b.png"));
}

// A window with no usable sound: one line says so and the game plays on,
// with nothing the sound libraries print themselves.
TEST(Cli, AMachineWithoutSoundPlaysSilentlyWithOneLine) {
  std::vector<std::string> drivers = {"no_such_driver"};
  // On a machine with sound devices this driver might open and the silent path would not be taken,
  // so it is tried only where /dev/snd is absent.
  if (!std::filesystem::exists("/dev/snd")) drivers.push_back("alsa");
  for (const std::string& d : drivers) {
    SCOPED_TRACE(d);
    test::TempDir t;
    // Runs without `--headless`, unlike the other tests here. The temporary XDG_CONFIG_HOME keeps
    // the user's own settings out of the run.
    const RunResult r = run("--frames 30 --save-dir " + (t.path() / "save").string(), t,
                            "XDG_CONFIG_HOME=" + t.path().string() + " SDL_AUDIODRIVER=" + d);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("running silent"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// The tour of the career screens, in both languages: every screen it visits
// is drawn with the real art, and the player ends in the lobby again.
TEST(Cli, TheScreensTourVisitsEveryScreenInBothLanguages) {
  namespace fs = std::filesystem;
  const fs::path tour = OK_SOURCE_DIR "/tests/scripts/screens_tour.txt";
  const std::string text = slurp(tour);
  std::vector<std::string> shots;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream w(line);
    std::string frame, cmd, file;
    // Takes the file names from the script itself, so a new screenshot line is checked without a
    // change here. Lines with fewer than three words or another command are passed over.
    if (w >> frame >> cmd >> file && cmd == "screenshot") shots.push_back(file);
  }
  // Guards against an unreadable or emptied script, with which the loops over the shots would
  // check nothing.
  ASSERT_GE(shots.size(), 10u);
  for (const char* lang : {"C", "ko_KR.UTF-8"}) {
    SCOPED_TRACE(lang);
    test::TempDir t;
    // The shots land in the folder the game runs in.
    const std::string cmd = "cd '" + t.path().string() +
                            "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LANG=" + lang +
                            " XDG_CONFIG_HOME=. " + kBin +
                            " --headless --seed 7 --save-dir save --script '" + tour.string() +
                            "' >/dev/null 2>err.txt";
    const int st = std::system(cmd.c_str());
    const std::string err = slurp(t.path() / "err.txt");
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << err;
    EXPECT_EQ(err.find("stand-in"), std::string::npos) << err;
    std::vector<std::string> seen;
    for (const std::string& shot : shots) {
      ASSERT_TRUE(fs::exists(t.path() / shot)) << shot;
      // Keeps the raw file bytes, which are compared between neighbours only; a screen visited
      // again later may look the same as before.
      seen.push_back(slurp(t.path() / shot));
    }
    // Each shot shows something the one before did not: the tour moved on.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]) << shots[i];
    // The command asks for no dump, so this file has to come from the script itself.
    const auto end = load_json(t.path() / "tour_state.json");
    EXPECT_EQ(end["room"], "rm_lobby");
    EXPECT_EQ(end["state"]["nick"], "Nova7");
  }
}

TEST(Cli, SetAppliesToTheRecordAfterLoading) {
  test::TempDir t;
  auto dump = t.path() / "s.json";
  // Covers both forms of `--set`, a plain field and one element of a nested array. The room is
  // named because `--set` is refused without one.
  RunResult r =
      run("--headless --frames 2 --room rm_init --set money=1234 --set lvlck[1][3]=2 "
          "--save-dir " +
              (t.path() / "save").string() + " --dump-state " + dump.string(),
          t);
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = load_json(dump);
  EXPECT_EQ(j["state"]["money"], 1234);
  EXPECT_EQ(j["state"]["lvlck"][1][3], 2);
}

}  // namespace
}  // namespace ok
