// The golden recordings under tests/golden replay through the real binary to
// the state checksums they carry; a recording altered by one event fails and
// names the frame where the replay left it and the first field that differs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/base64.h"
#include "shell/cloud.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace ok {
namespace {

namespace fs = std::filesystem;
const fs::path kGolden = OK_SOURCE_DIR "/tests/golden";
const std::string kBin = OK_BINARY_DIR "/orbitkick";

using test::slurp;

// The extra arguments a recording was made with, from its "# args:" line
// ("{golden}" stands for the folder of the recordings).
std::string recorded_args(const std::string& text) {
  const std::string tag = "\n# args: ";
  auto at = text.find(tag);
  if (at == std::string::npos) return "";
  at += tag.size();
  std::string args = text.substr(at, text.find('\n', at) - at);
  const std::string golden = "{golden}";
  for (auto g = args.find(golden); g != std::string::npos; g = args.find(golden))
    args.replace(g, golden.size(), kGolden.string());
  return args;
}

std::string base64(const std::string& text) {
  return ok::base64::encode(text);
}

struct Replay {
  int code = -1;
  std::string err;
};

Replay replay(const fs::path& rec, const std::string& args, const test::TempDir& t) {
  const fs::path err = t.path() / "stderr.txt";
  fs::remove_all(t.path() / "save");
  const std::string cmd = "cd '" + t.path().string() +
                          "' && LANG=C SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy"
                          " XDG_CONFIG_HOME='" +
                          t.path().string() + "' '" + kBin + "' --headless --save-dir save " +
                          args + " --script '" + rec.string() + "' >/dev/null 2>'" + err.string() +
                          "'";
  const int st = std::system(cmd.c_str());
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, slurp(err)};
}

class Golden : public ::testing::TestWithParam<const char*> {};

TEST_P(Golden, ReplaysToItsRecordedChecksums) {
  const fs::path rec = kGolden / (std::string(GetParam()) + ".rec");
  const std::string text = slurp(rec);
  ASSERT_NE(text.find("# orbitkick recording "), std::string::npos) << rec;
  ASSERT_NE(text.find("# check "), std::string::npos) << "a golden recording proves nothing";
  test::TempDir t;
  const Replay r = replay(rec, recorded_args(text), t);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err.find("diverged"), std::string::npos) << r.err;
}

// The viewer plays each one from its start lines alone (the online ones with
// the settings they were made with, for the server addresses and token) to
// its last frame without leaving it.
TEST_P(Golden, PlaysInTheViewerToItsEndWithoutDiverging) {
  const fs::path rec = kGolden / (std::string(GetParam()) + ".rec");
  const std::string text = slurp(rec);
  std::string config;
  std::istringstream words(recorded_args(text));
  for (std::string w; words >> w;)
    if (w == "--config" && words >> w) config = " --config '" + w + "'";
  long long last = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != '#') last = std::max(last, std::stoll(line));
  ASSERT_GT(last, 0);
  test::TempDir t;
  std::ofstream(t.path() / "keys.txt") << last + 60 << " dump end.json\n";
  const std::string cmd = "cd '" + t.path().string() +
                          "' && LANG=C SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy"
                          " XDG_CONFIG_HOME='" +
                          t.path().string() + "' '" + kBin + "' --headless" + config +
                          " --replay '" + rec.string() + "' --script keys.txt 2>stderr.txt";
  const int st = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << slurp(t.path() / "stderr.txt");
  const auto d = nlohmann::json::parse(slurp(t.path() / "end.json"));
  EXPECT_EQ(d["replay"]["diverged"], false);
  EXPECT_GE(d["replay"]["to"].get<long long>(), last);
}

INSTANTIATE_TEST_SUITE_P(Recordings, Golden,
                         ::testing::Values("tutorial", "career_match", "paused_match",
                                           "watchdog_stall", "coupon", "cloud_upload",
                                           "cloud_download"));

// The online sessions replay with no server anywhere: the replies come from
// the recording, in the frames they came in, to the same end state.
TEST(Golden, OnlineSessionsReplayWithNoServerToTheirEndState) {
  struct Case {
    const char* recording;
    std::function<void(const nlohmann::json&, const fs::path& save)> expect;
  } cases[] = {
      {"coupon",
       [](const nlohmann::json& d, const fs::path& save) {
         EXPECT_EQ(d["state"]["money"], 2500);
         EXPECT_EQ(d["messages"], nlohmann::json::array({"Success: 2500 Meteor got it!"}));
         EXPECT_NE(slurp(save / "m.coupon").find(base64("GOLDEN250000")), std::string::npos);
       }},
      {"cloud_upload",
       [](const nlohmann::json& d, const fs::path&) {
         EXPECT_EQ(d["state"]["nick"], "Nova7");
         EXPECT_EQ(d["messages"].back(), std::string(kCloudTexts.uploaded.en));
       }},
      {"cloud_download",
       [](const nlohmann::json& d, const fs::path& save) {
         // The other device's profile replaced this one's.
         EXPECT_EQ(d["state"]["nick"], "Nova7");
         const auto& m = d["messages"];
         ASSERT_GE(m.size(), 2u);
         EXPECT_EQ(m[m.size() - 2], "Current Data of Nova7");
         EXPECT_EQ(m.back(), std::string(kCloudApplied));
         EXPECT_TRUE(fs::exists(save / "playerbig.dat"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recording);
    const fs::path rec = kGolden / (std::string(c.recording) + ".rec");
    const std::string text = slurp(rec);
    ASSERT_NE(text.find(" http "), std::string::npos) << "a reply should be in the recording";
    test::TempDir t;
    const Replay r = replay(rec, recorded_args(text) + " --dump-state end.json", t);
    ASSERT_EQ(r.code, 0) << r.err;
    c.expect(nlohmann::json::parse(slurp(t.path() / "end.json")), t.path() / "save");
  }
}

TEST(Golden, OneAlteredEventFailsAndNamesTheFrameAndTheField) {
  struct Case {
    const char* recording;
    std::vector<std::pair<std::string, std::string>> edits;
    const char* says;
  } cases[] = {
      // Continuing a little later than the player did: the ball goes elsewhere.
      {"paused_match",
       {{"\n700 touch_down", "\n740 touch_down"}, {"\n702 touch_up", "\n742 touch_up"}},
       "diverged from the recording at frame 900, first in bodies.ball"},
      // Another nickname: nothing else differs at the next check.
      {"tutorial",
       {{"\n250 answer_text Nova7", "\n250 answer_text Nova8"}},
       "diverged from the recording at frame 300, first in state.nick\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recording);
    const std::string text = slurp(kGolden / (std::string(c.recording) + ".rec"));
    std::string bad = text;
    for (const auto& [from, to] : c.edits) {
      const auto at = bad.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      bad.replace(at, from.size(), to);
    }
    test::TempDir t;
    const fs::path copy = t.path() / "altered.rec";
    std::ofstream(copy) << bad;
    const Replay r = replay(copy, recorded_args(text), t);
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace ok
