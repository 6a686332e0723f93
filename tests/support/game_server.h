// The real orbitkick-server for tests: started on a free loopback port with a
// fresh database in its own temporary folder, its admin commands run on that
// database, and stopped (and reaped) when the test is done.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace ok::test {

/// What one admin command left behind.
struct ServerCommand {
  int status = -1;  // exit code, -1 when it did not exit normally
  std::string out;  // its stdout
  std::string err;  // its stderr
  bool ok() const { return status == 0; }
};

class GameServer {
 public:
  /// `stop_grace`: how long stop() lets SIGTERM work before SIGKILL; zero
  /// kills at once (for tests whose database goes with them anyway).
  explicit GameServer(std::chrono::milliseconds stop_grace = std::chrono::seconds(5));
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  static std::filesystem::path binary();
  static bool available();

  /// Starts `orbitkick-server --db DB --port 0 EXTRA...` and waits up to 10 s
  /// for where it listens; false (with error()) when it did not say.
  bool start(const std::vector<std::string>& extra = {});
  bool running() const;
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  const std::string& error() const { return error_; }

  /// The server's own folder (free for config files), database and stderr log.
  const std::filesystem::path& dir() const { return dir_.path(); }
  const std::string& db() const { return db_; }
  const std::string& log_path() const { return log_; }

  /// Runs `orbitkick-server --db DB ARGS...` to its end.
  ServerCommand admin(const std::vector<std::string>& args) const;
  /// A new account's token, or "" when `account add` failed.
  std::string add_account() const;

  /// SIGTERM, SIGKILL after the grace, then reaped; safe to call twice.
  void stop();

 private:
  TempDir dir_;
  std::chrono::milliseconds grace_;
  std::string db_, log_, error_;
  pid_t pid_ = -1;
  int port_ = -1;
};

/// Skips the test when the server binary was not built.
#define OK_NEED_GAME_SERVER()               \
  if (!::ok::test::GameServer::available()) \
  GTEST_SKIP() << "orbitkick-server not built: build the orbitkick-server target first"

}  // namespace ok::test
