// kill -9 of the server at random moments while clients redeem codes and upload snapshots,
// retrying each with its request id until answered: after the last restart no code is lost to
// its player, none is paid twice, and no retried upload is taken for a conflict.

#include <signal.h>

#include <atomic>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "fixture.h"
#include "server/store.h"

namespace ok::test {
namespace {

using Clock = std::chrono::steady_clock;

class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing_postgres()) {
      ASSERT_TRUE(test_postgres().started()) << test_postgres().error();
      db_ = test_postgres().fresh_database();
    }
  }
  void start() {
    server_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--config", config_, "--db", db_, "--port", std::to_string(port_)},
        dir_.file("access.log"));
  }
  std::string admin(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--db", db_});
    const CommandResult r = run_server_command(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out.substr(0, r.out.find('\n'));
  }

  TempDir dir_;
  std::string db_ = dir_.file("server.db"), config_ = dir_.file("server.ini");
  int port_ = free_port();
  std::unique_ptr<ServerProcess> server_;
};

/// One request on its own connection; the status and body, or 0 when no reply came.
std::pair<int, std::string> once(int port, const std::string& head, const std::string& body = "") {
  const std::string reply =
      raw_request(port, head + "Connection: close\r\n\r\n" + body, "127.0.0.1", 2000);
  return {status_of(reply), body_of(reply)};
}

TEST_F(CrashTest, KilledMidRedemptionsAndUploadsLosesNothingAndPaysNothingTwice) {
  write_file(config_, "coupon_fail_limit = 100000\n");
  constexpr int kClients = 6, kCodesEach = 55, kUploadsEach = 12;  // 330 redemptions
  std::vector<std::vector<std::string>> codes(kClients);
  std::vector<std::string> tokens(kClients);
  {
    const auto store = open_store(db_);
    store->init_schema();
    for (int c = 0; c < kClients; ++c) {
      for (int i = 0; i < kCodesEach; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "CRASH%02d%05d", c, i);
        ASSERT_TRUE(
            store->coupon_add({code, "m", 1000 + c * 100 + i, 1, std::nullopt}, "2026-01-01"));
        codes[c].push_back(code);
      }
    }
  }
  for (int c = 0; c < kClients; ++c) tokens[c] = admin({"account", "add"});
  start();
  ASSERT_TRUE(server_->started()) << server_->log();

  std::atomic<int> running{kClients}, answered{0};
  std::vector<std::map<std::string, std::string>> answers(kClients);
  std::vector<int> conflicts(kClients, 0), stored(kClients, 0);
  std::vector<std::thread> clients;
  // The deadline only stops a broken run; the kills are bounded below, so a slow machine
  // (sanitizers, a loaded CI box) finishes the work once the server is left up.
  const auto deadline = Clock::now() + std::chrono::seconds(100);
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      long long version = 0;
      for (int i = 0; i < kCodesEach && Clock::now() < deadline; ++i) {
        const std::string id = "crash-" + std::to_string(c) + "-" + std::to_string(i);
        const std::string head = "GET /server/coupon/check_coupon.php?type=m&code=" + codes[c][i] +
                                 "&request_id=" + id + " HTTP/1.1\r\n";
        for (;;) {  // the same id until an answer comes
          const auto [status, body] = once(port_, head);
          if (status == 200) {
            answers[c][codes[c][i]] = body;
            ++answered;
            break;
          }
          if (status != 0 && status != 503) {
            ADD_FAILURE() << "redemption answered " << status;
            break;
          }
          if (Clock::now() > deadline) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (i % (kCodesEach / kUploadsEach) != 0 || stored[c] >= kUploadsEach) continue;
        const std::string snap = nlohmann::json{
            {"data", "snap-" + std::to_string(stored[c] + 1)},
            {"description", "d"}}.dump();
        const std::string put = "PUT /server/cloud/slot?request_id=upload-" + std::to_string(c) +
                                "-" + std::to_string(stored[c]) + " HTTP/1.1\r\n" +
                                "Authorization: Bearer " + tokens[c] + "\r\nIf-Match: \"" +
                                std::to_string(version) +
                                "\"\r\nContent-Length: " + std::to_string(snap.size()) + "\r\n";
        for (;;) {
          const auto [status, body] = once(port_, put, snap);
          if (status == 200) {
            version = nlohmann::json::parse(body)["version"].get<long long>();
            ++stored[c];
            ++answered;
            break;
          }
          if (status == 412) {
            ++conflicts[c];
            break;
          }
          if (status != 0 && status != 503) {
            ADD_FAILURE() << "upload answered " << status << " " << body;
            break;
          }
          if (Clock::now() > deadline) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
      }
      --running;
    });
  }
  // Kill at random moments until every client is through or enough kills were seen; restart
  // on the same port. A kill waits for a random share of the answers, not of the time, so a
  // fast machine gets as many kills spread over the work as a slow one.
  constexpr int kMaxKills = 60;
  std::mt19937 rng(1234);
  int kills = 0, next_kill = 0;
  while (running > 0 && kills < kMaxKills && Clock::now() < deadline) {
    next_kill += std::uniform_int_distribution(5, 40)(rng);
    while (running > 0 && answered < next_kill && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (running == 0) break;
    // Somewhere inside the requests under way.
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution(0, 3000)(rng)));
    if (running == 0) break;
    server_->stop(SIGKILL, 5000);
    ++kills;
    start();
    ASSERT_TRUE(server_->started()) << server_->log();
  }
  for (auto& t : clients) t.join();
  std::printf("%d kills during %d redemptions and %d uploads\n", kills, kClients * kCodesEach,
              kClients * kUploadsEach);
  EXPECT_GE(kills, 5);

  // Each code: uses left, amount, redemptions recorded.
  std::map<std::string, std::vector<std::string>> state;
  for (auto& row : sql_rows(db_,
                            "SELECT c.code, c.uses_left, c.amount, (SELECT count(*) FROM "
                            "redemptions r WHERE r.coupon_id = c.id) FROM coupons c")) {
    state[row[0]] = {row[1], row[2], row[3]};
  }
  std::map<std::string, std::vector<std::string>> slots;
  for (auto& row : sql_rows(db_, "SELECT account_id, version, data FROM slots")) {
    slots[row[0]] = {row[1], row[2]};
  }
  int lost = 0, twice = 0;
  for (int c = 0; c < kClients; ++c) {
    EXPECT_EQ(conflicts[c], 0) << "client " << c << ": a retried upload seen as a conflict";
    EXPECT_EQ(stored[c], kUploadsEach) << c;
    for (int i = 0; i < kCodesEach; ++i) {
      const std::string& code = codes[c][i];
      const auto& st = state[code];
      ASSERT_EQ(st.size(), 3u) << code;
      const auto it = answers[c].find(code);
      // Lost: used up on the server, but the player never got its amount.
      if (it == answers[c].end() || it->second != st[1]) ++lost;
      if (std::stoi(st[2]) > 1) ++twice;
      EXPECT_EQ(st[0], "0") << code;
    }
    const auto& slot = slots[tokens[c].substr(0, tokens[c].find('.'))];
    ASSERT_EQ(slot.size(), 2u) << c;
    EXPECT_EQ(slot[0], std::to_string(kUploadsEach)) << "one version per upload, none twice";
    EXPECT_EQ(slot[1], "snap-" + std::to_string(kUploadsEach));
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(twice, 0);
}

}  // namespace
}  // namespace ok::test
