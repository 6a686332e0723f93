// The cloud slot layer against the real orbitkick-server on loopback: service
// status, store and synchronise with versions, refused tokens, a stale
// version, a server that is gone, and replies the game cannot read.
#include "shell/cloud_slot.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/files.h"
#include "platform/http.h"
#include "support/game_server.h"
#include "support/lossy_proxy.h"
#include "support/temp_dir.h"

namespace ok {
namespace {

using namespace std::chrono_literals;
using test::GameServer;

// What the engine makes of a finished HTTP reply.
AsyncEvent as_event(const HttpReply& r) {
  AsyncEvent e;
  e.kind = AsyncEvent::Kind::Http;
  e.handle = r.handle;
  e.status = r.ok ? 1 : 0;
  e.http_status = r.status;
  e.text = r.body;
  return e;
}

/// With `resend`, lost replies of uploads are sent again as the game does.
CloudResult wait_result(HttpClient& http, CloudSlot& slot, int handle, bool resend = false) {
  const auto until = std::chrono::steady_clock::now() + 8s;
  while (std::chrono::steady_clock::now() < until) {
    std::vector<HttpReply> done;
    http.poll(done);
    for (const HttpReply& r : done) {
      auto res = slot.take(as_event(r), resend ? &http : nullptr);
      if (res && res->handle == handle) return *res;
    }
    std::this_thread::sleep_for(2ms);
  }
  ADD_FAILURE() << "no cloud result for " << handle;
  return {};
}

class CloudSlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OK_NEED_GAME_SERVER();
    ASSERT_TRUE(server.start({"--listen", "127.0.0.1"}));
    token = server.add_account();
    ASSERT_TRUE(cloud_token_form(token)) << "account add printed something else";
    files::set_save_dir(dir_a.path());
  }

  /// A slot as one device sees it (its own save directory keeps its version).
  CloudSlot device(const test::TempDir& dir, const std::string& tok) {
    files::set_save_dir(dir.path());
    CloudSlot s;
    s.configure(server.url(), tok);
    EXPECT_EQ(s.start(), CloudSlot::kReady);
    return s;
  }
  CloudResult sync(CloudSlot& s) { return wait_result(http, s, s.synchronise(http)); }
  CloudResult store(CloudSlot& s, const std::string& text, const std::string& desc = "d") {
    return wait_result(http, s, s.store(http, text, desc));
  }

  GameServer server;
  std::string token;
  test::TempDir dir_a, dir_b;
  HttpClient http;
};

TEST(CloudSlotStatus, ReadyOnlyWithAnHttpAddressAndAnAccountToken) {
  const std::string good = "12." + std::string(64, 'a');
  struct Case {
    std::string url, token;
    int status;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1:8470", good, CloudSlot::kReady},
      {"HTTPS://cloud.example/", good, CloudSlot::kReady},
      {"https://cloud.example:8443/base", good, CloudSlot::kReady},
      {"http://localhost:8470", good, CloudSlot::kReady},
      {"http://[::1]:8470", good, CloudSlot::kReady},
      {"http://cloud.example:8470", good, CloudSlot::kPlainRemote},
      {"http://127.0.0.1.evil.example", good, CloudSlot::kPlainRemote},
      {"http://user@127.0.0.1:8470", good, CloudSlot::kNoServer},
      {"http://:8470", good, CloudSlot::kNoServer},
      {"", good, CloudSlot::kNoServer},
      {"ftp://127.0.0.1", good, CloudSlot::kNoServer},
      {"127.0.0.1:8470", good, CloudSlot::kNoServer},
      {"http://127.0.0.1:8470", "", CloudSlot::kNoAccount},
      {"http://127.0.0.1:8470", "secret", CloudSlot::kNoAccount},
      {"http://127.0.0.1:8470", "12." + std::string(63, 'a'), CloudSlot::kNoAccount},
      {"http://127.0.0.1:8470", "12." + std::string(64, 'g'), CloudSlot::kNoAccount},
      {"http://127.0.0.1:8470", "x1." + std::string(64, 'a'), CloudSlot::kNoAccount},
      {"http://127.0.0.1:8470", "." + std::string(64, 'a'), CloudSlot::kNoAccount},
      {"http://127.0.0.1:8470", good + "\r\nX-Evil: 1", CloudSlot::kNoAccount},
  };
  HttpClient http;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url + " | " + c.token);
    CloudSlot s;
    s.configure(c.url, c.token);
    EXPECT_EQ(s.status(), CloudSlot::kNotStarted);
    EXPECT_EQ(s.start(), c.status);
    EXPECT_EQ(s.status(), c.status);
    if (c.status != CloudSlot::kReady) {
      // Nothing is sent while the service is not ready.
      EXPECT_EQ(s.synchronise(http), 0);
      EXPECT_EQ(s.store(http, "x", "y"), 0);
      EXPECT_FALSE(http.busy());
    }
  }
}

