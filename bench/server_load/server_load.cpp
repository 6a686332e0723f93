// Load on the real orbitkick-server over loopback: time and coupon requests per second at 1, 8
// and 64 kept-alive connections, with error counts and latency, bounded in count and time.
// The server is pinned to one core so the figures are per core. The store is a fresh SQLite
// file unless --db names another (a postgresql:// database, for instance).
//
//   server_load [--server PATH] [--db STORE] [--seconds S] [--max-requests N] [--cpu N]

#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::string server = OK_SERVER_BIN;
  std::string db;  ///< empty: a fresh SQLite file
  double seconds = 2.0;
  // A limit for one row of the table, shared by all its connections.
  long max_requests = 200000;
  int cpu = 0;
};

// Starts args[0], which must be a path because posix_spawn does not search PATH. Standard error
// goes to err_path, and standard output to stdout_fd unless that is negative. Returns -1 on
// failure; otherwise the caller has to reap the child with wait_exit.
pid_t spawn(const std::vector<std::string>& args, int stdout_fd, const std::string& err_path) {
  std::vector<std::string> all = args;
  std::vector<char*> argv;
  // The pointers lead into the copies in `all`, which must not change or go away before
  // posix_spawn returns.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (stdout_fd >= 0) posix_spawn_file_actions_adddup2(&fa, stdout_fd, 1);
  posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

// Blocks until the child ends. A child killed by a signal gives -1, so it never passes for exit
// code 0.
int wait_exit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Latencies cover successful requests only; they stay 0 when there were none.
struct Result {
  long ok = 0;
  long errors = 0;
  double seconds = 0;
  double p50_ms = 0;
  double p99_ms = 0;
};

bool time_body_ok(const std::string& b) {
  return b.size() == 14 && b.find_first_not_of("0123456789") == std::string::npos;
}

/// With with_id, every request carries its own request id (a new redemption each time).
Result run_level(int port, const std::string& path, bool (*body_ok)(const std::string&),
                 bool with_id, int connections, const Options& opt) {
  // One counter for all threads. fetch_add returns the value before the addition, so a limit of
  // 200000 lets through 0 to 199999.
  std::atomic<long> issued{0};
  // Each thread writes only its own slot in these three vectors, so they need no lock; they are
  // read after the join.
  std::vector<std::vector<float>> lat(static_cast<std::size_t>(connections));
  std::vector<long> ok(static_cast<std::size_t>(connections), 0);
  std::vector<long> err(static_cast<std::size_t>(connections), 0);
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::duration<double>(opt.seconds);
  std::vector<std::thread> threads;
  for (int i = 0; i < connections; ++i) {
    threads.emplace_back([&, i] {
      httplib::Client c("127.0.0.1", port);
      c.set_keep_alive(true);
      c.set_tcp_nodelay(true);
      c.set_connection_timeout(5);
      c.set_read_timeout(10);
      auto& my_lat = lat[static_cast<std::size_t>(i)];
      my_lat.reserve(1 << 16);
      long n = 0;
      // Taken once per thread, so ids from different rows of the table do not repeat; the thread
      // index and the counter tell apart the requests within a row.
      const std::string run = std::to_string(Clock::now().time_since_epoch().count());
      while (Clock::now() < deadline && issued.fetch_add(1) < opt.max_requests) {
        const std::string target = with_id ? path + "&request_id=load-" + run + "-" +
                                                 std::to_string(i) + "-" + std::to_string(++n)
                                           : path;
        const auto t0 = Clock::now();
        auto res = c.Get(target.c_str());
        const auto t1 = Clock::now();
        // No response, a status other than 200 and an unexpected body all count as errors, and
        // their times are left out of the latencies.
        if (res && res->status == 200 && body_ok(res->body)) {
          ++ok[static_cast<std::size_t>(i)];
          my_lat.push_back(std::chrono::duration<float, std::milli>(t1 - t0).count());
        } else {
          ++err[static_cast<std::size_t>(i)];
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  Result r;
  // Measured after the join: requests begun before the deadline may finish after it, and that time
  // counts in the rate.
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<float> all;
  for (std::size_t i = 0; i < lat.size(); ++i) {
    r.ok += ok[i];
    r.errors += err[i];
    all.insert(all.end(), lat[i].begin(), lat[i].end());
  }
  if (!all.empty()) {
    std::sort(all.begin(), all.end());
    // With 200 sorted samples, p50 is the one at index 100 and p99 the one at index 198.
    r.p50_ms = all[all.size() / 2];
    r.p99_ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  }
  return r;
}

// An option that comes last without its value falls through to the usage text, as an unknown one
// does. Numbers are clamped: `--seconds 90` runs for 30, and text that is no number gives 0.1.
bool parse_args(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--server" && has_value) {
      o.server = argv[++i];
    } else if (a == "--db" && has_value) {
      o.db = argv[++i];
    } else if (a == "--seconds" && has_value) {
      o.seconds = std::clamp(std::atof(argv[++i]), 0.1, 30.0);
    } else if (a == "--max-requests" && has_value) {
      o.max_requests = std::clamp(std::atol(argv[++i]), 1L, 5000000L);
    } else if (a == "--cpu" && has_value) {
      o.cpu = std::atoi(argv[++i]);
    } else {
      std::fprintf(
          stderr,
          "usage: server_load [--server PATH] [--db STORE] [--seconds S (0.1-30, default 2)]\n"
          "                   [--max-requests N per level (default 200000)] [--cpu N]\n");
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parse_args(argc, argv, opt)) return 2;
  // Writing to a connection the server has closed then returns an error instead of ending the
  // benchmark.
  signal(SIGPIPE, SIG_IGN);

  // mkdtemp writes the final name into this array, so it cannot be a string literal.
  char tmpl[] = "/tmp/okload-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::filesystem::path dir = tmpl;
  const std::string db = opt.db.empty() ? (dir / "load.db").string() : opt.db;
  const std::string log = (dir / "server.log").string();
  const std::string cfg = (dir / "load.ini").string();
  // Every client comes from 127.0.0.1: lift the per-address connection cap for them.
  std::ofstream(cfg) << "coupon_fail_limit = 1000000000\nmax_connections_per_address = 100000\n";

  // A generated code, so a store that outlives the run can take the next one too.
  int code_pipe[2];
  if (pipe(code_pipe) != 0) return 1;
  const pid_t admin = spawn({opt.server, "--db", db, "coupon", "add", "--type", "m", "--amount",
                             "1", "--uses", "1000000000"},
                            code_pipe[1], (dir / "admin.log").string());
  // With our copy of the write end closed, read returns at end of file if the command exits
  // without printing.
  close(code_pipe[1]);
  char code_buf[64] = {};
  const ssize_t got = read(code_pipe[0], code_buf, sizeof code_buf - 1);
  close(code_pipe[0]);
  // Keeps the first 12 characters, and only if at least one more byte follows them, 13 in all.
  const std::string load_code(code_buf, got > 12 ? 12 : 0);
  // The test for a failed spawn comes first: waitpid on -1 would wait for any child.
  if (admin < 0 || wait_exit(admin) != 0 || load_code.size() != 12) {
    std::fprintf(stderr, "cannot add the load coupon (server binary %s)\n", opt.server.c_str());
    return 1;
  }

  // The server inherits this affinity; the clients then move to the other cores.
  cpu_set_t one, rest;
  CPU_ZERO(&one);
  CPU_ZERO(&rest);
  CPU_SET(opt.cpu, &one);
  sched_getaffinity(0, sizeof rest, &rest);
  CPU_CLR(opt.cpu, &rest);
  sched_setaffinity(0, sizeof one, &one);
  int fds[2];
  if (pipe(fds) != 0) return 1;
  const pid_t server = spawn({opt.server, "--config", cfg, "--db", db, "--port", "0"}, fds[1], log);
  close(fds[1]);
  // With only one core allowed, `rest` is empty and the clients stay on the server's core.
  if (CPU_COUNT(&rest) > 0) sched_setaffinity(0, sizeof rest, &rest);
  if (server < 0) return 1;

  std::string line;
  pollfd p{fds[0], POLLIN, 0};
  // Reads until the first full line, which may come in pieces. It gives up when nothing arrives
  // for 10 seconds or the server closes its output.
  while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
    char buf[128];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  const std::string prefix = "listening on 127.0.0.1:";
  if (line.rfind(prefix, 0) != 0) {
    std::fprintf(stderr, "server did not start: %s\n", line.c_str());
    kill(server, SIGKILL);
    wait_exit(server);
    return 1;
  }
  const int port = std::atoi(line.c_str() + prefix.size());

  std::printf(
      "orbitkick-server on 127.0.0.1:%d, pinned to cpu %d; %.1f s or %ld requests per row\n", port,
      opt.cpu, opt.seconds, opt.max_requests);
  std::printf("%-9s %5s %10s %7s %8s %10s %8s %8s\n", "endpoint", "conns", "requests", "errors",
              "seconds", "req/s", "p50 ms", "p99 ms");
  struct Endpoint {
    const char* name;
    std::string path;
    bool (*ok)(const std::string&);
    bool with_id;
  };
  const auto is_one = [](const std::string& b) { return b == "1"; };
  // Both coupon rows redeem this one code, which is why it was added with so many uses.
  const std::string check = "/server/coupon/check_coupon.php?type=m&code=" + load_code;
  const Endpoint endpoints[] = {
      {"time", "/server/time", time_body_ok, false},
      {"coupon", check, is_one, false},
      {"coupon+id", check, is_one, true},
  };
  long total_errors = 0;
  for (const Endpoint& e : endpoints) {
    for (int conns : {1, 8, 64}) {
      const Result r = run_level(port, e.path, e.ok, e.with_id, conns, opt);
      total_errors += r.errors;
      // The requests column includes errors, while the rate counts successes only: 900 good and
      // 100 failed in 2 s print 1000 requests and 450 req/s.
      std::printf("%-9s %5d %10ld %7ld %8.2f %10.0f %8.3f %8.3f\n", e.name, conns, r.ok + r.errors,
                  r.errors, r.seconds, r.ok / r.seconds, r.p50_ms, r.p99_ms);
      std::fflush(stdout);
    }
  }

  // The server has to be gone before its directory is removed, and its exit code decides the
  // result along with the error count.
  kill(server, SIGTERM);
  const int code = wait_exit(server);
  std::printf("server stopped with exit code %d\n", code);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return total_errors == 0 && code == 0 ? 0 : 1;
}
