/*
 * A background thread takes connections from a loopback port one at a time, reads one request from
 * each, notes its target and forwards it on a new upstream connection. The reply is collected
 * whole before it is either sent back or dropped, so a loss always comes after the upstream
 * exchange. The test's thread shares targets_ with it under m_, while lose_ and stop_ are atomics.
 */
#include "support/lossy_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace ok::test {
namespace {

/// Reads one request: its head and, with a Content-Length, its body.
std::string read_request(int fd) {
  std::string req;
  char buf[4096];
  std::size_t want = std::string::npos;
  while (req.size() < (64u << 20)) {
    const auto end = req.find("\r\n\r\n");
    if (end != std::string::npos && want == std::string::npos) {
      std::size_t length = 0;
      const auto cl = req.find("Content-Length: ");
      if (cl != std::string::npos && cl < end)
        length = std::strtoull(req.c_str() + cl + 16, nullptr, 10);
      // The 4 is the blank line's "\r\n\r\n": with end at 100 and a length of 20, the request is
      // complete at 124 bytes.
      want = end + 4 + length;
    }
    if (want != std::string::npos && req.size() >= want) break;
    pollfd p{fd, POLLIN, 0};
    // Five seconds of silence end the read, and the caller gets what has come so far.
    if (poll(&p, 1, 5000) <= 0) break;
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    req.append(buf, static_cast<std::size_t>(n));
  }
  return req;
}

bool send_all(int fd, const std::string& s) {
  std::size_t at = 0;
  while (at < s.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error return instead of a SIGPIPE that would end the test process.
    const ssize_t n = send(fd, s.data() + at, s.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

LossyProxy::LossyProxy(int upstream_port, int lose) : upstream_(upstream_port), lose_(lose) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // sin_port is still 0, so the system picks a free port and getsockname reads it back. On failure
  // port_ stays 0 and no thread starts, which is why the destructor checks joinable.
  if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 16) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    return;
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LossyProxy::~LossyProxy() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  // Closed only after the join, because serve polls fd_ until it ends.
  close(fd_);
}

std::vector<std::string> LossyProxy::targets() const {
  std::lock_guard<std::mutex> l(m_);
  return targets_;
}

void LossyProxy::serve() {
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    // The short timeout lets an idle loop notice stop_ within about 20 ms.
    if (poll(&p, 1, 20) <= 0) continue;
    const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    pass(c);
    close(c);
  }
}

void LossyProxy::pass(int client) {
  std::string req = read_request(client);
  const auto s1 = req.find(' '), s2 = req.find(' ', s1 + 1);
  if (s1 == std::string::npos || s2 == std::string::npos) return;
  {
    std::lock_guard<std::mutex> l(m_);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives "/a". The lock ends before any
    // upstream traffic, so targets() need not wait for the network.
    targets_.push_back(req.substr(s1 + 1, s2 - s1 - 1));
  }
  // One request per upstream connection, so the upstream reply ends with its connection.
  req.insert(req.find("\r\n") + 2, "Connection: close\r\n");
  const int up = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(upstream_));
  std::string reply;
  if (connect(up, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && send_all(up, req)) {
    char buf[4096];
    for (;;) {
      pollfd p{up, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) break;
      const ssize_t n = recv(up, buf, sizeof buf, 0);
      if (n <= 0) break;
      reply.append(buf, static_cast<std::size_t>(n));
    }
  }
  close(up);
  if (lose_ > 0) {
    --lose_;
    return;  // the server has answered; the client hears nothing
  }
  send_all(client, reply);
}

}  // namespace ok::test
