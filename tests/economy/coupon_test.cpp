// Coupon redemption: the code rules and the reading of replies, then both
// currency screens over real HTTP against the real orbitkick-server on a free
// loopback port with a fresh database, a canned responder for replies our
// server never gives, a closed port and the network switched off.
#include "economy/coupon.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "economy/money_screen.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "shell/screen_fixture.h"
#include "state/saves.h"
#include "support/file_text.h"
#include "support/game_server.h"
#include "support/lossy_proxy.h"

namespace ok::test {
namespace {

// ---------------------------------------------------------------- rules

TEST(CouponRules, WellFormedAfterUpperCasing) {
  struct Case {
    const char* text;
    bool ok;
  };
  for (const Case c :
       {Case{"ABCDEF123456", true}, Case{"abcdef123456", true}, Case{"AbC0dEf9GhI1", true},
        Case{"ABCDEF12345", false}, Case{"ABCDEF1234567", false}, Case{"ABCDEF 23456", false},
        Case{"ABCDEF-23456", false}, Case{"", false},
        // 11 characters but 12 bytes: the accent is two bytes.
        Case{"ABCDEF1234\xC3\x89", false}, Case{"ABCDEFGHIJK\xC3\xA9", false},
        Case{"ABCDEF12345\n", false}, Case{"ABCDEF12345%", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(coupon_well_formed(coupon_upper(c.text)), c.ok);
  }
  // Only ASCII letters change case; other bytes stay as they are.
  EXPECT_EQ(coupon_upper("ab9z\xC3\xA9-"), "AB9Z\xC3\xA9-");
}

TEST(CouponRules, RequestAddress) {
  EXPECT_EQ(coupon_url("http://127.0.0.1:8470", kMeteorCoupon, "ABCDEF123456"),
            "http://127.0.0.1:8470/server/coupon/check_coupon.php?type=m&code=ABCDEF123456");
  EXPECT_EQ(coupon_url("http://h:1/", kSmoneyCoupon, "ABCDEF123456"),
            "http://h:1/server/coupon/check_coupon.php?type=sm&code=ABCDEF123456");
  // Whatever reaches the query cannot add keys, a fragment or a path.
  EXPECT_EQ(url_encode("A&type=sm#x/y z?%"), "A%26type%3Dsm%23x%2Fy%20z%3F%25");
  EXPECT_EQ(url_encode("\xC3\xA9"), "%C3%A9");
}

TEST(CouponRules, ReadingReplies) {
  using K = CouponReply::Kind;
  struct Case {
    const char* body;
    std::int64_t max;
    K kind;
    std::int64_t amount;
  };
  for (const Case c : {
           Case{"-1", kMoneyMax, K::kInvalid, 0},
           Case{" -1\r\n", kMoneyMax, K::kInvalid, 0},
           Case{"0", kMoneyMax, K::kAmount, 0},
           Case{"250", kMoneyMax, K::kAmount, 250},
           Case{"250\n", kMoneyMax, K::kAmount, 250},
           Case{"4294967295", kMoneyMax, K::kAmount, kMoneyMax},
           Case{"65535", kSmoneyMax, K::kAmount, kSmoneyMax},
           Case{"00042", kSmoneyMax, K::kAmount, 42},
           Case{"4294967296", kMoneyMax, K::kStrange, 0},
           Case{"65536", kSmoneyMax, K::kStrange, 0},
           Case{"99999999999999999999999999", kMoneyMax, K::kStrange, 0},
           Case{"-2", kMoneyMax, K::kStrange, 0},
           Case{"-0", kMoneyMax, K::kStrange, 0},
           Case{"+5", kMoneyMax, K::kStrange, 0},
           Case{"1.5", kMoneyMax, K::kStrange, 0},
           Case{"1e3", kMoneyMax, K::kStrange, 0},
           Case{"12 34", kMoneyMax, K::kStrange, 0},
           Case{"", kMoneyMax, K::kStrange, 0},
           Case{"<html>oops</html>", kMoneyMax, K::kStrange, 0},
       }) {
    SCOPED_TRACE(c.body);
    const CouponReply r = read_coupon_reply(c.body, c.max);
    EXPECT_EQ(r.kind, c.kind);
    if (c.kind == K::kAmount) {
      EXPECT_EQ(r.amount, c.amount);
    }
  }
}

TEST(CouponRules, MessagesWithAmountAndStatus) {
  EXPECT_EQ(coupon_success_text(kMeteorCoupon, 250, false), "Success: 250 Meteor got it!");
  EXPECT_EQ(coupon_success_text(kMeteorCoupon, 250, true), "성공: 250 메테오 획득!");
  EXPECT_EQ(coupon_success_text(kSmoneyCoupon, 0, false), "Success: 0 Super Money got it!");
  EXPECT_EQ(coupon_success_text(kSmoneyCoupon, 7, true), "성공: 7 슈퍼머니 획득!");
  EXPECT_EQ(coupon_server_down_text(503, false),
            "Sorry, coupon server not available. Please contact the operator. (503)");
  EXPECT_EQ(coupon_server_down_text(0, true),
            "죄송합니다, 쿠폰 서버가 활성화되어있지 않습니다. 운영자에게 문의해주세요. (0)");
}

// ---------------------------------------------------------------- servers

using test::slurp;

/// The real server on a free loopback port with a fresh database; killed at
/// once when done: the database goes with the test, and a clean stop would
/// wait for the connection the game keeps open.
class CouponServer {
 public:
  CouponServer() : server_(std::chrono::milliseconds(0)) {
    const std::string config = (server_.dir() / "server.ini").string();
    std::ofstream(config) << "coupon_fail_limit = 100000\n";
    server_.start({"--config", config});
  }

  bool started() const { return server_.running(); }
  const std::string& error() const { return server_.error(); }
  std::string base() const { return server_.url(); }
  int port() const { return server_.port(); }
  /// `coupon list` of this database.
  std::string list() const { return server_.admin({"coupon", "list"}).out; }

  /// `coupon add` on this database; returns the stored code.
  std::string add(const std::string& type, long long amount, const std::string& code,
                  int uses = 1) const {
    const ServerCommand r =
        server_.admin({"coupon", "add", "--type", type, "--amount", std::to_string(amount),
                       "--code", code, "--uses", std::to_string(uses)});
    EXPECT_TRUE(r.ok()) << r.err;
    return r.out.substr(0, r.out.find('\n'));
  }

  /// Coupon checks the server has logged so far (each line is written just
  /// after its reply, so allow it a moment).
  int checks() const {
    int n = 0;
    for (int i = 0; i < 50; ++i) {
      const std::string log = slurp(server_.log_path());
      n = 0;
      for (auto at = log.find("check_coupon"); at != std::string::npos;
           at = log.find("check_coupon", at + 1))
        ++n;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return n;
  }

 private:
  GameServer server_;
};

/// A loopback HTTP responder that answers each request with what `reply`
/// says for its target, after `delay_ms`: replies our server never gives.
class CannedServer {
 public:
  using Reply = std::function<std::pair<int, std::string>(const std::string& target)>;
  explicit CannedServer(Reply reply, int delay_ms = 0)
      : reply_(std::move(reply)), delay_ms_(delay_ms) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 8) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~CannedServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    close(fd_);
  }
  CannedServer(const CannedServer&) = delete;
  CannedServer& operator=(const CannedServer&) = delete;

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> targets() const {
    std::lock_guard<std::mutex> l(m_);
    return targets_;
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::string req;
      char buf[1024];
      while (req.find("\r\n\r\n") == std::string::npos && req.size() < 8192) {
        const ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.append(buf, static_cast<std::size_t>(n));
      }
      const auto s1 = req.find(' '), s2 = req.find(' ', s1 + 1);
      const std::string target =
          s1 == std::string::npos || s2 == std::string::npos ? "" : req.substr(s1 + 1, s2 - s1 - 1);
      {
        std::lock_guard<std::mutex> l(m_);
        targets_.push_back(target);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms_));
      const auto [status, body] = reply_(target);
      const std::string out =
          "HTTP/1.1 " + std::to_string(status) +
          " Canned\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
          "\r\nConnection: close\r\n\r\n" + body;
      (void)!send(c, out.data(), out.size(), MSG_NOSIGNAL);
      close(c);
    }
  }

