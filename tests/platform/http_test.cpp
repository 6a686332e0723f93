// The asynchronous HTTP client against a small loopback server of our own.
#include "platform/http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "support/headless_engine.h"

namespace ok {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Runs the HTTP client against a server in the same process, whose handler turns a request path
// into a canned reply. A test sends requests, keeps their integer handles, and polls until the
// replies are in or a deadline passes. The server works on threads of its own, so what tests read
// back from it, the request log and the connection count, sits behind a mutex and an atomic. A
// count of zero shows that an offline or refused request did not reach the network. The last tests
// put the client inside a headless engine and check when replies are delivered.
std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// One canned response per connection, decided from the request path.
class TestServer {
 public:
  // An aggregate, so handlers can write {200, "ok"} or name the members. The positional forms
  // depend on status, body and delay_ms staying the first three, in this order.
  struct Response {
    int status = 200;
    std::string body;
    int delay_ms = 0;
    bool content_length = true;  // else the body ends when the connection closes
    bool silent = false;         // read the request and never answer
  };
  using Handler = std::function<Response(const std::string& path)>;

  // The connection is then held open until the client closes it or the server stops, which is what
  // the timeout tests need.
  static Response silence() {
    Response r;
    r.silent = true;
    return r;
  }

  // Port 0 lets the kernel pick a free port, and getsockname reads the choice back for url(). The
  // acceptor starts last, once the socket listens. If bind or listen fails, no thread exists,
  // which is why the destructor asks joinable() first.
  explicit TestServer(Handler handler) : handler_(std::move(handler)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd_, 16) != 0) {
      ADD_FAILURE() << "test server cannot listen";
      return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
  }

