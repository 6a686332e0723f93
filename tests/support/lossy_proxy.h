// A loopback proxy in front of a real server that passes every request on but loses the
// replies of the first few: the server has acted, the client never hears of it.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ok::test {

class LossyProxy {
 public:
  /// Forwards to 127.0.0.1:upstream_port; the replies of the first `lose` requests are
  /// dropped (the client's connection closes with no answer).
  LossyProxy(int upstream_port, int lose);
  ~LossyProxy();
  LossyProxy(const LossyProxy&) = delete;
  LossyProxy& operator=(const LossyProxy&) = delete;

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  /// Request targets in the order they came.
  std::vector<std::string> targets() const;
  void lose_more(int n) { lose_ += n; }

 private:
  void serve();
  void pass(int client);

  int upstream_;
  std::atomic<int> lose_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex m_;
  std::vector<std::string> targets_;
};

}  // namespace ok::test
