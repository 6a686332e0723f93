// A fresh database in a temporary directory with the real server serving it on loopback.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "pg_harness.h"

namespace ok::test {

class ServerTest : public ::testing::Test {
 protected:
  /// Extra configuration lines; the default lifts the failure limit and the per-address
  /// connection cap out of the way (every test client comes from 127.0.0.1).
  virtual std::string config_text() const {
    return "coupon_fail_limit = 100000\nmax_connections_per_address = 1000\n";
  }
  virtual std::vector<std::string> extra_args() const { return {}; }

  void SetUp() override {
    // The server may close a connection while the client is still sending an oversized body;
    // that must come back as a failed request, not kill the test process.
    std::signal(SIGPIPE, SIG_IGN);
    if (testing_postgres()) {
      ASSERT_TRUE(test_postgres().started()) << test_postgres().error();
      db_ = test_postgres().fresh_database();
    } else {
      db_ = dir_.file("server.db");
    }
    config_ = dir_.file("server.ini");
    write_file(config_, config_text());
    std::vector<std::string> args{"--config", config_, "--db", db_};
    for (const auto& a : extra_args()) args.push_back(a);
    server_ = std::make_unique<ServerProcess>(args, dir_.file("access.log"));
    ASSERT_TRUE(server_->started()) << server_->listening_line() << "\n" << server_->log();
  }

  httplib::Client client() const {
    httplib::Client c("127.0.0.1", server_->port());
    c.set_tcp_nodelay(true);
    c.set_connection_timeout(5);
    c.set_read_timeout(10);
    return c;
  }

  /// Runs an admin command on this test's database.
  CommandResult admin(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--db", db_});
    return run_server_command(args);
  }

  /// Rows of a query on this test's store, each column as text.
  std::vector<std::vector<std::string>> sql(const std::string& query) const {
    return sql_rows(db_, query);
  }

  /// Adds a coupon through the admin command and returns its code.
  std::string add_coupon(const std::string& type, long long amount,
                         std::vector<std::string> more = {}) const {
    std::vector<std::string> args{"coupon", "add",      "--type",
                                  type,     "--amount", std::to_string(amount)};
    args.insert(args.end(), more.begin(), more.end());
    const CommandResult r = admin(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out.substr(0, r.out.find('\n'));
  }

  /// The body of a coupon check, or "HTTP <status>" when it did not answer 200.
  std::string check(const std::string& query) const {
    auto c = client();
    auto res = c.Get(("/server/coupon/check_coupon.php?" + query).c_str());
    if (!res) return "no reply";
    if (res->status != 200) return "HTTP " + std::to_string(res->status);
    return res->body;
  }

  /// The access log once it holds at least n request lines (the server writes each line just
  /// after its response, so the last one may trail the reply); gives up after 5 seconds.
  std::string log_with_requests(int n) const {
    std::string log;
    for (int i = 0; i < 500; ++i) {
      log = server_->log();
      int lines = 0;
      for (std::size_t at = log.find("\"path\""); at != std::string::npos;
           at = log.find("\"path\"", at + 1)) {
        ++lines;
      }
      if (lines >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return log;
  }

  TempDir dir_;
  std::string db_;
  std::string config_;
  std::unique_ptr<ServerProcess> server_;
};

}  // namespace ok::test
