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
#include "server/store.h"

namespace ok::test {
namespace {

// Redeems coupons against a live server and judges the answers as a game client would see them:
// the amount as text, "-1" for a refusal, or the helper's "HTTP <status>". ServerTest::SetUp
// starts a new database and server before a test body runs; the body then adds coupons by admin
// command or straight into the store, sends checks, and reads the effect back from the coupon
// list, the redemptions table or the access log. A coupon has to exist before its check, and
// earlier checks matter, since uses and failures add up within a test. The second fixture lowers
// the failure limit and sends raw requests from chosen loopback addresses, so the limit can be
// seen per network.
class CouponTest : public ServerTest {};

TEST_F(CouponTest, ValidCodeCreditsOnceThenIsUsedUp) {
  const std::string code = add_coupon("m", 250);
  // The malformed query test cuts codes at 10 and 11 characters and relies on this length.
  ASSERT_EQ(code.size(), 12u);
  EXPECT_EQ(check("type=m&code=" + code), "250");
  // Without a request id this repeat is a new redemption, not a retry, so it finds no use left.
  EXPECT_EQ(check("type=m&code=" + code), "-1");
}

TEST_F(CouponTest, MultiUseCodeAnswersUntilItsUsesRunOut) {
  const std::string code = add_coupon("sm", 7, {"--uses", "3"});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(check("type=sm&code=" + code), "7") << i;
  EXPECT_EQ(check("type=sm&code=" + code), "-1");
  const CommandResult list = admin({"coupon", "list"});
  // The list shows uses left over uses granted, so three redemptions out of three read 0/3.
  EXPECT_NE(list.out.find("0/3"), std::string::npos) << list.out;
}

TEST_F(CouponTest, ZeroAmountIsAValidAnswer) {
  const std::string code = add_coupon("m", 0);
  EXPECT_EQ(check("type=m&code=" + code), "0");
}

TEST_F(CouponTest, WrongTypeDoesNotConsumeTheCode) {
  const std::string code = add_coupon("m", 100);
  EXPECT_EQ(check("type=sm&code=" + code), "-1");
  // The single use is still there, which shows that the refusal above took nothing.
  EXPECT_EQ(check("type=m&code=" + code), "100");
}

TEST_F(CouponTest, RevokedCodeGivesNothing) {
  // Five uses rule out exhaustion as the reason for the -1 below.
  const std::string code = add_coupon("m", 100, {"--uses", "5"});
  ASSERT_EQ(admin({"coupon", "revoke", "--code", code}).exit_code, 0);
  EXPECT_EQ(check("type=m&code=" + code), "-1");
}

TEST_F(CouponTest, ExpiryDayIsTheLastValidDay) {
  // The server runs on UTC here. Past dates are refused by the admin command, so these rows
  // go straight into the file.
  const auto now = std::chrono::system_clock::now();
  // The first ten characters are the date, the form in which the store takes an expiry day.
  const std::string today = utc_iso(now).substr(0, 10);
  const std::string yesterday = utc_iso(now - std::chrono::hours(24)).substr(0, 10);
  {
    // The block drops this test's own store handle before the requests start. The amounts 10, 11
    // and 12 differ so that an answer identifies its row.
    const auto store = open_store(db_);
    ASSERT_TRUE(store->coupon_add({"EXPIRED00001", "m", 10, 1, yesterday}, "2019-12-01"));
    ASSERT_TRUE(store->coupon_add({"LASTDAY00001", "m", 11, 1, today}, "2019-12-01"));
    ASSERT_TRUE(store->coupon_add({"NOEXPIRY0001", "m", 12, 1, std::nullopt}, "2019-12-01"));
  }
  EXPECT_EQ(check("type=m&code=EXPIRED00001"), "-1");
  EXPECT_EQ(check("type=m&code=LASTDAY00001"), "11");
  EXPECT_EQ(check("type=m&code=NOEXPIRY0001"), "12");
  const CommandResult list = admin({"coupon", "list"});
  // The search is case-sensitive, so the code EXPIRED00001 in the listing cannot satisfy it; only
  // the lower-case status word can.
  EXPECT_NE(list.out.find("expired"), std::string::npos) << list.out;
}

TEST_F(CouponTest, UnknownCodeGivesMinusOne) {
  EXPECT_EQ(check("type=m&code=ZZZZZZZZZZZZ"), "-1");
}

TEST_F(CouponTest, MalformedQueriesGiveMinusOneAndConsumeNothing) {
  const std::string code = add_coupon("m", 100);
  std::string lower = code;
  // The cast to unsigned char matters because tolower is undefined for negative char values.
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
  // The coupon has one use, so a single malformed query that redeemed it would turn this answer
  // into -1.
  EXPECT_EQ(check("type=m&code=" + code), "100");
}

TEST_F(CouponTest, OverlongRequestTargetIsRefused) {
  // The 1500-character code in the malformed query test still gets -1, so the refusal by length
  // starts somewhere between these two sizes.
  EXPECT_EQ(check("type=m&code=" + std::string(3000, 'A')), "HTTP 414");
  EXPECT_EQ(check("type=m&code=" + std::string(20000, 'A')), "HTTP 414");
  EXPECT_EQ(check("type=m&code=ZZZZZZZZZZZZ"), "-1");  // still serving
}

TEST_F(CouponTest, AHundredParallelRequestsRedeemASingleUseCodeOnce) {
  const std::string code = add_coupon("m", 500);
  constexpr int kRequests = 100;
  // Holds the threads until 100 have arrived, so the requests compete for the one use. The count
  // must equal the number of threads started, or they would wait forever.
  std::barrier start(kRequests);
  std::atomic<int> credited{0}, refused{0}, other{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kRequests; ++i) {
    // The index is captured by value because the loop changes it; the locals captured by reference
    // outlive the threads, which are joined below.
    threads.emplace_back([&, i] {
      auto c = client();
      // Old clients send no request id, new ones each their own.
      const std::string id = i % 2 ? "&request_id=parallel-" + std::to_string(i) : "";
      start.arrive_and_wait();
      auto res = c.Get(("/server/coupon/check_coupon.php?type=m&code=" + code + id).c_str());
      if (res && res->status == 200 && res->body == "500") {
        ++credited;
      } else if (res && res->status == 200 && res->body == "-1") {
        ++refused;
      } else {
        // Takes in lost connections and unexpected replies, so the three counters add up to 100.
        ++other;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(credited.load(), 1);
  EXPECT_EQ(refused.load(), kRequests - 1);
  EXPECT_EQ(other.load(), 0);
  // The replies alone would not reveal a second redemption that was recorded but not reported.
  EXPECT_EQ(sql("SELECT count(*) FROM redemptions"),
            (std::vector<std::vector<std::string>>{{"1"}}));
}

TEST_F(CouponTest, ARequestIdIsPaidOnceHoweverOftenItIsSent) {
  const std::string code = add_coupon("sm", 7, {"--uses", "3"});
  const std::string q = "type=sm&code=" + code + "&request_id=";
  EXPECT_EQ(check(q + "first-attempt-01"), "7");
  EXPECT_EQ(check(q + "first-attempt-01"), "7");  // the retry of a lost reply
  EXPECT_EQ(check(q + "first-attempt-01"), "7");
  EXPECT_EQ(check(q + "second-attempt-1"), "7");
  const CommandResult list = admin({"coupon", "list"});
  // Four requests carried two different ids, so two of the three uses are gone.
  EXPECT_NE(list.out.find("1/3"), std::string::npos) << list.out;
  // The same id with another code is no retry, and malformed ids are malformed queries.
  const std::string other = add_coupon("sm", 9);
  for (const std::string& bad :
       {"type=sm&code=" + other + "&request_id=first-attempt-01",
        "type=sm&code=" + other + "&request_id=short",
        "type=sm&code=" + other + "&request_id=" + std::string(65, 'a'),
        "type=sm&code=" + other + "&request_id=has%20space",
        "type=sm&code=" + other + "&request_id=aaaaaaaa&request_id=bbbbbbbb"}) {
    EXPECT_EQ(check(bad), "-1") << bad;
  }
  // The coupon has a single use, so this also shows that the refused ids above did not spend it.
  EXPECT_EQ(check("type=sm&code=" + other + "&request_id=its-own-id"), "9");
}

TEST_F(CouponTest, AccessLogHasOneJsonLinePerRequestAndNoCodes) {
  const std::string code = add_coupon("m", 100);
  EXPECT_EQ(check("type=m&code=" + code), "100");
  EXPECT_EQ(check("type=m&code=QQQQQQQQQQQQ"), "-1");
  auto c = client();
  ASSERT_TRUE(c.Get("/server/time"));
  // Waits for three request lines, since a line may be written after its reply has arrived.
  const std::string log = log_with_requests(3);
  EXPECT_EQ(log.find(code), std::string::npos);
  EXPECT_EQ(log.find("QQQQQQQQQQQQ"), std::string::npos);
  int requests = 0;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    // With exceptions off, a bad line comes back as a discarded value and the assertion can print
    // it.
    const auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    // Lines without a path are not requests; they must still parse, but are not counted.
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
  // Replaces the base text instead of extending it, so the raised connection cap is gone too.
  // Three failures exhaust the budget, and the 600-second window keeps them counted for the length
  // of a test.
  std::string config_text() const override {
    return "coupon_fail_limit = 3\ncoupon_fail_window = 600\n";
  }
};

// Gives answers in the same form as check, but from a chosen source address. The query goes out as
// written, so it must already be escaped.
std::string check_from(int port, const std::string& source, const std::string& query) {
  const std::string reply = raw_request(
      port,
      "GET /server/coupon/check_coupon.php?" + query + " HTTP/1.1\r\nConnection: close\r\n\r\n",
      source);
  const int status = status_of(reply);
  return status == 200 ? body_of(reply) : "HTTP " + std::to_string(status);
}

TEST_F(CouponLimitTest, ABlockOverTheFailureLimitIsToldToWaitWithoutRedeeming) {
  const std::string code = add_coupon("m", 100);
  // Three guessers spread over one /24 share its budget.
  for (const char* src : {"127.0.0.1", "127.0.0.7", "127.0.0.200"}) {
    EXPECT_EQ(check_from(server_->port(), src, "type=m&code=BADBADBADBAD"), "-1") << src;
  }
  EXPECT_EQ(check_from(server_->port(), "127.0.0.99", "type=m&code=" + code), "HTTP 429");
  // Sent raw because check_from drops the body and headers of a reply other than 200.
  const std::string reply =
      raw_request(server_->port(),
                  "GET /server/coupon/check_coupon.php?type=m&code=" + code + " HTTP/1.1\r\n\r\n");
  EXPECT_EQ(body_of(reply), "-1");  // what an old game reads as an invalid code
  EXPECT_NE(reply.find("Retry-After: "), std::string::npos);
  const CommandResult list = admin({"coupon", "list"});
  EXPECT_NE(list.out.find("1/1"), std::string::npos) << list.out;  // still unused
  // The next /24 has its own budget.
  EXPECT_EQ(check_from(server_->port(), "127.0.1.1", "type=m&code=" + code), "100");
}

TEST_F(CouponLimitTest, ARetryOfAPaidRedemptionIsAnsweredEvenWhenBlocked) {
  const std::string code = add_coupon("m", 100);
  const std::string paid = "type=m&code=" + code + "&request_id=retry-after-lost-reply";
  EXPECT_EQ(check(paid), "100");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(check("type=m&code=BADBADBADBAD"), "-1");
  // Confirms that the block is in force: a new id is refused before the paid one is repeated.
  EXPECT_EQ(check("type=m&code=ZZZZZZZZZZZZ&request_id=another-request"), "HTTP 429");
  EXPECT_EQ(check(paid), "100");
}

TEST_F(CouponLimitTest, SuccessesDoNotCountAsFailures) {
  const std::string code = add_coupon("m", 100, {"--uses", "10"});
  // Six redemptions are twice the failure limit yet within the ten uses, so neither a counted
  // success nor exhaustion could go unnoticed.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(check("type=m&code=" + code), "100") << i;
}

}  // namespace
}  // namespace ok::test
