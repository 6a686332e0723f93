// The golden recordings under tests/golden replay through the real binary to
// the state checksums they carry; a recording altered by one event fails and
// names the frame where the replay left it and the first field that differs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace ok {
namespace {

namespace fs = std::filesystem;
const fs::path kGolden = OK_SOURCE_DIR "/tests/golden";
const std::string kBin = OK_BINARY_DIR "/orbitkick";

std::string slurp(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The extra arguments a recording was made with, from its "# args:" line.
std::string recorded_args(const std::string& text) {
  const std::string tag = "\n# args: ";
  auto at = text.find(tag);
  if (at == std::string::npos) return "";
  at += tag.size();
  return text.substr(at, text.find('\n', at) - at);
}

struct Replay {
  int code = -1;
  std::string err;
};

Replay replay(const fs::path& rec, const std::string& args, const test::TempDir& t) {
  const fs::path err = t.path() / "stderr.txt";
  fs::remove_all(t.path() / "save");
  const std::string cmd = "cd '" + t.path().string() +
                          "' && LANG=C SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + kBin +
                          "' --headless --save-dir save " + args + " --script '" + rec.string() +
                          "' >/dev/null 2>'" + err.string() + "'";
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

INSTANTIATE_TEST_SUITE_P(Recordings, Golden,
                         ::testing::Values("tutorial", "career_match", "paused_match",
                                           "watchdog_stall"));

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
