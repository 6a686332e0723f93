// Test harness: temporary directories, the real server binary as a child process on a free
// loopback port, and one-shot runs of its admin commands.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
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

/// A loopback TCP connection from a chosen source address (any of 127.0.0.0/8), for requests
/// that no well-behaved client would send. -1 when it cannot connect.
int connect_from(int port, const std::string& source = "127.0.0.1");
/// Sends all of bytes; false when the peer is gone.
bool send_all(int fd, std::string_view bytes);
/// What the peer sends until it closes or timeout_ms pass without a byte.
std::string read_reply(int fd, int timeout_ms);
/// The status of the first reply line ("HTTP/1.1 408 ..." gives 408), 0 for none.
int status_of(const std::string& reply);
/// The body of a whole reply (after the blank line).
std::string body_of(const std::string& reply);
/// One request on a fresh connection from source; the whole reply.
std::string raw_request(int port, std::string_view bytes, const std::string& source = "127.0.0.1",
                        int timeout_ms = 5000);

/// Resident memory of a process in bytes, 0 when unknown.
std::size_t resident_bytes(pid_t pid);
/// A port that was free a moment ago on 127.0.0.1.
int free_port();
/// Raises this process's descriptor limit to at least n (up to the hard limit); false when the
/// system does not allow n.
bool raise_descriptor_limit(std::size_t n);

/// Rows of a fixed query (no outside values) on a SQLite file or a postgresql:// database,
/// each column as text ("" for NULL).
std::vector<std::vector<std::string>> sql_rows(const std::string& db, const std::string& query);

class ServerProcess {
 public:
  /// Starts orbitkick-server with args plus "--port 0" (unless args name a port) and waits for
  /// its "listening on" line.
  /// Its stderr (the access log) goes to log_path.
  ServerProcess(const std::vector<std::string>& args, std::string log_path);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool started() const { return port_ > 0; }
  pid_t pid() const { return pid_; }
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