  // The order matters. The flag ends the loops, joining the acceptor guarantees that no further
  // worker is added, and then the workers can be joined. They use the members of this object, so
  // they must be finished before it goes away.
  ~TestServer() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    std::lock_guard lock(mu_);
    for (std::thread& t : workers_) t.join();
    ::close(fd_);
  }

  // The path is appended as it stands, so it needs its own leading slash. An empty path gives just
  // scheme, address and port.
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int connections() const { return connections_; }
  /// Every request received so far, head and body as sent.
  std::vector<std::string> requests() {
    // Returns a copy made under the lock, because workers may still be appending.
    std::lock_guard lock(requests_mu_);
    return requests_;
  }

 private:
  void accept_loop() {
    while (!stop_) {
      // The 20 ms timeout keeps the thread from blocking in accept, so it looks at stop_ again
      // soon after the destructor sets it.
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      ++connections_;
      std::lock_guard lock(mu_);
      // The thread is stored rather than detached so that the destructor can join it.
      workers_.emplace_back([this, c] { serve(c); });
    }
  }

  // Waits up to `ms` for input; false once stopping or the peer closed.
  bool wait_readable(int c, int ms) {
    // poll also reports a closed peer as readable, so callers learn of the close from a recv
    // result of 0 or less. A result of false means a timeout or a poll error.
    pollfd p{c, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
  }

  // Handles one connection on its own thread: read the request, log it, ask the handler, wait out
  // the delay, answer and close. Logging comes before answering, so a test that holds its reply
  // will also find the request in requests().
  void serve(int c) {
    std::string req;
    char buf[2048];
    // TCP may deliver the head in pieces, so input is gathered until the blank line that ends it.
    // Bytes read beyond that line already belong to the body.
    while (!stop_ && req.find("\r\n\r\n") == std::string::npos) {
      if (!wait_readable(c, 20)) continue;
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      req.append(buf, static_cast<std::size_t>(n));
    }
    // A body announced by Content-Length is read whole.
    const std::size_t head_end = req.find("\r\n\r\n");
    // Header names are case-insensitive, hence the lowered copy. Lowering keeps the length, so cl
    // is also a valid offset into req.
    const std::size_t cl = lower(req.substr(0, head_end)).find("content-length:");
    if (head_end != std::string::npos && cl != std::string::npos) {
      // The 4 skips the blank line and the 15 is the length of "content-length:"; stoul skips the
      // space and stops at the line end. With head_end at 100 and a length of 14, want is 100 + 4
      // + 14 = 118 bytes.
      const std::size_t want = head_end + 4 + std::stoul(req.substr(cl + 15));
      while (!stop_ && req.size() < want) {
        if (!wait_readable(c, 20)) continue;
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.append(buf, static_cast<std::size_t>(n));
      }
    }
    {
      // The lock has a scope of its own so that it is released before the handler runs and the
      // delay begins.
      std::lock_guard lock(requests_mu_);
      requests_.push_back(req);
    }
    std::string path;
    // The path lies between the first two spaces of "GET /path HTTP/1.1". If either space is
    // missing, the handler gets an empty path.
    const auto sp1 = req.find(' ');
    const auto sp2 = req.find(' ', sp1 + 1);
    if (sp1 != std::string::npos && sp2 != std::string::npos)
      path = req.substr(sp1 + 1, sp2 - sp1 - 1);
    const Response r = handler_(path);

    const auto until = Clock::now() + std::chrono::milliseconds(r.delay_ms);
    // A silent response ignores the deadline. Input that arrives meanwhile is read and dropped.
    while (!stop_ && (r.silent || Clock::now() < until)) {
      // A client that gave up closes its end: stop waiting then.
      if (wait_readable(c, 10) && ::recv(c, buf, sizeof buf, 0) <= 0) break;
    }
    if (!r.silent && !stop_) {
      // "Connection: close" fits a server that answers once per connection. Without a
      // Content-Length, the close below is what marks the end of the body.
      std::string out = "HTTP/1.1 " + std::to_string(r.status) + " Canned\r\nConnection: close\r\n";
      if (r.content_length) out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
      out += "\r\n" + r.body;
      std::size_t sent = 0;
      while (sent < out.size()) {
        // send may take only part of the data, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a write to a closed peer into an error result; otherwise SIGPIPE
        // could end the whole test program.
        const ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
    }
    ::shutdown(c, SHUT_RDWR);
    ::close(c);
  }

  Handler handler_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread acceptor_;
  // Guards workers_, which the acceptor fills and the destructor walks.
  std::mutex mu_;
  std::vector<std::thread> workers_;
  // Separate from mu_ for a reason: the destructor holds mu_ while it joins the workers, so a
  // worker that needed mu_ to log its request would deadlock with it.
  std::mutex requests_mu_;
  std::vector<std::string> requests_;
};

// Polls like the frame loop does until `n` replies are in or `max` has passed.
std::vector<HttpReply> wait_for(HttpClient& http, std::size_t n,
                                std::chrono::milliseconds max = 5000ms) {
  // Replies gather here over several polls. On a timeout the result holds fewer than `n`, so
  // callers check the size before they index it.
  std::vector<HttpReply> done;
  const auto until = Clock::now() + max;
  while (done.size() < n && Clock::now() < until) {
    http.poll(done);
    if (done.size() < n) std::this_thread::sleep_for(2ms);
  }
  return done;
}

TEST(Http, RepliesCarryStatusAndBody) {
  TestServer server([](const std::string& path) -> TestServer::Response {
    if (path == "/server/time") return {200, "20261222231500"};
    if (path == "/empty") return {200, ""};
    // The body has no announced length here, so the client has to take the close of the connection
    // as its end.
    if (path == "/unframed") return {.status = 200, .body = "-1", .content_length = false};
    if (path == "/server/coupon/check_coupon.php?type=m&code=ABCDEF123456") return {200, "500"};
    return {404, "no such page"};
  });
  struct Case {
    std::string path;
    long status;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"/server/time", 200, "20261222231500"},
      {"/empty", 200, ""},
      {"/unframed", 200, "-1"},
      {"/server/coupon/check_coupon.php?type=m&code=ABCDEF123456", 200, "500"},
      {"/missing", 404, "no such page"},
  };
  HttpClient http;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const int h = http.get(server.url(c.path));
    EXPECT_TRUE(http.busy());
    const auto done = wait_for(http, 1);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].handle, h);
    EXPECT_TRUE(done[0].ok) << done[0].error;
    EXPECT_EQ(done[0].status, c.status);
    EXPECT_EQ(done[0].body, c.body);
    EXPECT_TRUE(done[0].error.empty());
    // ok says that an exchange took place, while success() looks at the status too: the 404 case
    // has ok true and success() false.
    EXPECT_EQ(done[0].success(), c.status == 200);
    EXPECT_FALSE(http.busy());
  }
}

