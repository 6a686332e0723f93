// Several server processes on one store: a hundred parallel redemptions of one single-use code
// spread over four of them pay it exactly once.

#include <atomic>
#include <barrier>
#include <thread>

#include "fixture.h"

namespace ok::test {
namespace {

class StoreRaceTest : public ServerTest {};

TEST_F(StoreRaceTest, AHundredRedemptionsOverFourServersPayASingleUseCodeOnce) {
  std::vector<std::unique_ptr<ServerProcess>> servers;
  // The fixture's own server becomes the first of the four, which leaves server_ empty until the
  // last line of the test hands it back.
  servers.push_back(std::move(server_));
  for (int i = 1; i < 4; ++i) {
    servers.push_back(
        std::make_unique<ServerProcess>(std::vector<std::string>{"--config", config_, "--db", db_},
                                        dir_.file("access" + std::to_string(i) + ".log")));
    ASSERT_TRUE(servers.back()->started()) << servers.back()->log();
  }
  for (int round = 0; round < 3; ++round) {
    // The amount changes with the round (700, 701, 702), so a reply paying an earlier round's
    // amount would count as other, not as credited.
    const std::string code = add_coupon("m", 700 + round);
    constexpr int kRequests = 100;
    std::barrier start(kRequests);
    std::atomic<int> credited{0}, refused{0}, other{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kRequests; ++i) {
      // The loop index is copied because it moves on while the thread runs; everything else can be
      // captured by reference since all threads are joined before the round's variables go.
      threads.emplace_back([&, i] {
        const int port = servers[static_cast<std::size_t>(i % 4)]->port();
        // Each request has an id of its own, such as race-1-7, so the hundred are separate
        // redemptions and not repeats of one request.
        const std::string head = "GET /server/coupon/check_coupon.php?type=m&code=" + code +
                                 "&request_id=race-" + std::to_string(round) + "-" +
                                 std::to_string(i) + " HTTP/1.1\r\nConnection: close\r\n\r\n";
        // The request text is ready before the barrier, leaving only the network call to race.
        start.arrive_and_wait();
        const std::string reply = raw_request(port, head);
        const std::string body = body_of(reply);
        if (status_of(reply) == 200 && body == std::to_string(700 + round)) {
          ++credited;
        } else if (status_of(reply) == 200 && body == "-1") {
          ++refused;
        } else {
          ++other;
        }
      });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(credited.load(), 1) << "round " << round;
    EXPECT_EQ(refused.load(), kRequests - 1);
    EXPECT_EQ(other.load(), 0);
  }
  // Three rounds with one payment each leave three rows in both tables, so the 297 refused
  // requests must leave none.
  EXPECT_EQ(sql("SELECT count(*) FROM redemptions"),
            (std::vector<std::vector<std::string>>{{"3"}}));
  EXPECT_EQ(sql("SELECT count(*) FROM redemption_requests"),
            (std::vector<std::vector<std::string>>{{"3"}}));
  server_ = std::move(servers.front());
}

}  // namespace
}  // namespace ok::test
