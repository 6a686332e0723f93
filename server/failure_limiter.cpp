/*
 * Keeps one entry per address with the start of its window and a failure count, behind one mutex.
 * The window is fixed: it runs from the first failure, and later ones do not extend it.
 * record_failure() raises the count that blocked() compares with the limit. An expired entry goes
 * when either of them next meets the address, or when prune() makes room.
 */
#include "server/failure_limiter.h"

namespace ok {

namespace {
// Bounds the memory one flood of spoofed-looking addresses can take.
constexpr std::size_t kMaxTracked = 65536;
}  // namespace

bool FailureLimiter::blocked(const std::string& addr, Clock::time_point now) {
  std::lock_guard lock(mu_);
  const auto it = entries_.find(addr);
  if (it == entries_.end()) return false;
  if (now - it->second.start >= window_) {
    entries_.erase(it);
    return false;
  }
  // With a limit of 3, the third failure is the one that blocks.
  return it->second.failures >= limit_;
}

void FailureLimiter::record_failure(const std::string& addr, Clock::time_point now) {
  std::lock_guard lock(mu_);
  auto it = entries_.find(addr);
  if (it != entries_.end() && now - it->second.start >= window_) {
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end()) {
    if (entries_.size() >= kMaxTracked) prune(now);
    // Starts at 0, since the increment after this branch counts the present failure too.
    it = entries_.emplace(addr, Entry{now, 0}).first;
  }
  ++it->second.failures;
}

std::chrono::seconds FailureLimiter::remaining(const std::string& addr,
                                               Clock::time_point now) const {
  std::lock_guard lock(mu_);
  const auto it = entries_.find(addr);
  if (it == entries_.end() || now - it->second.start >= window_) return std::chrono::seconds(0);
  // Rounded up, so 200 ms left reads as 1 second, not 0.
  return std::chrono::ceil<std::chrono::seconds>(window_ - (now - it->second.start));
}

std::size_t FailureLimiter::tracked() const {
  std::lock_guard lock(mu_);
  return entries_.size();
}

// Needs mu_ held by the caller; locking it again here would deadlock.
void FailureLimiter::prune(Clock::time_point now) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (now - it->second.start >= window_) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  // Still full of live windows: forget the addresses below the limit, so every block stays.
  if (entries_.size() >= kMaxTracked) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second.failures < limit_) {
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace ok