TEST(Http, SeveralRequestsInFlightAreMatchedByHandle) {
  // Later requests answer sooner, so replies come back out of order.
  TestServer server([](const std::string& path) -> TestServer::Response {
    const int k = std::stoi(path.substr(1));
    // Request 1 waits (6 - 1) * 40 = 200 ms and request 6 does not wait at all.
    return {.status = 200, .body = "reply " + std::to_string(k), .delay_ms = (6 - k) * 40};
  });
  HttpClient http;
  std::map<int, std::string> expected;
  int last = 0;
  for (int k = 1; k <= 6; ++k) {
    const int h = http.get(server.url("/" + std::to_string(k)));
    EXPECT_GT(h, last);  // from 1 upward, never reused
    if (k == 1) {
      EXPECT_EQ(h, 1);
    }
    last = h;
    expected[h] = "reply " + std::to_string(k);
  }
  const auto done = wait_for(http, 6);
  ASSERT_EQ(done.size(), 6u);
  std::map<int, std::string> got;
  for (const HttpReply& r : done) {
    EXPECT_TRUE(r.success()) << r.error;
    got[r.handle] = r.body;
  }
  // Comparing whole maps catches a lost reply, a wrong handle and a mixed-up body at once.
  EXPECT_EQ(got, expected);
  EXPECT_NE(done.front().handle, 1);  // the slowest came last
  EXPECT_EQ(http.get(server.url("/6")), 7);
}

TEST(Http, RefusedConnectionFailsPromptly) {
  // A bound socket that does not listen refuses connections, and keeps the port ours.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0 from the initialiser, so the kernel picks one and getsockname reports it
  // below.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);

  HttpClient http;
  const int h =
      http.get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/server/time");
  const auto done = wait_for(http, 1, 3000ms);  // far below the 10 s timeout
  ::close(fd);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].handle, h);
  EXPECT_FALSE(done[0].ok);
  // Status 0 stands for no HTTP answer at all.
  EXPECT_EQ(done[0].status, 0);
  EXPECT_FALSE(done[0].error.empty());
  EXPECT_TRUE(done[0].body.empty());
}

TEST(Http, SilentServerTimesOut) {
  TestServer server([](const std::string&) { return TestServer::silence(); });
  HttpClient http;
  const auto start = Clock::now();
  const int h = http.get(server.url("/server/time"), 300);
  const auto done = wait_for(http, 1, 4000ms);
  ASSERT_EQ(done.size(), 1u);
  // Shows that the failure came from the timeout and not from an early error, with 50 ms of slack
  // below the 300 ms asked for.
  EXPECT_GE(Clock::now() - start, 250ms);
  EXPECT_EQ(done[0].handle, h);
  EXPECT_FALSE(done[0].ok);
  EXPECT_EQ(done[0].status, 0);
  EXPECT_NE(lower(done[0].error).find("timed out"), std::string::npos) << done[0].error;
}

// The limit is inclusive: kMaxBody bytes pass and one more fails. Each size is tried with and
// without a Content-Length, because an unframed body shows its size only as it arrives.
TEST(Http, OversizedRepliesFailCleanly) {
  struct Case {
    std::size_t size;
    bool content_length;
    bool ok;
  };
  const std::vector<Case> cases = {
      {HttpClient::kMaxBody, true, true},      {HttpClient::kMaxBody, false, true},
      {HttpClient::kMaxBody + 1, true, false}, {HttpClient::kMaxBody + 1, false, false},
      {4 * 1024 * 1024, true, false},          {4 * 1024 * 1024, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + (c.content_length ? " with length" : " unframed"));
    TestServer server([&c](const std::string&) {
      return TestServer::Response{
          .status = 200, .body = std::string(c.size, '7'), .content_length = c.content_length};
    });
    HttpClient http;
    http.get(server.url("/big"));
    const auto done = wait_for(http, 1);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].ok, c.ok) << done[0].error;
    if (c.ok) {
      EXPECT_EQ(done[0].body.size(), c.size);
    } else {
      // A reply that is cut off hands out none of the bytes already received.
      EXPECT_TRUE(done[0].body.empty());
      EXPECT_NE(done[0].error.find("larger than"), std::string::npos) << done[0].error;
    }
  }
}

