// Test harness: temporary directories, the real server binary as a child process on a free
// loopback port, and one-shot runs of its admin commands.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ok::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

struct CommandResult {
  int exit_code = -1;  ///< -1 when it did not exit normally
  std::string out;
  std::string err;
};

/// Runs orbitkick-server with args to completion.
CommandResult run_server_command(const std::vector<std::string>& args);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);

class ServerProcess {
 public:
  /// Starts orbitkick-server with args plus "--port 0" and waits for its "listening on" line.
  /// Its stderr (the access log) goes to log_path.
  ServerProcess(const std::vector<std::string>& args, std::string log_path);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  const std::string& listening_line() const { return line_; }
  std::string log() const { return read_file(log_path_); }

  /// Sends sig and waits up to timeout_ms; returns the exit code, or -1 (killed, timeout).
  int stop(int sig, int timeout_ms = 10000);

 private:
  pid_t pid_ = -1;
  int port_ = -1;
  std::string line_;
  std::string log_path_;
};

}  // namespace ok::test