  Reply reply_;
  int delay_ms_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex m_;
  std::vector<std::string> targets_;
};

/// A loopback port that nothing listens on.
int closed_port() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

/// The targets a server saw with their request ids cut off; every id must be 32 hex digits
/// and the same in all of them (they are sends of one check).
std::vector<std::string> one_check(const std::vector<std::string>& targets) {
  std::vector<std::string> out;
  std::string id;
  for (const std::string& t : targets) {
    const auto at = t.find("&request_id=");
    EXPECT_NE(at, std::string::npos) << t;
    if (at == std::string::npos) return targets;
    const std::string this_id = t.substr(at + 12);
    EXPECT_EQ(this_id.size(), 32u) << t;
    EXPECT_EQ(this_id.find_first_not_of("0123456789abcdef"), std::string::npos) << t;
    if (id.empty()) id = this_id;
    EXPECT_EQ(this_id, id) << "a resend must carry the id of the first send";
    out.push_back(t.substr(0, at));
  }
  return out;
}

// ---------------------------------------------------------------- screens

constexpr const char* kMoneyRoom = "rm_money";
constexpr const char* kSmoneyRoom = "rm_smoney";

class CouponScreenTest : public ScreenTest {
 protected:
  CouponScreenTest() {
    saved_server_ = settings().coupon_server;
    new_profile();
    save_profile();
    gs().money = 100;
    gs().smoney = 5;
  }
  ~CouponScreenTest() override { settings().coupon_server = saved_server_; }