TEST(Http, OfflineFailsEveryNewRequestAtTheNextPoll) {
  TestServer server([](const std::string&) { return TestServer::Response{200, "ok"}; });
  HttpClient http;
  http.set_offline(true);
  EXPECT_TRUE(http.offline());
  const int a = http.get(server.url("/a"));
  const int b = http.get(server.url("/b"));
  EXPECT_NE(a, b);
  EXPECT_TRUE(http.busy());  // reported later, not from get()
  std::vector<HttpReply> done;
  // A single poll without waiting must be enough, and it reports the failures in the order of the
  // requests.
  http.poll(done);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].handle, a);
  EXPECT_EQ(done[1].handle, b);
  for (const HttpReply& r : done) {
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
  }
  EXPECT_FALSE(http.busy());
  EXPECT_EQ(server.connections(), 0);

  http.set_offline(false);
  http.get(server.url("/c"));
  const auto again = wait_for(http, 1);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_TRUE(again[0].success());
}

TEST(Http, OnlyHttpAddressesAreFetched) {
  TestServer server([](const std::string&) { return TestServer::Response{200, "ok"}; });
  HttpClient http;
  const std::string port = server.url("").substr(std::string("http://127.0.0.1:").size());
  for (const std::string& url :
       {std::string("ftp://127.0.0.1:") + port + "/x", std::string("file:///etc/passwd"),
        std::string("gopher://127.0.0.1:") + port + "/", std::string(""), std::string("http://"),
        std::string("127.0.0.1:") + port + "/x"}) {
    SCOPED_TRACE(url);
    http.get(url);
    std::vector<HttpReply> done;
    http.poll(done);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0].ok);
    EXPECT_TRUE(done[0].body.empty());
  }
  // Several of the addresses name the server's own port, so a client that tried them would be
  // counted here.
  EXPECT_EQ(server.connections(), 0);

  http.get("HTTP://127.0.0.1:" + port + "/x");  // the scheme is case-insensitive
  const auto done = wait_for(http, 1);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(done[0].success()) << done[0].error;
}

TEST(Http, CancelledRequestsNeverReply) {
  TestServer server([](const std::string& path) {
    if (path == "/slow")
      return TestServer::Response{.status = 200, .body = "late", .delay_ms = 150};
    return TestServer::Response{200, "fast"};
  });
  HttpClient http;
  const int slow = http.get(server.url("/slow"));
  const int fast = http.get(server.url("/fast"));
  http.set_offline(true);
  // Made while offline, this is a failure waiting for the next poll and not a transfer. cancel()
  // has to drop that kind as well, and going online again must not revive it.
  const int queued = http.get(server.url("/fast"));
  http.set_offline(false);
  http.cancel(slow);
  http.cancel(queued);
  http.cancel(12345);  // unknown: ignored

  // Asks for two replies although one is due, so the loop runs for the full 600 ms. That is well
  // past the 150 ms of the slow reply, which would show up if cancelling had not worked.
  const auto done = wait_for(http, 2, 600ms);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].handle, fast);
  EXPECT_EQ(done[0].body, "fast");
  EXPECT_FALSE(http.busy());
}

TEST(Http, ClientMayGoAwayWithRequestsInFlight) {
  TestServer server([](const std::string&) { return TestServer::silence(); });
  {
    // The inner scope destroys the client while its four requests are still unanswered. The server
    // outlives it and sees the connections close.
    HttpClient http;
    for (int i = 0; i < 4; ++i) http.get(server.url("/hang"));
    std::vector<HttpReply> done;
    http.poll(done);
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(http.busy());
  }
  HttpClient again;  // a new client starts its own handles
  EXPECT_EQ(again.get(server.url("/hang")), 1);
}

