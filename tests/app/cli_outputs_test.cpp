// What the command line writes outside the save directory, and the values it
// lets into the game state: files that are not regular are written, never
// replaced; recordings are private; --set refuses what a save would spoil.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "support/game_process.h"
#include "support/temp_dir.h"

namespace ok {
namespace {

namespace fs = std::filesystem;

void write_text(const fs::path& p, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the text is on disk before a game
  // process is started.
  std::ofstream(p) << text;
}

mode_t mode_of(const fs::path& p) {
  // stat() follows links and a missing path gives 0, which fails the file type checks instead of
  // passing by chance.
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode : 0;
}

/// Drains a FIFO while the game writes to it, however often it opens it.
class FifoReader {
 public:
  explicit FifoReader(const fs::path& p) {
    // Without O_NONBLOCK the open would wait for a writer, and the game is started only after this
    // constructor returns. Holding the read end open also lets the game open the pipe for writing
    // without blocking.
    fd_ = ::open(p.c_str(), O_RDONLY | O_NONBLOCK);
    thread_ = std::thread([this] {
      char buf[65536];
      while (true) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
          bytes_ += static_cast<std::size_t>(n);
          continue;
        }
        // A read that brings nothing is not the end: it gives 0 while no writer has the pipe open
        // and -1 while one has it open but idle. The flag is looked at only after such a read, so
        // bytes still in the pipe are drained before the thread ends.
        if (stop_) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  // Joins the thread on an early exit too, since destroying a joinable std::thread ends the
  // program.
  ~FifoReader() { finish(); }
  /// Bytes read once the writer is done.
  std::size_t finish() {
    // A second call, such as the destructor's after an explicit finish(), finds nothing to join
    // and just returns the count.
    if (thread_.joinable()) {
      stop_ = true;
      thread_.join();
      ::close(fd_);
    }
    return bytes_;
  }

 private:
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  // Needs no atomic: only the thread writes it, and finish() reads it after the join.
  std::size_t bytes_ = 0;
  std::thread thread_;
};

TEST(CliOutputs, TargetsThatAreNotRegularFilesAreWrittenNotReplaced) {
  test::TempDir t;
  const auto save = (t.path() / "save").string();
  struct Case {
    const char* what;
    std::string fifo;
    std::vector<std::string> args;  // the target goes where "@" is
    std::string script;             // "@" too
  };
  // The four ways to name an output: two by option and two by script command. The record case
  // passes its target as an option, so its script has no "@" and is used unchanged.
  const Case cases[] = {
      {"--dump-state", "dump.fifo", {"--dump-state", "@"}, ""},
      {"dump", "sdump.fifo", {}, "3 dump @\n"},
      {"screenshot", "shot.fifo", {}, "3 screenshot @\n"},
      {"--record", "rec.fifo", {"--record", "@"}, "2 key_down D\n"},
  };
  for (const Case& c : cases) {
    const fs::path target = t.path() / c.fifo;
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    FifoReader reader(target);
    std::vector<std::string> args{"--headless", "--save-dir", save, "--frames", "5"};
    for (std::string a : c.args) args.push_back(a == "@" ? target.string() : a);
    if (!c.script.empty()) {
      std::string text = c.script;
      if (const auto at = text.find('@'); at != std::string::npos)
        text.replace(at, 1, target.string());
      write_text(t.path() / "s.txt", text);
      args.insert(args.end(), {"--script", (t.path() / "s.txt").string()});
    }
    const test::GameRun r = test::run_game(args, t.path());
    EXPECT_EQ(r.code, 0) << c.what << ": " << r.err;
    // Writing a temporary file and renaming it over the target would leave a regular file here.
    EXPECT_TRUE(S_ISFIFO(mode_of(target))) << c.what << " replaced the pipe";
    EXPECT_GT(reader.finish(), 0u) << c.what << " wrote nothing into the pipe";
  }
  // A device, as the null device is (our own node, so a fault cannot
  // replace the machine's).
  if (geteuid() == 0) {
    const fs::path dev = t.path() / "null";
    // Creating a device node needs root, hence the check above. Major 1, minor 3 is the null
    // device on Linux.
    ASSERT_EQ(::mknod(dev.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    const test::GameRun r = test::run_game(
        {"--headless", "--save-dir", save, "--frames", "3", "--dump-state", dev.string()},
        t.path());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(S_ISCHR(mode_of(dev)));
  }
  // A regular file is still replaced whole.
  const fs::path plain = t.path() / "dump.json";
  write_text(plain, "old and much longer than nothing at all, surely");
  ASSERT_EQ(test::run_game(
                {"--headless", "--save-dir", save, "--frames", "3", "--dump-state", plain.string()},
                t.path())
                .code,
            0);
  std::ifstream in(plain);
  // The parse also fails if any of the old text were left behind the new dump.
  EXPECT_EQ(nlohmann::json::parse(in)["frame"], 3);
  // A link to a regular file stays a link; its target gets the dump.
  const fs::path link = t.path() / "latest.json";
  fs::create_symlink(plain, link);
  // Four frames instead of three, so the dump read below cannot be mistaken for the one already in
  // the file.
  ASSERT_EQ(test::run_game(
                {"--headless", "--save-dir", save, "--frames", "4", "--dump-state", link.string()},
                t.path())
                .code,
            0);
  EXPECT_TRUE(fs::is_symlink(link));
  // Read through the target's own path, to show that the dump went through the link.
  std::ifstream again(plain);
  EXPECT_EQ(nlohmann::json::parse(again)["frame"], 4);
}

TEST(CliOutputs, RecordingsAreReadableByThePlayerOnly) {
  test::TempDir t;
  const auto save = (t.path() / "save").string();
  const fs::path fresh = t.path() / "fresh.rec";
  const fs::path older = t.path() / "older.rec";
  // The older file covers the case where creating with a private mode is not enough, because an
  // existing file keeps the mode it had.
  write_text(older, "an older recording, left world-readable\n");
  ::chmod(older.c_str(), 0644);
  for (const fs::path& rec : {fresh, older}) {
    const test::GameRun r = test::run_game(
        {"--headless", "--save-dir", save, "--frames", "3", "--record", rec.string()}, t.path());
    ASSERT_EQ(r.code, 0) << r.err;
    // The mask drops the file type bits and leaves only the permissions, which must be read and
    // write for the owner.
    EXPECT_EQ(mode_of(rec) & 0777, 0600u) << rec;
    std::ifstream in(rec);
    std::string first;
    std::getline(in, first);
    EXPECT_NE(first.find("seed"), std::string::npos) << first;
  }
}

TEST(CliOutputs, SetRefusesValuesOutsideTheFieldsRange) {
  test::TempDir t;
  const auto save = (t.path() / "save").string();
  struct Case {
    std::string set;
    bool accepted;
  };
  // Many values sit right at a limit: 4294967295 is the largest 32-bit number and is taken, one
  // more is refused; 65536 and 256 are one too many for two bytes and one byte, and tuto=14 is one
  // past the finished tutorial.
  const Case cases[] = {
      {"nick=ABCDEFGHIJ", false}, {"nick=", false},           {"nick=a-b", false},
      {"nick=Ace7", true},        {"money=4294967295", true}, {"money=4294967296", false},
      {"money=-1", false},        {"smoney=65536", false},    {"tuto=14", false},
      {"wstreak=256", false},     {"meplanet=15", false},     {"lvlck[1][3]=0", false},
      {"lvlck[1][3]=4", true},    {"stat[0][0]=11", false},   {"inv[2]=2", false},
      {"language=eng", false},    {"aa=0.3", false},          {"aa=0.5", true},
      {"cmspd=41", false},        {"mode=1", false},          {"mode=2", true},
      {"selinv=-1", true},        {"lastaccess=-3", false},   {"state=2", false},
  };
  for (const Case& c : cases) {
    const auto dump = t.path() / "d.json";
    // The dump of an earlier accepted case would otherwise make the check for a missing file fail.
    fs::remove(dump);
    const test::GameRun r =
        test::run_game({"--headless", "--save-dir", save, "--frames", "2", "--room", "rm_lobby",
                        "--set", c.set, "--dump-state", dump.string()},
                       t.path());
    // The message names the field without its indices: "lvlck[1][3]=0" is cut at the first bracket
    // to "lvlck".
    const std::string field = c.set.substr(0, c.set.find_first_of("[="));
    if (c.accepted) {
      EXPECT_EQ(r.code, 0) << c.set << ": " << r.err;
      continue;
    }
    EXPECT_NE(r.code, 0) << c.set;
    // One line naming the field, and nothing started or saved.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // For tuto=14 the line has to contain "--set tuto=14: tuto must be".
    EXPECT_NE(r.err.find("--set " + c.set + ": " + field + " must be"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dump)) << c.set;
  }
}

}  // namespace
}  // namespace ok