  SysMoneyScreen& screen() { return *e().first<SysMoneyScreen>(); }
  /// Enters a room as the game does: the first one at start, later ones after a frame.
  void enter(const char* room) {
    if (e().room().empty()) {
      e().start(room);
    } else {
      e().goto_room(room);
    }
    h.run(1);
  }
  /// Closes every open message, as a player tapping OK would.
  void dismiss_all() {
    while (e().dialogs().dismiss_message()) {
    }
    h.run(1);
  }
  /// Taps the coupon control and types `text` into the code entry.
  void type_code(const std::string& text) {
    dismiss_all();
    const Box b = screen().coupon_box();
    tap(b.cx, b.cy);
    ASSERT_NE(screen().coupon.getcoupon(), 0);
    ASSERT_TRUE(e().dialogs().answer_text(text));
    h.run(1);
  }
  /// Frames until no check is on its way (real time: the reply crosses loopback).
  void settle() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (screen().coupon.waiting() && std::chrono::steady_clock::now() < deadline) {
      h.run(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(screen().coupon.waiting()) << "no reply in time";
    h.run(1);
  }
  void redeem(const std::string& text) {
    type_code(text);
    settle();
  }
  std::string last_message() {
    const auto& shown = e().dialogs().shown();
    return shown.empty() ? "" : shown.back();
  }
  static std::vector<std::uint8_t> file(const char* name) {
    return files::read(name).value_or(std::vector<std::uint8_t>{});
  }
  /// The balances as the profile file holds them.
  static std::pair<std::int64_t, std::int64_t> saved_balances() {
    GameState g;
    decode_profile_block(file("playerbig.dat"), g, "en");
    return {g.money, g.smoney};
  }
  int coins() {
    int n = 0;
    for (const auto& s : e().audio().effects_played()) n += s == "snd_coin";
    return n;
  }

  std::string saved_server_;
};

class CouponServerTest : public CouponScreenTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.started()) << server.error();
    settings().coupon_server = server.base();
  }
  CouponServer server;
};