TEST(Http, PutSendsItsBodyAndHeaders) {
  TestServer server([](const std::string& path) -> TestServer::Response {
    return {200, "put " + path};
  });
  HttpClient http;
  HttpRequest req;
  req.method = HttpMethod::Put;
  req.url = server.url("/server/cloud/slot");
  req.headers = {{"Authorization", "Bearer 1.abc"},
                 {"If-Match", "\"3\""},
                 {"Content-Type", "application/json"}};
  // At 3015 bytes the body also exceeds the 2048-byte buffer in serve(), so the server needs more
  // than one read.
  req.body = std::string(3000, 'x') + "{\"data\":\"QQ==\"}";  // past curl's Expect size
  const int h = http.send(req);
  auto done = wait_for(http, 1);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].handle, h);
  EXPECT_TRUE(done[0].success()) << done[0].error;
  EXPECT_EQ(done[0].body, "put /server/cloud/slot");
  const auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  const std::string& got = reqs[0];
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(got.rfind("PUT /server/cloud/slot HTTP/1.1\r\n", 0), 0u) << got;
  EXPECT_NE(got.find("\r\nAuthorization: Bearer 1.abc\r\n"), std::string::npos);
  EXPECT_NE(got.find("\r\nIf-Match: \"3\"\r\n"), std::string::npos);
  EXPECT_NE(got.find("\r\nContent-Type: application/json\r\n"), std::string::npos);
  // A client that sends Expect waits for an interim answer, which this server does not give.
  EXPECT_EQ(lower(got).find("expect:"), std::string::npos);
  EXPECT_EQ(got.substr(got.find("\r\n\r\n") + 4), req.body);

  // A GET with headers sends no body; get() is the same as send() of a GET.
  HttpRequest get;
  // The method is left unset, so this also checks that the default is GET.
  get.url = server.url("/g");
  get.headers = {{"If-None-Match", "\"1\""}};
  http.send(get);
  done = wait_for(http, 1);
  ASSERT_EQ(done.size(), 1u);
  const std::string g = server.requests().back();
  EXPECT_EQ(g.rfind("GET /g HTTP/1.1\r\n", 0), 0u) << g;
  EXPECT_NE(g.find("\r\nIf-None-Match: \"1\"\r\n"), std::string::npos);
  EXPECT_EQ(g.substr(g.find("\r\n\r\n") + 4), "");
}

TEST(Http, HeadersThatCouldSplitTheRequestAreRefused) {
  TestServer server([](const std::string&) { return TestServer::Response{200, "ok"}; });
  HttpClient http;
  // Headers travel as lines of text, so a line break in a value would begin a new header. The NUL
  // case passes its length, 3, because a plain literal would end at the zero byte. The last three
  // names are not valid tokens: a space, nothing at all, a colon.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"Authorization", "Bearer x\r\nX-Evil: 1"},
      {"X-Ok", std::string("a\0b", 3)},
      {"X-Ok", "line\nbreak"},
      {"Bad Name", "v"},
      {"", "v"},
      {"X:Y", "v"},
  };
  for (const auto& [name, value] : bad) {
    SCOPED_TRACE(name);
    HttpRequest req;
    req.url = server.url("/x");
    req.headers = {{name, value}};
    http.send(req);
    std::vector<HttpReply> done;
    http.poll(done);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0].ok);
    EXPECT_FALSE(done[0].error.empty());
  }
  EXPECT_EQ(server.connections(), 0);
}

