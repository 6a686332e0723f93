// The real orbitkick-server for the cloud tests: started on a free loopback
// port with a fresh database in its own temporary folder, with accounts made
// by its admin command. Header-only, shared by the platform and shell tests.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace ok::test {

inline std::filesystem::path cloud_server_binary() {
  return std::filesystem::path(OK_BINARY_DIR) / "server" / "orbitkick-server";
}

/// Runs the binary to its end; its stdout, or "" when it failed.
inline std::string run_cloud_server_command(const std::vector<std::string>& args) {
  int out[2];
  if (::pipe(out) != 0) return "";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    ::close(out[0]);
    std::vector<std::string> all{cloud_server_binary().string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buf[512];
  ssize_t n;
  while ((n = ::read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) && WEXITSTATUS(st) == 0 ? text : std::string();
}

class CloudServer {
 public:
  CloudServer() : db_((dir_.path() / "server.db").string()) {}
  ~CloudServer() { stop(); }
  CloudServer(const CloudServer&) = delete;
  CloudServer& operator=(const CloudServer&) = delete;

  static bool available() { return std::filesystem::exists(cloud_server_binary()); }

  /// Starts the server; false when it did not say where it listens.
  bool start() {
    int out[2];
    if (::pipe(out) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);  // the access log
      ::close(out[0]);
      std::string bin = cloud_server_binary().string(), db = db_;
      std::array<std::string, 5> a{"--db", db, "--port", "0", "--listen"};
      std::string listen = "127.0.0.1";
      char* argv[] = {bin.data(),  a[0].data(), a[1].data(),   a[2].data(),
                      a[3].data(), a[4].data(), listen.data(), nullptr};
      ::execv(argv[0], argv);
      ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c;
    while (line.find('\n') == std::string::npos && ::read(out[0], &c, 1) == 1) line += c;
    out_ = out[0];
    const auto colon = line.rfind(':');
    if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) return false;
    port_ = std::stoi(line.substr(colon + 1));
    return port_ > 0;
  }

  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int st = 0;
      ::waitpid(pid_, &st, 0);
      pid_ = -1;
    }
    if (out_ >= 0) ::close(out_);
    out_ = -1;
  }

  /// A new account's token.
  std::string add_account() {
    std::string t = run_cloud_server_command({"--db", db_, "account", "add"});
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t;
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

 private:
  TempDir dir_;
  std::string db_;
  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
};

/// Skips the test when the server binary was not built (build orbitkick-server).
#define OK_NEED_CLOUD_SERVER()               \
  if (!::ok::test::CloudServer::available()) \
  GTEST_SKIP() << "orbitkick-server not built: build the orbitkick-server target first"

}  // namespace ok::test