TEST_F(CloudSlotTest, StoreAndSynchroniseTellNewDataFromNothingNew) {
  CloudSlot a = device(dir_a, token);
  // A slot never written is data received with an empty text.
  CloudResult r = sync(a);
  EXPECT_EQ(r.status, CloudResult::kData);
  EXPECT_EQ(r.data, "");
  EXPECT_EQ(r.version, 0);

  r = store(a, "U05BUFNIT1Q=", "Current Data of Nova7");
  ASSERT_EQ(r.status, CloudResult::kStored) << r.error;
  EXPECT_EQ(r.version, 1);
  EXPECT_EQ(a.version(), 1);
  // What this device stored is what it holds: nothing new.
  EXPECT_EQ(sync(a).status, CloudResult::kInStep);

  // The version survives a new run on the same save directory.
  CloudSlot again = device(dir_a, token);
  EXPECT_EQ(again.version(), 1);
  EXPECT_EQ(sync(again).status, CloudResult::kInStep);

  // Another device gets the data and the description.
  CloudSlot b = device(dir_b, token);
  r = sync(b);
  ASSERT_EQ(r.status, CloudResult::kData) << r.error;
  EXPECT_EQ(r.data, "U05BUFNIT1Q=");
  EXPECT_EQ(r.description, "Current Data of Nova7");
  EXPECT_EQ(r.version, 1);
  // Only an applied version counts as held.
  EXPECT_EQ(sync(b).status, CloudResult::kData);
  b.applied(r.version);
  EXPECT_EQ(sync(b).status, CloudResult::kInStep);
}

TEST_F(CloudSlotTest, AnUploadWhoseReplyWasLostIsStoredOnceNotAConflict) {
  // The server stores the first send; its reply never arrives.
  test::LossyProxy proxy(server.port(), 1);
  CloudSlot a = device(dir_a, token);
  a.configure(proxy.base(), token);
  ASSERT_EQ(a.start(), CloudSlot::kReady);
  const CloudResult r = wait_result(http, a, a.store(http, "first", "d"), true);
  EXPECT_EQ(r.status, CloudResult::kStored) << r.error;
  EXPECT_EQ(r.version, 1);
  const auto targets = proxy.targets();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0], targets[1]);  // the same upload id both times
  EXPECT_NE(targets[0].find("?request_id="), std::string::npos);
  // The next upload goes over version 1, as if nothing had been lost.
  const CloudResult next = wait_result(http, a, a.store(http, "second", "d"), true);
  EXPECT_EQ(next.status, CloudResult::kStored) << next.error;
  EXPECT_EQ(next.version, 2);
  // Every reply lost: reported as no answer after the last send.
  proxy.lose_more(CloudSlot::kStoreAttempts);
  const CloudResult gone = wait_result(http, a, a.store(http, "third", "d"), true);
  EXPECT_EQ(gone.status, CloudResult::kNoReply);
  EXPECT_EQ(proxy.targets().size(), 3u + CloudSlot::kStoreAttempts);
}

TEST_F(CloudSlotTest, AStaleVersionIsRefusedAndChangesNothing) {
  CloudSlot a = device(dir_a, token);
  ASSERT_EQ(store(a, "QUFBQQ==").status, CloudResult::kStored);

  // A device that never saw the slot may not write over it.
  CloudSlot b = device(dir_b, token);
  CloudResult r = store(b, "QkJCQg==");
  EXPECT_EQ(r.status, CloudResult::kConflict);
  EXPECT_EQ(r.version, 1);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(b.version(), 0);

  // Told to, it writes over exactly the version it was shown.
  r = wait_result(http, b, b.store_over(http, "QkJCQg==", "d", r.version));
  ASSERT_EQ(r.status, CloudResult::kStored) << r.error;
  EXPECT_EQ(r.version, 2);

  // Now the first device is the stale one.
  files::set_save_dir(dir_a.path());
  r = store(a, "Q0NDQw==");
  EXPECT_EQ(r.status, CloudResult::kConflict);
  EXPECT_EQ(r.version, 2);
  r = wait_result(http, a, a.store_over(http, "Q0NDQw==", "d", 1));
  EXPECT_EQ(r.status, CloudResult::kConflict);
  // ... and the slot still holds the second device's data.
  r = sync(a);
  EXPECT_EQ(r.status, CloudResult::kData);
  EXPECT_EQ(r.data, "QkJCQg==");
  EXPECT_EQ(r.version, 2);
}

