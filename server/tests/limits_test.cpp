// The server against clients that do not play fair, on the real binary over loopback:
// malformed requests, floods of header lines, bodies over the limit (chunked too), slow and
// idle connections, and the caps on connections.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "fixture.h"

namespace ok::test {
namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

class LimitsTest : public ServerTest {
 protected:
  std::string config_text() const override {
    return "coupon_fail_limit = 100000\nread_timeout = 1\nbody_timeout = 1\nidle_timeout = 1\n"
           "max_connections_per_address = 4\nmax_connections = 6\n";
  }
  std::string token() const {
    const CommandResult r = admin({"account", "add"});
    return r.out.substr(0, r.out.find('\n'));
  }
};

TEST_F(LimitsTest, MalformedRequestsAreAnsweredAtOnce) {
  const std::string ok_get = "GET /server/time HTTP/1.1\r\nHost: x\r\n\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    int status;
  };
  const std::vector<Case> cases = {
      {"not http", "HELLO THERE\r\n\r\n", 400},
      {"header without colon", "GET /server/time HTTP/1.1\r\nHost x\r\n\r\n", 400},
      {"bad version", "GET /server/time HTTP/7\r\n\r\n", 400},
      {"bad content length",
       "PUT /server/cloud/slot HTTP/1.1\r\nHost: x\r\nContent-Length: lots\r\n\r\n", 400},
      {"two content lengths",
       "PUT /server/cloud/slot HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
      {"bad chunk size",
       "PUT /server/cloud/slot HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nZZ\r\nabc\r\n", 400},
      // No Content-Length means no body: answered, not waited on.
      {"put without length",
       "PUT /server/cloud/slot HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 401},
  };
  for (const Case& c : cases) {
    const auto t0 = Clock::now();
    const std::string reply = raw_request(server_->port(), c.bytes);
    EXPECT_EQ(status_of(reply), c.status) << c.what << ": " << reply.substr(0, 60);
    EXPECT_LT(ms_since(t0), 700) << c.what;  // well inside the 1 s read deadline
  }
  EXPECT_EQ(status_of(raw_request(server_->port(), ok_get)), 200);
}

TEST_F(LimitsTest, FloodsOfHeaderLinesAreRefused431) {
  std::string many = "GET /server/time HTTP/1.1\r\n";
  for (int i = 0; i < 10000; ++i) many += "X-Line-" + std::to_string(i) + ": v\r\n";
  many += "\r\n";
  std::string count = "GET /server/time HTTP/1.1\r\n";
  for (int i = 0; i < 101; ++i) count += "X" + std::to_string(i) + ": v\r\n";  // small but many
  count += "\r\n";
  const std::string big =
      "GET /server/time HTTP/1.1\r\nX-Big: " + std::string(20000, 'b') + "\r\n\r\n";
  for (const std::string* bytes : std::vector<const std::string*>{&many, &count, &big}) {
    const std::string reply = raw_request(server_->port(), *bytes);
    EXPECT_EQ(status_of(reply), 431) << reply.substr(0, 60);
  }
}

TEST_F(LimitsTest, BodiesOverTheLimitAreRefused413WhileReading) {
  const std::string auth = "Authorization: Bearer " + token() + "\r\n";
  // Announced too large: refused before a byte of the body is read.
  const std::string announced =
      "PUT /server/cloud/slot HTTP/1.1\r\n" + auth + "Content-Length: 1073741824\r\n\r\n";
  EXPECT_EQ(status_of(raw_request(server_->port(), announced)), 413);

  // 1 GiB in chunks, sent as fast as the server takes it, while the reply is awaited.
  const int fd = connect_from(server_->port());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(send_all(
      fd, "PUT /server/cloud/slot HTTP/1.1\r\n" + auth + "Transfer-Encoding: chunked\r\n\r\n"));
  const std::string chunk = "10000\r\n" + std::string(0x10000, 'A') + "\r\n";
  std::atomic<bool> done{false};
  std::atomic<std::size_t> sent{0};
  std::thread sender([&] {
    while (!done && sent < (1ull << 30)) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
  });
  const auto t0 = Clock::now();
  const std::string reply = read_reply(fd, 5000);
  done = true;
  sender.join();
  close(fd);
  EXPECT_EQ(status_of(reply), 413) << reply.substr(0, 60);
  // What the client got off its hands: the 512 KiB limit plus what the socket buffers hold.
  EXPECT_LT(sent.load(), 16u << 20);
  EXPECT_LT(ms_since(t0), 3000);
  // Small chunked bodies within the limit still arrive whole.
  const std::string small = "{\"data\": \"abc\", \"description\": \"d\"}";
  char size[16];
  std::snprintf(size, sizeof size, "%zx", small.size());
  const std::string put = "PUT /server/cloud/slot HTTP/1.1\r\n" + auth +
                          "Transfer-Encoding: chunked\r\n\r\n" + size + "\r\n" + small +
                          "\r\n0\r\n\r\n";
  EXPECT_EQ(status_of(raw_request(server_->port(), put)), 200);
}

TEST_F(LimitsTest, SlowClientsMeetTheirDeadlinesWith408) {
  struct Case {
    const char* what;
    std::string start;  // sent at once; then one byte every 200 ms
    std::string drip;
  };
  const std::vector<Case> cases = {
      {"head", "GET /server/time HTTP/1.1\r\n", "X"},
      {"body", "PUT /server/cloud/slot HTTP/1.1\r\nContent-Length: 100\r\n\r\n", "a"},
  };
  for (const Case& c : cases) {
    const int fd = connect_from(server_->port());
    ASSERT_GE(fd, 0);
    const auto t0 = Clock::now();
    ASSERT_TRUE(send_all(fd, c.start));
    std::string reply;
    while (ms_since(t0) < 4000 && reply.empty()) {
      if (!send_all(fd, c.drip)) break;
      reply = read_reply(fd, 200);
    }
    reply += read_reply(fd, 500);
    close(fd);
    EXPECT_EQ(status_of(reply), 408) << c.what << ": " << reply.substr(0, 60);
    EXPECT_LT(ms_since(t0), 2500) << c.what;  // the 1 s deadline, not each byte's
  }
  // A connection that never sends is closed once the idle deadline passes.
  const int idle = connect_from(server_->port());
  const auto t0 = Clock::now();
  EXPECT_EQ(read_reply(idle, 4000), "");
  EXPECT_LT(ms_since(t0), 2500);
  close(idle);
}

TEST_F(LimitsTest, ConnectionCapsAnswer503) {
  const std::string get = "GET /server/time HTTP/1.1\r\nHost: x\r\n\r\n";
  std::vector<int> held;
  for (int i = 0; i < 4; ++i) held.push_back(connect_from(server_->port(), "127.0.0.1"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::string refused = raw_request(server_->port(), get, "127.0.0.1");
  EXPECT_EQ(status_of(refused), 503) << refused.substr(0, 60);
  EXPECT_NE(refused.find("Retry-After"), std::string::npos);
  // Another address has its own budget, up to the total of 6.
  for (int i = 0; i < 2; ++i) held.push_back(connect_from(server_->port(), "127.0.0.2"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(status_of(raw_request(server_->port(), get, "127.0.0.3")), 503);
  for (int fd : held) close(fd);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(status_of(raw_request(server_->port(), get, "127.0.0.1")), 200);
}

// Thousands of connections that send nothing or one byte a second must not keep a fresh
// client waiting, nor make the server grow.
class CrowdTest : public ServerTest {
 protected:
  std::string config_text() const override {
    return "read_timeout = 120\nidle_timeout = 120\nmax_connections_per_address = 100000\n";
  }
};

TEST_F(CrowdTest, FreshClientIsServedPastAThousandSlowAndAThousandIdleConnections) {
  constexpr int kEach = 1000;
  if (!raise_descriptor_limit(2 * kEach + 256)) GTEST_SKIP() << "descriptor limit too low";
  std::vector<int> slow, idle;
  for (int i = 0; i < kEach; ++i) {
    // Spread over source addresses, as a crowd would be.
    const std::string src = "127.0.1." + std::to_string(1 + i % 200);
    slow.push_back(connect_from(server_->port(), src));
    idle.push_back(connect_from(server_->port(), src));
  }
  ASSERT_EQ(std::count(slow.begin(), slow.end(), -1), 0);
  ASSERT_EQ(std::count(idle.begin(), idle.end(), -1), 0);
  std::atomic<bool> done{false};
  std::thread dripper([&] {
    const std::string head = "GET /server/time HTTP/1.1\r\nX-Slow: ";
    std::size_t at = 0;
    while (!done) {
      for (int fd : slow) send(fd, &head[std::min(at, head.size() - 1)], 1, MSG_NOSIGNAL);
      ++at;
      for (int i = 0; i < 10 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  std::vector<double> ms;
  for (int i = 0; i < 100; ++i) {
    const auto t0 = Clock::now();
    const std::string reply =
        raw_request(server_->port(), "GET /server/time HTTP/1.1\r\nConnection: close\r\n\r\n");
    ms.push_back(ms_since(t0));
    ASSERT_EQ(status_of(reply), 200) << i;
  }
  const std::size_t rss = resident_bytes(server_->pid());
  done = true;
  dripper.join();
  // Every crowd connection is still held open by the server.
  int open = 0;
  for (int fd : slow) {
    pollfd p{fd, POLLIN, 0};
    open += poll(&p, 1, 0) == 0 ? 1 : 0;
  }
  for (int fd : slow) close(fd);
  for (int fd : idle) close(fd);
  std::sort(ms.begin(), ms.end());
  const double p99 = ms[98];
  RecordProperty("p99_ms", std::to_string(p99));
  RecordProperty("server_rss_mb", std::to_string(rss >> 20));
  std::printf("fresh client p99 %.2f ms, median %.2f ms; server memory %zu MB\n", p99, ms[50],
              rss >> 20);
  EXPECT_EQ(open, kEach);
  EXPECT_LT(p99, 100.0);
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(rss, 400u << 20);  // AddressSanitizer's shadow and quarantine come on top
#else
  EXPECT_LT(rss, 100u << 20);
#endif
}

}  // namespace
}  // namespace ok::test