TEST_F(CouponServerTest, MeteorCodeCreditsOnceAndIsThenRefusedOnThisDevice) {
  // Two uses on the server: only the device's own list keeps it from a second credit.
  const std::string code = server.add("m", 250, "MTEST0000001", 2);
  ASSERT_EQ(code, "MTEST0000001");
  enter(kMoneyRoom);
  ASSERT_EQ(screen().coupon.list(), std::vector<std::string>{""});
  redeem("mtest0000001");  // typed in lower case
  EXPECT_EQ(last_message(), "Success: 250 Meteor got it!");
  EXPECT_EQ(gs().money, 350);
  EXPECT_EQ(gs().smoney, 5);
  EXPECT_EQ(coins(), 1);
  EXPECT_EQ(screen().coupon.lastcode(), code);
  // The placeholder is replaced: the file holds exactly this one code.
  EXPECT_EQ(file("m.coupon"), encode_coupons({code}));
  EXPECT_EQ(file("m.coupon").size(), 19u);
  EXPECT_EQ(file("sm.coupon"), encode_coupons({}));
  EXPECT_EQ(saved_balances(), std::make_pair(std::int64_t{350}, std::int64_t{5}));
  // The new balance shows at once.
  h.run(1);
  EXPECT_TRUE(text_drawn("350"));
  EXPECT_EQ(server.checks(), 1);

  // The same code again, in either case and after entering the screen anew: refused
  // here, never sent.
  for (const char* again : {"MTEST0000001", "mTeSt0000001"}) {
    SCOPED_TRACE(again);
    enter(kMoneyRoom);
    type_code(again);
    EXPECT_FALSE(screen().coupon.waiting());
    EXPECT_EQ(last_message(), "Already used code.");
  }
  EXPECT_EQ(server.checks(), 1);
  EXPECT_EQ(gs().money, 350);
  EXPECT_EQ(coins(), 1);
}

TEST_F(CouponServerTest, SuperMoneyCodeOnTheSuperMoneyScreen) {
  const std::string sm = server.add("sm", 40, "SMTEST000001");
  const std::string m = server.add("m", 30, "MTEST0000002");
  enter(kSmoneyRoom);
  redeem(sm);
  EXPECT_EQ(last_message(), "Success: 40 Super Money got it!");
  EXPECT_EQ(gs().smoney, 45);
  EXPECT_EQ(gs().money, 100);
  EXPECT_EQ(file("sm.coupon"), encode_coupons({sm}));
  EXPECT_EQ(file("m.coupon"), encode_coupons({}));
  EXPECT_EQ(saved_balances(), std::make_pair(std::int64_t{100}, std::int64_t{45}));
  EXPECT_TRUE(text_drawn("45"));

  // A Meteor code redeemed on the Meteor screen is still sent from here: the
  // server refuses it for the wrong type and nothing is recorded.
  enter(kMoneyRoom);
  redeem(m);
  EXPECT_EQ(gs().money, 130);
  enter(kSmoneyRoom);
  redeem(m);
  EXPECT_EQ(last_message(), "Invalid code.");
  EXPECT_EQ(server.checks(), 3);
  EXPECT_EQ(gs().smoney, 45);
  EXPECT_EQ(file("sm.coupon"), encode_coupons({sm}));
  EXPECT_EQ(coins(), 2);
}

TEST_F(CouponServerTest, InvalidCodesChangeNothing) {
  const std::string used = server.add("m", 10, "USEDUP000001");
  const std::string sm = server.add("sm", 10, "SMONLY000001");
  enter(kMoneyRoom);
  redeem(used);
  ASSERT_EQ(gs().money, 110);
  // Another device took its only use: this device's list is empty again.
  ASSERT_EQ(coupon_save("m", {}), SaveResult::kOk);
  enter(kMoneyRoom);
  const auto m_file = file("m.coupon");
  const auto profile = file("playerbig.dat");
  for (const std::string& code : {used, sm, std::string("NOSUCHCODE00")}) {
    SCOPED_TRACE(code);
    redeem(code);
    EXPECT_EQ(last_message(), "Invalid code.");
    EXPECT_EQ(gs().money, 110);
    EXPECT_EQ(screen().coupon.list(), std::vector<std::string>{""});
  }
  EXPECT_EQ(file("m.coupon"), m_file);
  EXPECT_EQ(file("playerbig.dat"), profile);
  EXPECT_EQ(coins(), 1);
}

