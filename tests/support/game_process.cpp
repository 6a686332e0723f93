/*
 * Runs the game as a child process through posix_spawn and follows it by its pid. A positive pid_
 * means a child that has not been reaped yet; wait, wait_for and kill all set it back to -1 once
 * they have collected the child, which makes later calls and the destructor harmless. The error
 * text goes through a file, so it can be read while the child runs and after it has ended.
 */
#include "support/game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace ok::test {
namespace {

// Follows the shell's convention: a child ended by SIGKILL (9) gives 137.
int exit_code(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace

std::filesystem::path GameProcess::binary() {
  return std::filesystem::path(OK_BINARY_DIR) / "orbitkick";
}

GameProcess::~GameProcess() {
  kill();
}

bool GameProcess::start(const std::vector<std::string>& args, const std::filesystem::path& err_file,
                        const std::filesystem::path& work_dir,
                        const std::vector<std::string>& env) {
  std::vector<std::string> all{binary().string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  env_text.insert(env_text.end(), env.begin(), env.end());
  for (char** e = environ; *e; ++e) {
    const std::string_view v = *e;
    bool replaced = false;
    // Names are compared up to and including the equals sign, so an inherited SDL_VIDEODRIVER=x11
    // gives way to the dummy driver, while a variable whose name is only a prefix of it is kept.
    for (const std::string& mine : env_text)
      replaced |=
          v.substr(0, v.find('=') + 1) == std::string_view(mine).substr(0, mine.find('=') + 1);
    if (!replaced) env_text.emplace_back(v);
  }
  // Pointers are taken only now that env_text has stopped growing; an earlier push could have
  // moved the strings.
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the order they are added, so a relative err_file is resolved inside
  // work_dir.
  if (!work_dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, work_dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  pid_ = pid;
  err_file_ = err_file;
  return pid_ > 0;
}

int GameProcess::wait() {
  // Without this guard waitpid would get -1, which means any child of the test process.
  if (pid_ <= 0) return -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return exit_code(status);
}

int GameProcess::wait_for(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return exit_code(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Also reached at once with a zero limit, since the loop is then never entered.
  kill();
  return -1;
}

void GameProcess::signal(int sig) const {
  // A pid of -1 would send the signal to every process the test may signal.
  if (pid_ > 0) ::kill(pid_, sig);
}

void GameProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  wait();
}

std::string GameProcess::err_text() const {
  std::ifstream in(err_file_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

GameRun run_game(const std::vector<std::string>& args, const std::filesystem::path& work_dir) {
  GameProcess p;
  GameRun r;
  if (!p.start(args, work_dir / "game-stderr.txt")) return r;
  r.code = p.wait();
  r.err = p.err_text();
  return r;
}

}  // namespace ok::test
