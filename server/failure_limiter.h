// Counts failed coupon checks per client (an address block, see client_block.h) in fixed windows,
// so guessing codes from one address stops early and costs the database nothing once the limit is
// reached.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ok {

class FailureLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  FailureLimiter(std::int64_t limit, std::chrono::seconds window)
      : limit_(limit), window_(window) {}

  /// True when the address has used up its failures in the current window.
  bool blocked(const std::string& addr, Clock::time_point now);
  void record_failure(const std::string& addr, Clock::time_point now);
  /// Until the address's window ends (zero when it has none).
  std::chrono::seconds remaining(const std::string& addr, Clock::time_point now) const;
  std::size_t tracked() const;

 private:
  struct Entry {
    Clock::time_point start;
    std::int64_t failures = 0;
  };
  void prune(Clock::time_point now);

  const std::int64_t limit_;
  const std::chrono::seconds window_;
  mutable std::mutex mu_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace ok