TEST_F(CouponServerTest, MalformedCodesAreNeverSent) {
  enter(kMoneyRoom);
  for (const char* text : {"ABCDEF12345", "ABCDEF1234567", "ABCDEF 23456", "ABCDEF-23456", "",
                           "ABCDEF1234\xC3\x89", "ABCDEFGHIJ\xEC\xBF\xA0"}) {
    SCOPED_TRACE(text);
    type_code(text);
    EXPECT_FALSE(screen().coupon.waiting());
    EXPECT_EQ(last_message(), "Wrong inputs.");
  }
  EXPECT_EQ(server.checks(), 0);
  EXPECT_EQ(gs().money, 100);
}

TEST_F(CouponServerTest, ZeroAmountIsRecordedAndBalancesSaturate) {
  const std::string zero = server.add("m", 0, "ZERO00000001");
  const std::string big = server.add("m", 4000000000LL, "BIGM00000001");
  const std::string bigsm = server.add("sm", 1000, "BIGSM0000001");
  gs().money = 1000000000;
  gs().smoney = 65000;
  gs().sfxvol = 0;
  enter(kMoneyRoom);
  redeem(zero);
  EXPECT_EQ(last_message(), "Success: 0 Meteor got it!");
  EXPECT_EQ(gs().money, 1000000000);
  redeem(big);
  // The message names what the balance could still take, not what the code was worth.
  EXPECT_EQ(last_message(), "Success: 3294967295 Meteor got it!");
  EXPECT_EQ(gs().money, kMoneyMax);
  EXPECT_EQ(file("m.coupon"), encode_coupons({zero, big}));
  EXPECT_EQ(file("m.coupon").size(), 36u);
  enter(kSmoneyRoom);
  redeem(bigsm);
  EXPECT_EQ(last_message(), "Success: 535 Super Money got it!");
  EXPECT_EQ(gs().smoney, kSmoneyMax);
  EXPECT_EQ(saved_balances(), std::make_pair(kMoneyMax, kSmoneyMax));
  // Sound effects are off.
  EXPECT_EQ(coins(), 0);
}

TEST_F(CouponServerTest, KoreanMessages) {
  gs().language = "ko";
  const std::string code = server.add("sm", 3, "KOREAN000001");
  enter(kSmoneyRoom);
  const Box b = screen().coupon_box();
  tap(b.cx, b.cy);
  ASSERT_EQ(open_dialogs(), std::vector<std::string>{"쿠폰 코드를 입력해주세요. (12자)"});
  EXPECT_TRUE(e().dialogs().open().front().korean);
  ASSERT_TRUE(e().dialogs().answer_text(code));
  h.run(1);
  settle();
  EXPECT_EQ(last_message(), "성공: 3 슈퍼머니 획득!");
  redeem(code);
  EXPECT_EQ(last_message(), "이미 사용된 코드입니다.");
  redeem("KOREAN00000");
  EXPECT_EQ(last_message(), "잘못된 입력입니다.");
  redeem("NOSUCHCODE00");
  EXPECT_EQ(last_message(), "유효하지 않는 코드입니다.");
}

// ---------------------------------------------------------------- failures

TEST_F(CouponServerTest, AReplyLostOnTheWayIsAskedForAgainWithTheSameId) {
  const std::string code = server.add("m", 250, "LOSTREPLY001");
  // The server pays the first send, but its answer never arrives.
  test::LossyProxy proxy(server.port(), 1);
  settings().coupon_server = proxy.base();
  enter(kMoneyRoom);
  redeem(code);
  EXPECT_EQ(one_check(proxy.targets()),
            std::vector<std::string>(2, "/server/coupon/check_coupon.php?type=m&code=" + code));
  EXPECT_EQ(last_message(), "Success: 250 Meteor got it!");
  EXPECT_EQ(gs().money, 350);
  EXPECT_EQ(file("m.coupon"), encode_coupons({code}));
  EXPECT_NE(server.list().find("0/1"), std::string::npos);  // one use, paid once
}