TEST(Http, ARequestMayAcceptALargerReply) {
  const std::size_t size = HttpClient::kMaxBody * 4;
  TestServer server([size](const std::string&) {
    return TestServer::Response{200, std::string(size, 'z')};
  });
  HttpClient http;
  HttpRequest req;
  req.url = server.url("/big");
  // Set on the request, this limit replaces kMaxBody for it, and it is inclusive too: the same
  // reply fails below with a limit one byte lower.
  req.max_body = size;
  http.send(req);
  auto done = wait_for(http, 1);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(done[0].success()) << done[0].error;
  EXPECT_EQ(done[0].body.size(), size);
  req.max_body = size - 1;
  http.send(req);
  done = wait_for(http, 1);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_FALSE(done[0].ok);
  EXPECT_NE(done[0].error.find("larger than"), std::string::npos);
}

// --- in the frame loop: headless time waits for the network ---

// Keeps the frame each reply was delivered in.
class ReplyCatcher : public Object {
 public:
  std::map<int, long long> frame_of;
  std::map<int, AsyncEvent> reply;
  void on_async(const AsyncEvent& e) override {
    // Other kinds of asynchronous event may carry handles of their own, so they are left out of
    // the maps.
    if (e.kind != AsyncEvent::Kind::Http) return;
    frame_of[e.handle] = engine().frame();
    reply[e.handle] = e;
  }
  std::string_view name() const override { return "reply_catcher"; }
};

void add_catcher_room(Engine& e) {
  RoomDef def;
  def.name = "rm_test";
  // Captures nothing and looks the engine up when the room is created.
  def.create = [] { engine().create<ReplyCatcher>(0, 0); };
  e.add_room(def);
}

TEST(HttpFrames, AHeadlessFrameWaitsForTheReplySoItLandsInTheNextFrame) {
  struct Case {
    const char* name;
    TestServer::Response response;
    int timeout_ms;
    bool ok;
  } cases[] = {
      {"prompt", {200, "42", 0}, 5000, true},
      {"slow", {200, "43", 400}, 5000, true},
      {"silent, up to its timeout", TestServer::silence(), 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server([&](const std::string&) { return c.response; });
    test::HeadlessEngine h;
    Engine& e = h.engine();
    e.set_wait_for_network(true);
    add_catcher_room(e);
    e.start("rm_test");
    h.run(3);
    const long long sent_in = e.frame();
    const long long clock_before = e.device().ms();
    const int handle = e.http().get(server.url("/x"), c.timeout_ms);
    // One frame has to be enough: with waiting switched on, it holds until the reply or the
    // timeout, 400 ms of real time in the slow case.
    h.run(1);
    ReplyCatcher& catcher = *e.first<ReplyCatcher>();
    ASSERT_EQ(catcher.frame_of.count(handle), 1u);
    EXPECT_EQ(catcher.frame_of[handle], sent_in + 1);
    // The event carries 1 or 0 for success or failure, not the HTTP status code.
    EXPECT_EQ(catcher.reply[handle].status, c.ok ? 1 : 0);
    if (c.ok) {
      EXPECT_EQ(catcher.reply[handle].text, c.response.body);
    }
    // Waiting is not play: the clock moved by one frame, not by the wait.
    EXPECT_LE(e.device().ms() - clock_before, 17);
  }
}

TEST(HttpFrames, ReplayingNeverTouchesTheNetworkAndHandsOutRecordedReplies) {
  TestServer server([](const std::string&) { return TestServer::Response{200, "live"}; });
  test::HeadlessEngine h;
  Engine& e = h.engine();
  add_catcher_room(e);
  e.start("rm_test");
  e.http().set_replaying(true);
  const int first = e.http().get(server.url("/x"));
  const int second = e.http().get(server.url("/y"));
  EXPECT_EQ(second, first + 1);  // handles as in the recorded run
  h.run(5);
  ReplyCatcher& catcher = *e.first<ReplyCatcher>();
  EXPECT_TRUE(catcher.reply.empty());  // nothing recorded, nothing comes
  // Answers the second request while the first stays open, so the single entry below must be filed
  // under the second handle.
  e.http().replay(HttpReply{second, true, 200, "recorded", ""});
  h.run(1);
  EXPECT_EQ(catcher.reply.size(), 1u);
  EXPECT_EQ(catcher.reply[second].text, "recorded");
  EXPECT_EQ(server.connections(), 0);
}

}  // namespace
}  // namespace ok
