// The real game binary run by a test: started with arguments (headless SDL
// drivers), its stderr kept in a file, waited for or killed at any moment.
#pragma once

#include <sys/types.h>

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

  /// Starts `orbitkick ARGS...` with stderr to `err_file` (stdout dropped).
  bool start(const std::vector<std::string>& args, const std::filesystem::path& err_file);
  /// Waits for the end; the exit code, or 128 + the signal that ended it.
  int wait();
  /// SIGKILL, as a player pulling the plug; reaped.
  void kill();
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

/// Runs the game to its end: exit code and stderr.
struct GameRun {
  int code = -1;
  std::string err;
};
GameRun run_game(const std::vector<std::string>& args, const std::filesystem::path& work_dir);

}  // namespace ok::test