TEST_F(CouponServerTest, ACodeTriedAgainAfterLostRepliesIsStillThePlayers) {
  const std::string code = server.add("sm", 40, "LOSTREPLY002");
  // Every send of the first try loses its reply: the player is told the server is away.
  test::LossyProxy proxy(server.port(), kCouponAttempts);
  settings().coupon_server = proxy.base();
  enter(kSmoneyRoom);
  redeem(code);
  EXPECT_EQ(last_message(), "Sorry, coupon server not available. Please contact the operator. (0)");
  EXPECT_EQ(gs().smoney, 5);
  // Trying the code again later goes with the same id, so the use already taken is paid.
  redeem(code);
  EXPECT_EQ(one_check(proxy.targets()),
            std::vector<std::string>(kCouponAttempts + 1,
                                     "/server/coupon/check_coupon.php?type=sm&code=" + code));
  EXPECT_EQ(last_message(), "Success: 40 Super Money got it!");
  EXPECT_EQ(gs().smoney, 45);
}

TEST_F(CouponScreenTest, ABlockedNetworkIsToldToTryLater) {
  CannedServer canned([](const std::string&) { return std::make_pair(429, std::string("-1")); });
  settings().coupon_server = canned.base();
  for (const char* lang : {"en", "ko"}) {
    gs().language = lang;
    enter(kMoneyRoom);
    redeem("ABCDEF123456");
    EXPECT_EQ(last_message(), std::string(lang == std::string("ko") ? kCouponTexts.try_later.ko
                                                                    : kCouponTexts.try_later.en));
    EXPECT_EQ(gs().money, 100);
    EXPECT_EQ(screen().coupon.list(), std::vector<std::string>{""});
  }
}

TEST_F(CouponScreenTest, ServerDownLeavesEverythingAsItWas) {
  settings().coupon_server = "http://127.0.0.1:" + std::to_string(closed_port());
  for (const char* room : {kMoneyRoom, kSmoneyRoom}) {
    SCOPED_TRACE(room);
    enter(room);
    const auto profile = file("playerbig.dat");
    redeem("ABCDEF123456");
    EXPECT_EQ(last_message(),
              "Sorry, coupon server not available. Please contact the operator. (0)");
    EXPECT_EQ(gs().money, 100);
    EXPECT_EQ(gs().smoney, 5);
    EXPECT_EQ(screen().coupon.list(), std::vector<std::string>{""});
    EXPECT_EQ(file("m.coupon"), encode_coupons({}));
    EXPECT_EQ(file("sm.coupon"), encode_coupons({}));
    EXPECT_EQ(file("playerbig.dat"), profile);
  }
  EXPECT_EQ(coins(), 0);
}

TEST_F(CouponScreenTest, StrangeRepliesLeaveEverythingAsItWas) {
  struct Case {
    int status;
    const char* body;
  };
  for (const Case c :
       {Case{200, "abc"}, Case{200, "4294967296"}, Case{200, "-5"}, Case{200, ""}, Case{200, "1.5"},
        Case{500, "100"}, Case{503, "-1"}, Case{302, "100"}, Case{404, "250"}}) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    CannedServer canned([&](const std::string&) { return std::make_pair(c.status, c.body); });
    settings().coupon_server = canned.base();
    enter(kMoneyRoom);
    redeem("abcdef123456");
    // A store that was not there for a moment is asked again, with the same id.
    const std::size_t sends = c.status == 503 ? kCouponAttempts : 1;
    EXPECT_EQ(one_check(canned.targets()),
              std::vector<std::string>(sends,
                                       "/server/coupon/check_coupon.php?type=m&code=ABCDEF123456"));
    EXPECT_EQ(last_message(), "Sorry, coupon server not available. Please contact the operator. (" +
                                  std::to_string(c.status) + ")");
    EXPECT_EQ(gs().money, 100);
    EXPECT_EQ(screen().coupon.list(), std::vector<std::string>{""});
    EXPECT_EQ(file("m.coupon"), encode_coupons({}));
  }
  // A body too large for a coupon reply fails as a whole.
  CannedServer huge(
      [](const std::string&) { return std::make_pair(200, std::string(70000, '9')); });
  settings().coupon_server = huge.base();
  enter(kSmoneyRoom);
  redeem("ABCDEF123456");
  EXPECT_EQ(one_check(huge.targets()),
            std::vector<std::string>(kCouponAttempts,
                                     "/server/coupon/check_coupon.php?type=sm&code=ABCDEF123456"));
  EXPECT_EQ(gs().smoney, 5);
  EXPECT_EQ(file("sm.coupon"), encode_coupons({}));
  EXPECT_NE(last_message().find("Sorry, coupon server not available."), std::string::npos);
}

