// The daily reward: the mailbox button asks the real time server over
// loopback HTTP, pays 100 Meteor once per server calendar day and saves it;
// strange replies, a silent or missing server and no network change nothing.
#include "shell/daily_reward.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "app/wiring.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/settings.h"
#include "shell/screen_fixture.h"
#include "shell/sys_lobby.h"
#include "support/game_server.h"

namespace ok::test {
namespace {

using namespace std::chrono_literals;

// ------------------------------------------------------------ servers

/// The game's own server binary on a free loopback port, in a time zone.
/// No clean stop needed: the database is thrown away, and a kept-alive
/// connection would hold a graceful stop for seconds.
class RealServer : public GameServer {
 public:
  explicit RealServer(const std::string& zone) : GameServer(0ms) { start({"--tz", zone}); }
  bool started() const { return running(); }
};

/// A listening socket on a free loopback port.
int listen_loopback(int* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 8) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  *port = ntohs(a.sin_port);
  return fd;
}

/// A tiny server that answers every request with one fixed raw reply, or
/// keeps the connection open without a word when the reply is empty.
class FakeServer {
 public:
  explicit FakeServer(std::string raw_reply) : reply_(std::move(raw_reply)) {
    fd_ = listen_loopback(&port_);
    if (fd_ >= 0) thread_ = std::thread([this] { serve(); });
  }
  ~FakeServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  bool started() const { return fd_ >= 0; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int requests() const { return requests_; }
  std::string last_request_line() {
    std::lock_guard<std::mutex> lock(mu_);
    return last_line_;
  }

 private:
  void serve() {
    std::vector<int> held;
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::string req;
      while (!stop_ && req.find("\r\n\r\n") == std::string::npos) {
        pollfd q{c, POLLIN, 0};
        if (poll(&q, 1, 20) <= 0) continue;
        char buf[1024];
        const ssize_t n = read(c, buf, sizeof buf);
        if (n <= 0) break;
        req.append(buf, static_cast<std::size_t>(n));
      }
      {
        std::lock_guard<std::mutex> lock(mu_);
        last_line_ = req.substr(0, req.find("\r\n"));
      }
      ++requests_;
      if (reply_.empty()) {
        held.push_back(c);
        continue;
      }
      std::size_t sent = 0;
      while (sent < reply_.size()) {
        const ssize_t n = send(c, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      close(c);
    }
    for (int c : held) close(c);
  }

  std::string reply_;
  int fd_ = -1, port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::mutex mu_;
  std::string last_line_;
};

std::string http_reply(int status, const std::string& body, const std::string& extra = "") {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: text/plain\r\n" + extra +
         "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

/// Date value of UTC now shifted by `hours` (the zones below keep no summer time).
double date_at_offset(std::time_t utc, int hours) {
  const std::time_t t = utc + hours * 3600;
  std::tm tm{};
  gmtime_r(&t, &tm);
  return date_value(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// ------------------------------------------------------------ fixture

class DailyRewardTest : public ScreenTest {
 protected:
  DailyRewardTest() { saved_settings_ = settings(); }
  ~DailyRewardTest() override { settings() = saved_settings_; }
  void wire_run() override {
    lobby_hooks().on_async = wired_before_;
    wire_game();
  }
  /// What the lobby's answer hook holds before the game is wired.
  std::function<void(SysLobby&, const AsyncEvent&)> wired_before_;

  SysLobby& lobby() { return *e().first<SysLobby>(); }

  /// A lobby entered with a saved profile and the game's own wiring.
  void enter(std::string_view language = "en") {
    new_profile();
    gs().language = std::string(language);
    save_profile();
    new_run();
    e().start("rm_lobby");
    h.run(1);
    ASSERT_NE(e().first<SysLobby>(), nullptr);
    ASSERT_EQ(lobby().getnick, 0);
  }

  /// A tap on the mailbox button.
  void tap_mailbox() {
    const Box b = lobby_box(LobbyControl::kDaily);
    tap(b.cx, b.cy);
  }
  /// Runs frames (in real time, the reply crosses a socket) until the kept
  /// request has been answered.
  void wait_reply(std::chrono::milliseconds limit = 5000ms) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (lobby().dailyget != 0 && std::chrono::steady_clock::now() < until) {
      h.run(1);
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(lobby().dailyget, 0) << "no reply from the time server";
  }
  /// Tap, wait for the answer and return the one message it opened (closing it).
  std::string claim() {
    tap_mailbox();
    EXPECT_NE(lobby().dailyget, 0);
    wait_reply();
    return take_message();
  }
  std::string take_message() {
    const auto& open = e().dialogs().open();
    EXPECT_EQ(open.size(), 1u);
    if (open.size() != 1) return "";
    const std::string text = open.front().text;
    last_korean_ = open.front().korean;
    e().dialogs().dismiss_message();
    h.run(1);
    return text;
  }
  std::string profile_bytes() {
    std::ifstream in(h.save_dir() / "playerbig.dat", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  /// The profile as the next run would load it.
  GameState reloaded() {
    Context next;
    files::set_save_dir(h.save_dir());
    storage_load("en");
    return gs();
  }
  /// The device's network switch, as the platform reports it.
  void network(bool on) {
    InputEvent ev;
    ev.kind = on ? InputEvent::Kind::NetworkOn : InputEvent::Kind::NetworkOff;
    e().queue_input(ev);
  }
  int coins() {
    const auto& fx = e().audio().effects_played();
    return static_cast<int>(std::count(fx.begin(), fx.end(), "snd_coin"));
  }

  bool last_korean_ = false;

 private:
  Settings saved_settings_;
};

const std::string kGot = "Daily Reward: 100 Meteor got it!";
const std::string kGotKo = "출석 보상: 100 메테오 획득!";

// ------------------------------------------------------------ parsing

TEST(ServerTimeParse, OnlyFourteenDigitsOfARealMoment) {
  const auto t = parse_server_time("20240229235958");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->year, 2024);
  EXPECT_EQ(t->month, 2);
  EXPECT_EQ(t->day, 29);
  EXPECT_EQ(t->hour, 23);
  EXPECT_EQ(t->minute, 59);
  EXPECT_EQ(t->second, 58);
  for (const char* good : {"19000101000000", "20000229120000", "99991231235959"})
    EXPECT_TRUE(parse_server_time(good)) << good;
  for (const char* bad : {
           "",                  // empty
           "2017010100000",     // 13 digits
           "201701010000000",   // 15 digits
           "20170101000000\n",  // a line break after
           " 20170101000000",   // a space before
           "2017010100000a",    // a letter
           "+2017010100000",    // a sign
           "2017-01-01 00:0",   // punctuation, 14 characters
           "20170001000000",    // month 0
           "20171301000000",    // month 13
           "20170100000000",    // day 0
           "20170431000000",    // 31 April
           "20230229000000",    // 29 February of a common year
           "21000229000000",    // 2100 is not a leap year
           "20170101240000",    // hour 24
           "20170101006000",    // minute 60
           "20170101000060",    // second 60
           "18991231235959",    // before any date value a profile holds
           "00000000000000",
       })
    EXPECT_FALSE(parse_server_time(bad)) << '"' << bad << '"';
}

TEST(ServerTimeParse, DateValuesAndTheCalendarDayRule) {
  const auto dv = [](const char* digits) { return server_date_value(*parse_server_time(digits)); };
  EXPECT_NEAR(dv("20161231235959"), kNewProfileLastAccess, 1e-9);
  EXPECT_DOUBLE_EQ(dv("20170101000000"), 42736.0);
  EXPECT_DOUBLE_EQ(dv("20170101120000"), 42736.5);

  struct Case {
    const char* last;
    const char* now;
    bool pays;
  };
  const Case cases[] = {
      {"20161231235959", "20170101000000", true},   // a new profile on 1 January 2017
      {"20161231235959", "20161231235959", false},  // the very second of the default
      {"20201231120000", "20210101000000", true},   // 31 December of a leap year, then 1 January
      {"20171231000000", "20180101000000", true},   // day 365 of a year before day 1 of the next
      {"20240228080000", "20240229070000", true},   // into a leap day
      {"20240301000000", "20240301235959", false},  // later the same day
      {"20240301235959", "20240302000000", true},   // one second, one day
      {"20240305100000", "20240301100000", false},  // a server clock set back
      {"20250101000000", "20241231235959", false},  // set back across a year
  };
  for (const Case& c : cases)
    EXPECT_EQ(later_calendar_day(dv(c.now), dv(c.last)), c.pays) << c.last << " -> " << c.now;
}

// ------------------------------------------------------------ the real server

TEST_F(DailyRewardTest, RealServerPaysOncePerServerDay) {
  enter();
  const std::string before_any = profile_bytes();
  {
    // Twelve hours behind UTC: the server's day, not the device's.
    RealServer server("Etc/GMT+12");
    ASSERT_TRUE(server.started()) << server.error();
    settings().time_server = server.url();

    const std::time_t t0 = std::time(nullptr);
    EXPECT_EQ(claim(), kGot);
    const std::time_t t1 = std::time(nullptr);
    EXPECT_EQ(gs().money, 100);
    EXPECT_EQ(coins(), 1);
    // The server's own time, as sent.
    EXPECT_GE(gs().lastaccess, date_at_offset(t0, -12) - 1e-6);
    EXPECT_LE(gs().lastaccess, date_at_offset(t1, -12) + 1e-6);
    // Saved in the same step.
    const GameState disk = reloaded();
    EXPECT_EQ(disk.money, 100);
    EXPECT_DOUBLE_EQ(disk.lastaccess, gs().lastaccess);
    EXPECT_NE(profile_bytes(), before_any);

    // Again the same server day: refused, nothing written.
    const std::string after_first = profile_bytes();
    const double first = gs().lastaccess;
    EXPECT_EQ(claim(), std::string(kDailyRewardTexts.no_reward.en));
    EXPECT_EQ(gs().money, 100);
    EXPECT_DOUBLE_EQ(gs().lastaccess, first);
    EXPECT_EQ(coins(), 1);
    EXPECT_EQ(profile_bytes(), after_first);
  }
  // The same moment fourteen hours ahead of UTC is a later server day.
  RealServer later("Etc/GMT-14");
  ASSERT_TRUE(later.started()) << later.error();
  settings().time_server = later.url() + "/";  // a trailing slash is not doubled
  const double first = gs().lastaccess;
  EXPECT_EQ(claim(), kGot);
  EXPECT_EQ(gs().money, 200);
  EXPECT_EQ(coins(), 2);
  EXPECT_GT(gs().lastaccess, first + 1);
  EXPECT_EQ(reloaded().money, 200);
}

TEST_F(DailyRewardTest, KoreanProfileGetsKoreanMessages) {
  enter("ko");
  RealServer server("Asia/Seoul");
  ASSERT_TRUE(server.started()) << server.error();
  settings().time_server = server.url();
  EXPECT_EQ(claim(), kGotKo);
  EXPECT_TRUE(last_korean_);
  EXPECT_EQ(claim(), std::string(kDailyRewardTexts.no_reward.ko));
  server.stop();
  EXPECT_EQ(claim(), std::string(kDailyRewardTexts.time_server_down.ko) + " (0)");
  network(false);
  h.run(1);
  tap_mailbox();
  EXPECT_EQ(lobby().dailyget, 0);
  EXPECT_EQ(take_message(), std::string(kMenuTexts.no_network.ko));
  EXPECT_EQ(gs().money, 100);
}

// ------------------------------------------------------------ the fixed-reply server

TEST_F(DailyRewardTest, ServerDaysAgainstTheSavedLastCollection) {
  enter();
  struct Case {
    const char* name;
    double last;
    std::int64_t money;
    int sfx;
    const char* body;
    bool pays;
    std::int64_t money_after;
  };
  const double dec31_2020 = date_value(2020, 12, 31, 23, 59, 59);
  const Case cases[] = {
      {"new profile, first second of 2017", kNewProfileLastAccess, 0, 1, "20170101000000", true,
       100},
      {"new profile, last second of 2016", kNewProfileLastAccess, 0, 1, "20161231235959", false, 0},
      {"leap-year new year's eve, then 1 January", dec31_2020, 7, 1, "20210101000000", true, 107},
      {"23:59:59 then the same day's noon", dec31_2020, 7, 1, "20201231120000", false, 7},
      {"server clock set back", dec31_2020, 7, 1, "20190615120000", false, 7},
      {"sounds off", kNewProfileLastAccess, 0, 0, "20260101000000", true, 100},
      {"balance at the top of its width", kNewProfileLastAccess, kMoneyMax - 40, 1,
       "20260101000000", true, kMoneyMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServer server(http_reply(200, c.body));
    ASSERT_TRUE(server.started());
    settings().time_server = server.url();
    gs().lastaccess = c.last;
    gs().money = c.money;
    gs().sfxvol = c.sfx;
    ASSERT_EQ(storage_save(), SaveResult::kOk);
    const std::string before = profile_bytes();
    const int coins_before = coins();

    const std::string msg = claim();
    EXPECT_EQ(server.last_request_line(), "GET /server/time HTTP/1.1");
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(gs().money, c.money_after);
    EXPECT_EQ(coins() - coins_before, c.pays && c.sfx == 1 ? 1 : 0);
    if (c.pays) {
      EXPECT_EQ(msg, kGot);
      EXPECT_DOUBLE_EQ(gs().lastaccess, server_date_value(*parse_server_time(c.body)));
      const GameState disk = reloaded();
      EXPECT_EQ(disk.money, c.money_after);
      EXPECT_DOUBLE_EQ(disk.lastaccess, gs().lastaccess);
    } else {
      EXPECT_EQ(msg, std::string(kDailyRewardTexts.no_reward.en));
      EXPECT_DOUBLE_EQ(gs().lastaccess, c.last);
      EXPECT_EQ(profile_bytes(), before);
    }
  }
}

TEST_F(DailyRewardTest, StrangeRepliesChangeNothing) {
  enter();
  struct Case {
    const char* name;
    std::string reply;
    long code;
  };
  const std::string big(HttpClient::kMaxBody + 1, '2');
  const Case cases[] = {
      {"text", http_reply(200, "hello"), 200},
      {"empty body", http_reply(200, ""), 200},
      {"13 digits", http_reply(200, "2026010100000"), 200},
      {"digits and a line break", http_reply(200, "20260101000000\n"), 200},
      {"impossible date", http_reply(200, "20261332000000"), 200},
      {"a time as JSON", http_reply(200, "{\"time\":\"20260101000000\"}"), 200},
      {"server error with digits", http_reply(500, "20260101000000"), 500},
      {"not found", http_reply(404, "20260101000000"), 404},
      {"redirect", http_reply(302, "", "Location: http://127.0.0.1:1/server/time\r\n"), 302},
      {"reply too large", http_reply(200, big), 200},
      {"not HTTP", "20260101000000", 0},
      {"nobody listening", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gs().lastaccess = kNewProfileLastAccess;
    gs().money = 5;
    ASSERT_EQ(storage_save(), SaveResult::kOk);
    const std::string before = profile_bytes();
    std::string msg;
    if (c.code == -1) {
      // Nobody listens on the port any more.
      int port = 0;
      const int fd = listen_loopback(&port);
      ASSERT_GE(fd, 0);
      close(fd);
      settings().time_server = "http://127.0.0.1:" + std::to_string(port);
      msg = claim();
      EXPECT_EQ(msg, std::string(kDailyRewardTexts.time_server_down.en) + " (0)");
    } else {
      FakeServer server(c.reply);
      ASSERT_TRUE(server.started());
      settings().time_server = server.url();
      msg = claim();
      EXPECT_EQ(msg, std::string(kDailyRewardTexts.time_server_down.en) + " (" +
                         std::to_string(c.code) + ")");
    }
    EXPECT_EQ(gs().money, 5);
    EXPECT_DOUBLE_EQ(gs().lastaccess, kNewProfileLastAccess);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(profile_bytes(), before);
  }
}

TEST_F(DailyRewardTest, SilentServerTimesOut) {
  enter();
  FakeServer server("");  // accepts and never answers
  ASSERT_TRUE(server.started());
  settings().time_server = server.url();
  daily_reward_request(lobby(), 300);
  ASSERT_NE(lobby().dailyget, 0);
  wait_reply(5000ms);
  EXPECT_EQ(take_message(), std::string(kDailyRewardTexts.time_server_down.en) + " (0)");
  EXPECT_EQ(server.requests(), 1);
  EXPECT_EQ(gs().money, 0);
  EXPECT_DOUBLE_EQ(gs().lastaccess, kNewProfileLastAccess);
}

TEST_F(DailyRewardTest, OfflineAsksNoServer) {
  enter();
  FakeServer server(http_reply(200, "20260101000000"));
  ASSERT_TRUE(server.started());
  settings().time_server = server.url();
  const std::string before = profile_bytes();
  network(false);
  h.run(1);
  tap_mailbox();
  EXPECT_EQ(lobby().dailyget, 0);
  EXPECT_EQ(take_message(), std::string(kMenuTexts.no_network.en));
  h.run(30);
  EXPECT_EQ(server.requests(), 0);
  EXPECT_EQ(gs().money, 0);
  EXPECT_EQ(profile_bytes(), before);
  // Back online, the same button pays.
  network(true);
  h.run(1);
  EXPECT_EQ(claim(), kGot);
  EXPECT_EQ(gs().money, 100);
}

TEST_F(DailyRewardTest, OnlyTheKeptRequestIsActedOn) {
  // Whatever the lobby passes on and the reward does not own goes further.
  std::vector<int> passed_on;
  wired_before_ = [&](SysLobby&, const AsyncEvent& ev) {
    if (ev.kind == AsyncEvent::Kind::Http) passed_on.push_back(ev.handle);
  };
  enter();
  FakeServer server(http_reply(200, "20260101000000"));
  ASSERT_TRUE(server.started());
  settings().time_server = server.url();

  // A reply to somebody else's request is not a reward.
  AsyncEvent foreign;
  foreign.kind = AsyncEvent::Kind::Http;
  foreign.handle = 9999;
  foreign.status = 1;
  foreign.http_status = 200;
  foreign.text = "20260101000000";
  e().post_async(foreign);
  h.run(1);
  EXPECT_EQ(passed_on, std::vector<int>{9999});
  EXPECT_EQ(gs().money, 0);
  EXPECT_TRUE(e().dialogs().open().empty());

  // A further request before the answer replaces the kept handle; one reward is paid.
  daily_reward_request(lobby());
  const int first = lobby().dailyget;
  daily_reward_request(lobby());
  EXPECT_NE(first, 0);
  EXPECT_NE(lobby().dailyget, first);
  wait_reply();
  h.run(10);
  EXPECT_EQ(gs().money, 100);
  ASSERT_EQ(e().dialogs().open().size(), 1u);
  EXPECT_EQ(e().dialogs().open().front().text, kGot);
  EXPECT_EQ(passed_on, std::vector<int>{9999});
}

}  // namespace
}  // namespace ok::test
