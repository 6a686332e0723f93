// The real game binary run by a test: started with arguments (headless SDL
// drivers), in a folder of its choosing if need be, its stderr kept in a
// file, waited for (with a time limit if need be), signalled, or killed at
// any moment.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace ok::test {

class GameProcess {
 public:
  GameProcess() = default;
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  static std::filesystem::path binary();

  /// Starts `orbitkick ARGS...` with stderr to `err_file` (stdout dropped),
  /// in `work_dir` when one is given, with `env` ("NAME=VALUE") added.
  bool start(const std::vector<std::string>& args, const std::filesystem::path& err_file,
             const std::filesystem::path& work_dir = {}, const std::vector<std::string>& env = {});
  /// Waits for the end; the exit code, or 128 + the signal that ended it.
  int wait();
  /// Waits at most `limit`: the exit code as wait() gives it, or -1 when the
  /// game was still running (it is then killed).
  int wait_for(std::chrono::milliseconds limit);
  /// Sends a signal (SIGSTOP, SIGCONT, ...) while it runs.
  void signal(int sig) const;
  /// SIGKILL, as a player pulling the plug; reaped.
  void kill();
  bool running() const { return pid_ > 0; }
  /// What it wrote to its error output so far.
  std::string err_text() const;

 private:
  pid_t pid_ = -1;
  std::filesystem::path err_file_;
};

/// Runs the game to its end: exit code and stderr.
struct GameRun {
  int code = -1;
  std::string err;
};
GameRun run_game(const std::vector<std::string>& args, const std::filesystem::path& work_dir);

}  // namespace ok::test