TEST_F(CouponScreenTest, OfflineAsksNothingAndSendsNothing) {
  CannedServer canned([](const std::string&) { return std::make_pair(200, std::string("50")); });
  settings().coupon_server = canned.base();
  enter(kMoneyRoom);
  InputEvent off;
  off.kind = InputEvent::Kind::NetworkOff;
  e().queue_input(off);
  h.run(1);
  const Box b = screen().coupon_box();
  tap(b.cx, b.cy);
  EXPECT_EQ(screen().coupon.getcoupon(), 0);
  EXPECT_EQ(open_dialogs(),
            std::vector<std::string>{"Sorry, network connection not available. Please check "
                                     "connectivity."});
  dismiss_all();

  // The network drops while the code is being typed: the request fails at once.
  InputEvent on;
  on.kind = InputEvent::Kind::NetworkOn;
  e().queue_input(on);
  h.run(1);
  tap(b.cx, b.cy);
  ASSERT_NE(screen().coupon.getcoupon(), 0);
  e().queue_input(off);
  h.run(1);
  ASSERT_TRUE(e().dialogs().answer_text("ABCDEF123456"));
  h.run(1);
  settle();
  EXPECT_EQ(last_message(), "Sorry, coupon server not available. Please contact the operator. (0)");
  EXPECT_TRUE(canned.targets().empty());
  EXPECT_EQ(gs().money, 100);
  EXPECT_EQ(file("m.coupon"), encode_coupons({}));
}

TEST_F(CouponScreenTest, EveryAnswerOfOverlappingChecksIsCreditedOnce) {
  // A slow server: the second code is typed before the first answer comes.
  CannedServer canned(
      [](const std::string& target) {
        return std::make_pair(200,
                              std::string(target.find("FIRST") != std::string::npos ? "7" : "20"));
      },
      300);
  settings().coupon_server = canned.base();
  enter(kMoneyRoom);
  type_code("FIRST0000001");
  ASSERT_TRUE(screen().coupon.waiting());
  // The same code while its check is on its way is not sent twice.
  type_code("first0000001");
  EXPECT_EQ(last_message(), "Already used code.");
  type_code("SECOND000001");
  EXPECT_EQ(screen().coupon.lastcode(), "SECOND000001");
  // Back waits for the answers: leaving would lose a code the server has taken.
  key(Key::Backspace);
  EXPECT_EQ(e().room(), kMoneyRoom);
  settle();
  EXPECT_EQ(canned.targets().size(), 2u);
  EXPECT_EQ(gs().money, 127);
  EXPECT_EQ(file("m.coupon"), encode_coupons({"FIRST0000001", "SECOND000001"}));
  EXPECT_EQ(saved_balances().first, 127);
  EXPECT_EQ(coins(), 2);
  dismiss_all();
  key(Key::Backspace);
  EXPECT_EQ(e().room(), "rm_lobby");
}

TEST_F(CouponScreenTest, CodeListThatCannotBeWrittenCreditsNothing) {
  CannedServer canned([](const std::string&) { return std::make_pair(200, std::string("50")); });
  settings().coupon_server = canned.base();
  enter(kMoneyRoom);
  // A directory where the list file should be: the atomic replace fails.
  std::filesystem::remove(h.save_dir() / "m.coupon");
  std::filesystem::create_directory(h.save_dir() / "m.coupon");
  const auto profile = file("playerbig.dat");
  redeem("ABCDEF123456");
  EXPECT_EQ(gs().money, 100);
  EXPECT_EQ(screen().coupon.list(), std::vector<std::string>{""});
  EXPECT_EQ(file("playerbig.dat"), profile);
  EXPECT_EQ(coins(), 0);
}

}  // namespace
}  // namespace ok::test
