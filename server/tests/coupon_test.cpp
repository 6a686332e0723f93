// The coupon check over real HTTP: what each kind of code answers, malformed queries,
// single use under 50 parallel requests, the failure limit, and what the log leaves out.

#include <atomic>
#include <barrier>
#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "fixture.h"
#include "server/coupon_store.h"
#include "server/db.h"
#include "server/server_clock.h"

namespace ok::test {
namespace {

class CouponTest : public ServerTest {};

TEST_F(CouponTest, ValidCodeCreditsOnceThenIsUsedUp) {
  const std::string code = add_coupon("m", 250);
  ASSERT_EQ(code.size(), 12u);
  EXPECT_EQ(check("type=m&code=" + code), "250");
  EXPECT_EQ(check("type=m&code=" + code), "-1");
}

TEST_F(CouponTest, MultiUseCodeAnswersUntilItsUsesRunOut) {
  const std::string code = add_coupon("sm", 7, {"--uses", "3"});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(check("type=sm&code=" + code), "7") << i;
  EXPECT_EQ(check("type=sm&code=" + code), "-1");
  const CommandResult list = admin({"coupon", "list"});
  EXPECT_NE(list.out.find("0/3"), std::string::npos) << list.out;
}

TEST_F(CouponTest, ZeroAmountIsAValidAnswer) {
  const std::string code = add_coupon("m", 0);
  EXPECT_EQ(check("type=m&code=" + code), "0");
}

TEST_F(CouponTest, WrongTypeDoesNotConsumeTheCode) {
  const std::string code = add_coupon("m", 100);
  EXPECT_EQ(check("type=sm&code=" + code), "-1");
  EXPECT_EQ(check("type=m&code=" + code), "100");
}

TEST_F(CouponTest, RevokedCodeGivesNothing) {
  const std::string code = add_coupon("m", 100, {"--uses", "5"});
  ASSERT_EQ(admin({"coupon", "revoke", "--code", code}).exit_code, 0);
  EXPECT_EQ(check("type=m&code=" + code), "-1");
}

TEST_F(CouponTest, ExpiryDayIsTheLastValidDay) {
  // The server runs on UTC here. Past dates are refused by the admin command, so these rows
  // go straight into the file.
  const auto now = std::chrono::system_clock::now();
  const std::string today = utc_iso(now).substr(0, 10);
  const std::string yesterday = utc_iso(now - std::chrono::hours(24)).substr(0, 10);
  {
    Db db(db_);
    ASSERT_TRUE(coupon_add(db, {"EXPIRED00001", "m", 10, 1, yesterday}, "2019-12-01"));
    ASSERT_TRUE(coupon_add(db, {"LASTDAY00001", "m", 11, 1, today}, "2019-12-01"));
    ASSERT_TRUE(coupon_add(db, {"NOEXPIRY0001", "m", 12, 1, std::nullopt}, "2019-12-01"));
  }
  EXPECT_EQ(check("type=m&code=EXPIRED00001"), "-1");
  EXPECT_EQ(check("type=m&code=LASTDAY00001"), "11");
  EXPECT_EQ(check("type=m&code=NOEXPIRY0001"), "12");
  const CommandResult list = admin({"coupon", "list"});
  EXPECT_NE(list.out.find("expired"), std::string::npos) << list.out;
}

TEST_F(CouponTest, UnknownCodeGivesMinusOne) {
  EXPECT_EQ(check("type=m&code=ZZZZZZZZZZZZ"), "-1");
}

TEST_F(CouponTest, MalformedQueriesGiveMinusOneAndConsumeNothing) {
  const std::string code = add_coupon("m", 100);
  std::string lower = code;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::vector<std::string> queries = {
      "",
      "type=m",
      "code=" + code,
      "type=&code=" + code,
      "type=x&code=" + code,
      "type=M&code=" + code,
      "type=m&code=" + code.substr(0, 11),
      "type=m&code=" + code + "A",
      "type=m&code=" + lower,
      "type=m&code=" + code.substr(0, 11) + "%20",
      "type=m&code=" + code.substr(0, 10) + "%C3%A9",
      "type=m&code=" + code.substr(0, 11) + "-",
      "type=m&code=%27%20OR%20%271%27%3D%271",
      "type=m&code=A%27%3BDROP--X",
      "type=m%27%20OR%201%3D1--&code=" + code,
      "type=m&code=" + code + "&code=ZZZZZZZZZZZZ",
      "type=m&type=sm&code=" + code,
      "type=m&code=" + std::string(1500, 'A'),
  };
  for (const auto& q : queries) EXPECT_EQ(check(q), "-1") << q.substr(0, 80);
  EXPECT_EQ(check("type=m&code=" + code), "100");
}

TEST_F(CouponTest, OverlongRequestTargetIsRefused) {
  EXPECT_EQ(check("type=m&code=" + std::string(3000, 'A')), "HTTP 414");
  EXPECT_EQ(check("type=m&code=" + std::string(20000, 'A')), "HTTP 414");
  EXPECT_EQ(check("type=m&code=ZZZZZZZZZZZZ"), "-1");  // still serving
}

TEST_F(CouponTest, FiftyParallelRequestsRedeemASingleUseCodeOnce) {
  const std::string code = add_coupon("m", 500);
  constexpr int kRequests = 50;
  std::barrier start(kRequests);
  std::atomic<int> credited{0}, refused{0}, other{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kRequests; ++i) {
    threads.emplace_back([&] {
      auto c = client();
      start.arrive_and_wait();
      auto res = c.Get(("/server/coupon/check_coupon.php?type=m&code=" + code).c_str());
      if (res && res->status == 200 && res->body == "500") {
        ++credited;
      } else if (res && res->status == 200 && res->body == "-1") {
        ++refused;
      } else {
        ++other;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(credited.load(), 1);
  EXPECT_EQ(refused.load(), kRequests - 1);
  EXPECT_EQ(other.load(), 0);
  Db db(db_);
  Stmt q = db.prepare("SELECT count(*) FROM redemptions");
  ASSERT_TRUE(q.step());
  EXPECT_EQ(q.int_at(0), 1);
}

TEST_F(CouponTest, AccessLogHasOneJsonLinePerRequestAndNoCodes) {
  const std::string code = add_coupon("m", 100);
  EXPECT_EQ(check("type=m&code=" + code), "100");
  EXPECT_EQ(check("type=m&code=QQQQQQQQQQQQ"), "-1");
  auto c = client();
  ASSERT_TRUE(c.Get("/server/time"));
  const std::string log = log_with_requests(3);
  EXPECT_EQ(log.find(code), std::string::npos);
  EXPECT_EQ(log.find("QQQQQQQQQQQQ"), std::string::npos);
  int requests = 0;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    if (!j.contains("path")) continue;
    ++requests;
    for (const char* key : {"time", "addr", "method", "path", "status", "ms"}) {
      EXPECT_TRUE(j.contains(key)) << key << " in " << line;
    }
    EXPECT_EQ(j["addr"], "127.0.0.1");
  }
  EXPECT_EQ(requests, 3);
}

class CouponLimitTest : public ServerTest {
 protected:
  std::string config_text() const override {
    return "coupon_fail_limit = 3\ncoupon_fail_window = 600\n";
  }
};

TEST_F(CouponLimitTest, AddressOverTheFailureLimitGetsMinusOneWithoutRedeeming) {
  const std::string code = add_coupon("m", 100);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(check("type=m&code=BADBADBADBAD"), "-1");
  EXPECT_EQ(check("type=m&code=" + code), "-1");
  const CommandResult list = admin({"coupon", "list"});
  EXPECT_NE(list.out.find("1/1"), std::string::npos) << list.out;  // still unused
}

TEST_F(CouponLimitTest, SuccessesDoNotCountAsFailures) {
  const std::string code = add_coupon("m", 100, {"--uses", "10"});
  for (int i = 0; i < 6; ++i) EXPECT_EQ(check("type=m&code=" + code), "100") << i;
}

}  // namespace
}  // namespace ok::test
