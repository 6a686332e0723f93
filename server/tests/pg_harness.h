// A real PostgreSQL server for tests: a cluster copied from a template made once per machine
// (initdb), started with pg_ctl on a free loopback port in a temporary folder, as an
// unprivileged user when the tests run as root, and a fresh database for each test.
#pragma once

#include <string>

namespace ok::test {

class PgServer {
 public:
  PgServer();
  ~PgServer();
  PgServer(const PgServer&) = delete;
  PgServer& operator=(const PgServer&) = delete;

  /// False (with error()) when PostgreSQL is not installed or did not start.
  bool started() const { return port_ > 0; }
  const std::string& error() const { return error_; }
  /// The address of a new, empty database.
  std::string fresh_database();

 private:
  std::string bin_, user_, dir_, error_;
  int port_ = -1;
  int databases_ = 0;
};

/// One server for this test process, started on first use.
PgServer& test_postgres();

/// Whether this run of the tests puts the server on PostgreSQL (OK_TEST_STORE=postgresql).
bool testing_postgres();

}  // namespace ok::test
