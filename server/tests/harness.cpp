/*
 * Runs the server binary from the outside for the tests and talks to it over raw sockets. Both
 * ways of starting it go through one spawn helper: a one-shot command is waited for and its output
 * read back from files, while ServerProcess keeps the child alive and learns its port from the
 * first line on stdout. A raw request connects, sends, then collects the reply as text for the
 * parsing helpers to pick apart. Setup failures of a process throw, whereas socket helpers report
 * trouble as -1, false or an empty string.
 */
#include "harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <pqxx/pqxx>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "server/db.h"
#include "server/store.h"

extern char** environ;

namespace ok::test {

namespace {

// The pointers in argv lead into the strings of all, so all must not change once they are taken.
// The binary path is put first as argv[0]; callers pass only the arguments after it.
pid_t spawn(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions) {
  std::vector<std::string> all{OK_SERVER_BIN};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, OK_SERVER_BIN, actions, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start the server binary");
  }
  return pid;
}

// A child ended by a signal has no exit code; -1 cannot be mistaken for a real one, which lies in
// 0 to 255.
int exit_code_of(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp overwrites the X's in place, so it needs this
  // writable string.
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/okserver-XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

CommandResult run_server_command(const std::vector<std::string>& args) {
  TempDir dir;
  // Files instead of pipes: nobody reads while waitpid blocks, and a child with much output would
  // hang on a full pipe.
  const std::string out_path = dir.file("out"), err_path = dir.file("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  const pid_t pid = spawn(args, &actions);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  return {exit_code_of(status), read_file(out_path), read_file(err_path)};
}

int connect_from(int port, const std::string& source) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in src{};
  // The source port stays 0, so the kernel picks one. Binding before connect is what makes the
  // server see source as the peer address.
  src.sin_family = AF_INET;
  inet_pton(AF_INET, source.c_str(), &src.sin_addr);
  sockaddr_in dst{};
  dst.sin_family = AF_INET;
  dst.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &dst.sin_addr);
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&dst), sizeof dst) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a closed peer show up as an error; without it SIGPIPE would end the test
    // process. A short send is normal, and the loop goes on with the rest.
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string read_reply(int fd, int timeout_ms) {
  std::string got;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // The timeout starts again for each piece, so a peer that keeps sending can hold this loop
    // longer than timeout_ms. Timeout, close and error all end it with what has arrived so far.
    if (poll(&p, 1, timeout_ms) <= 0) break;
    char buf[4096];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

int status_of(const std::string& reply) {
  // "HTTP/1.1 " takes 9 characters, so the status digits sit at 9 to 11 and a usable reply has at
  // least 12.
  if (reply.rfind("HTTP/1.", 0) != 0 || reply.size() < 12) return 0;
  return std::atoi(reply.c_str() + 9);
}

std::string body_of(const std::string& reply) {
  const auto at = reply.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : reply.substr(at + 4);
}

std::string raw_request(int port, std::string_view bytes, const std::string& source,
                        int timeout_ms) {
  const int fd = connect_from(port, source);
  if (fd < 0) return {};
  std::string reply;
  if (send_all(fd, bytes)) reply = read_reply(fd, timeout_ms);
  close(fd);
  return reply;
}

std::size_t resident_bytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    // The kernel gives this value in kB: "VmRSS:  2048 kB" is cut after the colon, stoull skips
    // the blanks and stops at the unit, and 2048 * 1024 gives 2097152 bytes.
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

int free_port() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 in the zeroed address lets bind choose a port, which getsockname then writes back into
  // the same struct. The socket is closed before returning, so another process can take the port
  // before the caller does.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  socklen_t len = sizeof a;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    port = ntohs(a.sin_port);
  }
  close(fd);
  return port;
}

bool raise_descriptor_limit(std::size_t n) {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return false;
  if (lim.rlim_cur >= n) return true;
  if (lim.rlim_max < n) return false;
  // Only the soft limit moves, up to the hard limit at most, which needs no privilege. A limit
  // already high enough is left as it is.
  lim.rlim_cur = n;
  return setrlimit(RLIMIT_NOFILE, &lim) == 0;
}

std::vector<std::vector<std::string>> sql_rows(const std::string& db, const std::string& query) {
  std::vector<std::vector<std::string>> rows;
  if (is_postgres_url(db)) {
    pqxx::connection c(db);
    pqxx::nontransaction n(c);
    for (const auto& r : n.exec(query)) {
      std::vector<std::string> row;
      // Converting a NULL field to std::string throws, so NULL is tested first.
      for (const auto& f : r) row.push_back(f.is_null() ? "" : f.as<std::string>());
      rows.push_back(std::move(row));
    }
    return rows;
  }
  Db d(db);
  Stmt q = d.prepare(query);
  while (q.step()) {
    std::vector<std::string> row;
    for (int i = 0; i < q.columns(); ++i) row.push_back(q.text_at(i));
    rows.push_back(std::move(row));
  }
  return rows;
}

ServerProcess::ServerProcess(const std::vector<std::string>& args, std::string log_path)
    : log_path_(std::move(log_path)) {
  int fds[2];
  // O_CLOEXEC keeps both pipe ends out of the child; the copy that dup2 makes on descriptor 1 does
  // not carry the flag and survives the exec.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, log_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> all = args;
  // The match is on a whole argument, so a caller names a port as "--port" followed by a separate
  // value.
  if (std::find(all.begin(), all.end(), "--port") == all.end())
    all.insert(all.end(), {"--port", "0"});
  pid_ = spawn(all, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this write end, a child that died early would cause no end of file, and
  // the loop below would run its full 10 seconds.
  close(fds[1]);

  // Read the first line of stdout, up to 10 seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string got;
  while (got.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    // Short waits of 100 ms bring the loop back to its deadline check even when the child prints
    // nothing.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  line_ = got.substr(0, got.find('\n'));
  const std::string prefix = "listening on 127.0.0.1:";
  if (line_.rfind(prefix, 0) == 0) port_ = std::atoi(line_.c_str() + prefix.size());
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) {
    // SIGKILL cannot be caught or ignored, so the blocking waitpid comes back and leaves no
    // zombie.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

int ServerProcess::stop(int sig, int timeout_ms) {
  if (pid_ <= 0) return -1;
  kill(pid_, sig);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // Once reaped, the pid may be reused by the system; clearing it keeps the destructor from
      // killing a stranger. After a timeout pid_ is kept, so the destructor still ends the child.
      pid_ = -1;
      return exit_code_of(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

}  // namespace ok::test