TEST_F(CloudSlotTest, RefusedTokensAndAccountsKeepTheirSlotsApart) {
  CloudSlot a = device(dir_a, token);
  ASSERT_EQ(store(a, "QUFBQQ==").status, CloudResult::kStored);

  // Right account, wrong secret.
  const std::string wrong = token.substr(0, token.find('.') + 1) + std::string(64, '0');
  CloudSlot bad = device(dir_b, wrong);
  CloudResult r = sync(bad);
  EXPECT_EQ(r.status, CloudResult::kRefused);
  EXPECT_EQ(r.error.find(wrong.substr(wrong.find('.') + 1)), std::string::npos);
  EXPECT_EQ(store(bad, "WFhYWA==").status, CloudResult::kRefused);

  // A second account has its own, empty slot; the version kept for the
  // first account is not used for it.
  const std::string other = server.add_account();
  files::set_save_dir(dir_a.path());
  CloudSlot mine = device(dir_a, other);
  EXPECT_EQ(mine.version(), 0);
  r = sync(mine);
  EXPECT_EQ(r.status, CloudResult::kData);
  EXPECT_EQ(r.data, "");
  // The first account's slot was not touched by any of it.
  CloudSlot check = device(dir_b, token);
  r = sync(check);
  EXPECT_EQ(r.data, "QUFBQQ==");
  EXPECT_EQ(r.version, 1);
}

TEST_F(CloudSlotTest, NoServerOrNoNetworkIsAFailureWithNoReply) {
  CloudSlot a = device(dir_a, token);
  http.set_offline(true);
  CloudResult r = sync(a);
  EXPECT_EQ(r.status, CloudResult::kNoReply);
  EXPECT_FALSE(r.error.empty());
  http.set_offline(false);

  server.stop();
  r = sync(a);
  EXPECT_EQ(r.status, CloudResult::kNoReply);
  r = store(a, "QUFBQQ==");
  EXPECT_EQ(r.status, CloudResult::kNoReply);
  EXPECT_EQ(a.version(), 0);
}

TEST_F(CloudSlotTest, RepliesNobodyHeardAreForgottenAfterAWhile) {
  CloudSlot a = device(dir_a, token);
  http.set_offline(true);
  const int first = a.synchronise(http);
  int last = first;
  for (int i = 0; i < 16; ++i) last = a.synchronise(http);
  EXPECT_FALSE(a.pending(first));
  EXPECT_TRUE(a.pending(last));
  std::vector<HttpReply> done;
  http.poll(done);
  ASSERT_EQ(done.size(), 17u);
  EXPECT_FALSE(a.take(as_event(done.front())));
  EXPECT_TRUE(a.take(as_event(done.back())));
  EXPECT_FALSE(a.pending(last));
}

// A server that answers every request with one canned reply.
class CannedServer {
 public:
  explicit CannedServer(std::string reply) : reply_(std::move(reply)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 4);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string req;
      char buf[4096];
      while (req.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.append(buf, static_cast<std::size_t>(n));
      }
      ::send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
      ::shutdown(c, SHUT_RDWR);
      ::close(c);
    });
  }
  ~CannedServer() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  std::string reply_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

std::string http_reply(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) +
         " X\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
         body;
}

TEST(CloudSlotReplies, RepliesTheGameCannotReadAreFailures) {
  const std::string tok = "1." + std::string(64, 'f');
  struct Case {
    const char* name;
    bool store;
    int status;
    std::string body;
    int expect;
  };
  const std::vector<Case> cases = {
      {"not json", false, 200, "<html>hello</html>", CloudResult::kStrange},
      {"json list", false, 200, "[1,2]", CloudResult::kStrange},
      {"no data", false, 200, R"({"version":1,"description":""})", CloudResult::kStrange},
      {"version text", false, 200, R"({"version":"1","description":"","data":""})",
       CloudResult::kStrange},
      {"negative version", false, 200, R"({"version":-1,"description":"","data":""})",
       CloudResult::kStrange},
      {"data not text", false, 200, R"({"version":1,"description":"","data":7})",
       CloudResult::kStrange},
      {"unasked 304", false, 304, "", CloudResult::kStrange},
      {"server error", false, 500, "oops", CloudResult::kRejected},
      {"redirect", false, 302, "", CloudResult::kRejected},
      {"stored without version", true, 200, "{}", CloudResult::kStrange},
      {"stored version 0", true, 200, R"({"version":0})", CloudResult::kStrange},
      {"conflict unreadable", true, 412, "nope", CloudResult::kStrange},
      {"too large", true, 413, "", CloudResult::kRejected},
      {"refused", true, 401, "", CloudResult::kRefused},
      {"fine", false, 200, R"({"version":4,"description":"D","data":"QQ==","updated":null})",
       CloudResult::kData},
  };
  test::TempDir dir;
  files::set_save_dir(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CannedServer server(http_reply(c.status, c.body));
    HttpClient http;
    CloudSlot s;
    s.configure(server.url(), tok);
    ASSERT_EQ(s.start(), CloudSlot::kReady);
    const int h = c.store ? s.store(http, "QQ==", "d") : s.synchronise(http);
    const CloudResult r = wait_result(http, s, h);
    EXPECT_EQ(r.status, c.expect) << r.error;
    if (c.expect < 0) {
      EXPECT_FALSE(r.error.empty());
      EXPECT_EQ(s.version(), 0);
    }
    // Another object's reply is not the slot's.
    AsyncEvent other;
    other.kind = AsyncEvent::Kind::Http;
    other.handle = h + 100;
    EXPECT_FALSE(s.take(other));
  }
}

}  // namespace
}  // namespace ok
