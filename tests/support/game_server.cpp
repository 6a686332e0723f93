/*
 * Runs the server binary as a child process and learns its port from the first line it prints.
 * Starting goes through a pipe that is read until that line, the end of output or a deadline;
 * admin commands are separate short runs of the same binary on the same database file. A positive
 * pid_ means the server child is still to be reaped, which stop does, and both start and the
 * destructor go through stop.
 */
#include "support/game_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/file_text.h"

extern char** environ;

namespace ok::test {
namespace {

/// The binary with `args`; stdout goes to `out_fd`, stderr to `err_path`. -1 when it cannot run.
pid_t spawn(const std::vector<std::string>& args, int out_fd, const std::string& err_path) {
  const std::string bin = GameServer::binary().string();
  std::vector<std::string> all{bin};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The pipe ends are close-on-exec, but the copy made on descriptor 1 is not, so stdout is the
  // only pipe end the child keeps.
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

// The folder member is declared before the paths, so it exists by the time they are built from it.
GameServer::GameServer(std::chrono::milliseconds stop_grace)
    : grace_(stop_grace),
      db_((dir_.path() / "server.db").string()),
      log_((dir_.path() / "server.log").string()) {}

GameServer::~GameServer() {
  stop();
}

std::filesystem::path GameServer::binary() {
#ifdef OK_SERVER_BIN
  return OK_SERVER_BIN;
#else
  return std::filesystem::path(OK_BINARY_DIR) / "server" / "orbitkick-server";
#endif
}

bool GameServer::available() {
  return std::filesystem::exists(binary());
}

bool GameServer::start(const std::vector<std::string>& extra) {
  // Ends an earlier run first, so its pid is not overwritten. The database path stays the same, so
  // a restart sees the data of the run before.
  stop();
  error_.clear();
  port_ = -1;
  if (!available()) {
    error_ = "server binary missing (build orbitkick-server): " + binary().string();
    return false;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error_ = "no pipe for the server's output";
    return false;
  }
  std::vector<std::string> args{"--db", db_, "--port", "0"};
  args.insert(args.end(), extra.begin(), extra.end());
  pid_ = spawn(args, fds[1], log_);
  // The parent must drop its write end, or read would never report the end of output when the
  // child dies early.
  close(fds[1]);
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (pid_ > 0 && got.find('\n') == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    // Waits in slices of 100 ms so that the deadline is checked again even when the server stays
    // silent.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  // Nothing else comes on stdout once it listens.
  close(fds[0]);
  const std::string prefix = "listening on 127.0.0.1:";
  if (got.rfind(prefix, 0) == 0) port_ = std::atoi(got.c_str() + prefix.size());
  if (port_ <= 0) {
    port_ = -1;
    // The message is put together before stop, which resets pid_ and would make every failure read
    // as a binary that cannot run.
    error_ =
        pid_ > 0 ? "server did not start: " + got + slurp(log_) : "cannot run " + binary().string();
    stop();
    return false;
  }
  return true;
}

bool GameServer::running() const {
  if (pid_ <= 0 || port_ <= 0) return false;
  // Looks without reaping, so stop() still owns the child.
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  // With WNOHANG, waitid also succeeds when the child has not ended, and then si_pid stays zero.
  return info.si_pid == 0;
}

ServerCommand GameServer::admin(const std::vector<std::string>& args) const {
  ServerCommand r;
  const std::string err = (dir_.path() / "admin.err").string();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return r;
  std::vector<std::string> all{"--db", db_};
  all.insert(all.end(), args.begin(), args.end());
  const pid_t pid = spawn(all, fds[1], err);
  close(fds[1]);
  char buf[512];
  ssize_t n;
  // Output is drained to its end before waitpid; waiting first could hang, with the child blocked
  // on a full pipe. If the spawn failed, no write end is left open, so the loop ends at once and
  // status stays -1.
  while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) r.out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    r.status = WEXITSTATUS(status);
  r.err = pid > 0 ? slurp(err) : "cannot run " + binary().string();
  return r;
}

std::string GameServer::add_account() const {
  const ServerCommand r = admin({"account", "add"});
  if (!r.ok()) return "";
  // The command's output ends in a line break that must not become part of the token.
  std::string t = r.out;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  return t;
}

void GameServer::stop() {
  if (pid_ <= 0) return;
  if (grace_.count() > 0) {
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace_;
    while (std::chrono::steady_clock::now() < deadline) {
      const pid_t done = waitpid(pid_, nullptr, WNOHANG);
      // An error other than EINTR means there is no such child left to wait for, so the pid is
      // given up just as after a reap.
      if (done == pid_ || (done < 0 && errno != EINTR)) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Reached when the grace has run out or was zero. SIGKILL cannot be caught or ignored, so the
  // wait below needs no time limit.
  kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

}  // namespace ok::test
