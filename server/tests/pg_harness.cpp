/*
 * Brings up a throwaway PostgreSQL cluster and hands out databases on it. The constructor finds
 * the installed tools, makes or reuses a template cluster under a file lock, copies it to a
 * private folder and starts it; a step that fails sets error_ and leaves port_ at -1, so callers
 * check started() before asking for a database. The commands run through one helper that switches
 * user when the tests run as root. The destructor stops the server before deleting its folder.
 */
#include "pg_harness.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <pqxx/pqxx>
#include <vector>

#include "harness.h"

extern char** environ;

namespace ok::test {

namespace fs = std::filesystem;

namespace {

/// Runs argv (as user_ when given) with output to log; the exit code, -1 when it did not run.
int run(const std::string& user, std::vector<std::string> argv, const std::string& log) {
  // The prefix must go in before the pointers are collected, since inserting moves the strings.
  if (!user.empty()) argv.insert(argv.begin(), {"runuser", "-u", user, "--"});
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Appending lets several commands share one log. The child opens it before runuser changes the
  // user, so the log needs no write access for that user.
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string find_bin() {
  std::string best;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const fs::path bin = e.path() / "bin";
    // The greatest path as text wins, so ".../16/bin" is taken over ".../15/bin". A missing parent
    // folder sets ec and gives an empty loop, hence an empty result.
    if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl") && bin.string() > best) {
      best = bin.string();
    }
  }
  return best;
}

/// PostgreSQL refuses to run as root: the tests then run it as an unprivileged user.
std::string unprivileged_user() {
  if (geteuid() != 0) return "";
  for (const char* name : {"postgres", "nobody"}) {
    if (getpwnam(name)) return name;
  }
  return "nobody";
}

void give_to(const std::string& user, const std::string& path) {
  if (user.empty()) return;
  const passwd* pw = getpwnam(user.c_str());
  if (pw && chown(path.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
    // initdb reports the folder it cannot write.
  }
}

}  // namespace

PgServer::PgServer() {
  bin_ = find_bin();
  if (bin_.empty()) {
    error_ = "PostgreSQL is not installed (no initdb under /usr/lib/postgresql)";
    return;
  }
  user_ = unprivileged_user();
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp && *tmp ? tmp : "/tmp";
  // The template cluster is made once and copied for each server: initdb takes seconds.
  const std::string tpl =
      base + "/okserver-pg-template-" + fs::path(bin_).parent_path().filename().string();
  {
    // The template's name ends in the version folder ("/usr/lib/postgresql/16/bin" gives 16), so
    // each version has its own template and lock.
    const int lock = open((tpl + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    // Blocks while another test process makes the template. The check for PG_VERSION comes after
    // it, so the one that waited finds the finished template and skips initdb.
    flock(lock, LOCK_EX);
    if (!fs::exists(tpl + "/PG_VERSION")) {
      // Built under a second name and renamed only after initdb succeeds, so an interrupted run
      // never leaves a half-made cluster under the final name. Its leftovers are removed here
      // first.
      const std::string making = tpl + ".making";
      std::error_code ec;
      fs::remove_all(making, ec);
      fs::create_directory(making);
      give_to(user_, making);
      if (run(user_,
              {bin_ + "/initdb", "-D", making, "-U", "okserver", "--auth=trust", "-E", "UTF8",
               "--no-sync", "--locale=C"},
              tpl + ".log") == 0) {
        fs::rename(making, tpl, ec);
      }
    }
    // Closing the descriptor releases the lock.
    close(lock);
  }
  if (!fs::exists(tpl + "/PG_VERSION")) {
    error_ = "initdb failed: " + read_file(tpl + ".log");
    return;
  }
  std::string dir = base + "/okserver-pg-XXXXXX";
  if (!mkdtemp(dir.data())) {
    error_ = "mkdtemp failed";
    return;
  }
  // Set only once the folder exists: an empty dir_ tells the destructor that there is nothing to
  // stop or delete.
  dir_ = dir;
  give_to(user_, dir_);
  const std::string log = dir_ + "/setup.log";
  // cp -a keeps the file modes, which matters because PostgreSQL refuses a data folder open to
  // other users.
  if (run(user_, {"cp", "-a", tpl, dir_ + "/data"}, log) != 0) {
    error_ = "cannot copy the template cluster: " + read_file(log);
    return;
  }
  // The port can be taken between free_port and the start, so each attempt asks for a new one.
  for (int attempt = 0; attempt < 3 && port_ < 0; ++attempt) {
    const int port = free_port();
    // -k puts the Unix socket into the private folder instead of the system's default one.
    const std::string opts = "-p " + std::to_string(port) + " -k " + dir_ +
                             " -c listen_addresses=127.0.0.1 -c max_connections=300";
    // With -w, pg_ctl returns success only when the server is ready, within 30 seconds, so port_
    // is never set for one still starting.
    if (run(user_,
            {bin_ + "/pg_ctl", "-D", dir_ + "/data", "-o", opts, "-l", dir_ + "/server.log", "-w",
             "-t", "30", "start"},
            log) == 0) {
      port_ = port;
    }
  }
  if (port_ < 0)
    error_ = "pg_ctl start failed: " + read_file(log) + read_file(dir_ + "/server.log");
}

PgServer::~PgServer() {
  if (dir_.empty()) return;
  if (port_ > 0) {
    // Immediate mode skips the orderly shutdown; the data is deleted right afterwards anyway.
    run(user_, {bin_ + "/pg_ctl", "-D", dir_ + "/data", "-m", "immediate", "-w", "stop"},
        dir_ + "/setup.log");
  }
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::string PgServer::fresh_database() {
  const std::string root = "postgresql://okserver@127.0.0.1:" + std::to_string(port_);
  // The counter gives t1, t2 and so on, unique within this cluster. The databases are not dropped
  // one by one but go with the cluster's folder.
  const std::string name = "t" + std::to_string(++databases_);
  pqxx::connection c(root + "/postgres");
  // CREATE DATABASE is not allowed inside a transaction block, so a plain pqxx::work would fail
  // here.
  pqxx::nontransaction n(c);
  n.exec("CREATE DATABASE " + name);  // a name made here, never outside input
  return root + "/" + name;
}

PgServer& test_postgres() {
  // Built on the first call and destroyed at normal process exit, which stops the server. A failed
  // start is not tried again: later calls return the same object with its error().
  static PgServer server;
  return server;
}

bool testing_postgres() {
  const char* s = std::getenv("OK_TEST_STORE");
  return s && std::string(s) == "postgresql";
}

}  // namespace ok::test
