// Ending a run from outside: SIGTERM and SIGINT end a headless run within a
// second with the save files intact, and --frames refuses what it cannot mean.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/file_text.h"
#include "support/temp_dir.h"

extern char** environ;

namespace ok {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
const std::string kBin = OK_BINARY_DIR "/orbitkick";

using test::slurp;

struct Exit {
  int code = -1;
  std::string err;
};

Exit run(const std::string& args, const test::TempDir& t) {
  const fs::path err = t.path() / "stderr.txt";
  const std::string cmd = "cd '" + t.path().string() +
                          "' && LANG=C SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + kBin +
                          "' " + args + " >/dev/null 2>'" + err.string() + "'";
  const int st = std::system(cmd.c_str());
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, slurp(err)};
}

// Starts the game in the background; its pid, or -1.
pid_t spawn(const std::vector<std::string>& args, const fs::path& dir) {
  std::vector<std::string> all = {kBin};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, (dir / "stderr.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, kBin.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

// Waits for the child up to `limit`; its exit code, or -1 (killed and reaped) when it went on.
int wait_for(pid_t pid, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  int st = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : -2;
    std::this_thread::sleep_for(5ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &st, 0);
  return -1;
}

TEST(Stop, ASignalEndsAHeadlessRunWithinASecondAndTheProfileStaysIntact) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("LANG", "C", 1);
  // A coupon server that takes the request and never answers: a headless
  // run waits for the reply, up to ten seconds, unless told to end. The
  // request goes out in frame 30, after the dump that says the run is up.
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(silent, 4), 0);
  ::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
  test::TempDir cfg;
  std::ofstream(cfg.path() / "silent.ini")
      << "[servers]\ncoupon=http://127.0.0.1:" << ntohs(addr.sin_port) << "\n";
  struct Case {
    const char* name;
    int sig;
    std::vector<std::string> args;
    std::string before;  // script lines before the run says it is up
  } cases[] = {
      {"SIGTERM in a match", SIGTERM, {"--room", "rm_ingame"}, ""},
      {"SIGINT in a match", SIGINT, {"--room", "rm_ingame"}, ""},
      {"SIGTERM in the lobby", SIGTERM, {"--room", "rm_lobby"}, ""},
      {"SIGTERM waiting for a reply",
       SIGTERM,
       {"--room", "rm_money", "--config", (cfg.path() / "silent.ini").string()},
       "20 touch_down 0 400 213\n22 touch_up 0 400 213\n30 answer_text golden250000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir t;
    // A profile made by an earlier run: the nickname asked for and answered.
    std::ofstream(t.path() / "nick.txt") << "250 answer_text Nova7\n260 quit\n";
    ASSERT_EQ(run("--headless --save-dir save --script nick.txt", t).code, 0);
    const std::string profile = slurp(t.path() / "save" / "player.dat");
    ASSERT_FALSE(profile.empty());

    // Runs on with no end until told; the dump at frame 30 says it is running.
    std::ofstream(t.path() / "wait.txt")
        << c.before << "30 dump " << (t.path() / "up.json").string() << "\n";
    std::vector<std::string> args = {"--headless",
                                     "--save-dir",
                                     (t.path() / "save").string(),
                                     "--script",
                                     (t.path() / "wait.txt").string(),
                                     "--record",
                                     (t.path() / "rec.txt").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const pid_t pid = spawn(args, t.path());
    ASSERT_GT(pid, 0);
    const auto up_until = std::chrono::steady_clock::now() + 20s;
    while (!fs::exists(t.path() / "up.json") && std::chrono::steady_clock::now() < up_until)
      std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(fs::exists(t.path() / "up.json"));
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(kill(pid, c.sig), 0);
    EXPECT_EQ(wait_for(pid, 1000ms), 128 + c.sig) << slurp(t.path() / "stderr.txt");

    EXPECT_EQ(slurp(t.path() / "save" / "player.dat"), profile);
    // The recording ends where the run did and replays on its own.
    const std::string rec = slurp(t.path() / "rec.txt");
    const auto quit = rec.rfind(" quit\n");
    ASSERT_NE(quit, std::string::npos);
    EXPECT_NE(rec.find("\n# check ", quit), std::string::npos);
    // The next run finds the profile as it was.
    const Exit next =
        run("--headless --save-dir save --room rm_lobby --frames 3 --dump-state next.json", t);
    ASSERT_EQ(next.code, 0) << next.err;
    EXPECT_EQ(nlohmann::json::parse(slurp(t.path() / "next.json"))["state"]["nick"], "Nova7");
  }
  ::close(silent);
}

TEST(Stop, FramesRefusesWhatItCannotMeanInOneShortLine) {
  test::TempDir t;
  std::ofstream(t.path() / "quit.txt") << "5 quit\n";
  struct Case {
    const char* frames;
    int ended_at;  // 0: refused
  } cases[] = {
      {"-5", 0},
      {"99999999999999999999", 0},
      {"9223372036854775808", 0},
      {"1000000001", 0},
      {"1e3", 0},
      {"12x", 0},
      {"+4", 0},
      {"3", 3},
      {"0", 5},  // no end of its own: the script's quit
      {"1000000000", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    fs::remove(t.path() / "end.json");
    const Exit r = run(std::string("--headless --save-dir save --script quit.txt --frames ") +
                           c.frames + " --dump-state end.json",
                       t);
    if (c.ended_at == 0) {
      EXPECT_EQ(r.code, 2);
      EXPECT_NE(r.err.find("--frames"), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_LT(r.err.size(), 80u) << r.err;
      EXPECT_FALSE(fs::exists(t.path() / "end.json"));
    } else {
      ASSERT_EQ(r.code, 0) << r.err;
      EXPECT_EQ(nlohmann::json::parse(slurp(t.path() / "end.json"))["frame"], c.ended_at);
    }
  }
}

}  // namespace
}  // namespace ok
