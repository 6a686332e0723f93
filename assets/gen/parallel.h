// Runs independent jobs on a few threads. Jobs write only their own outputs,
// so results do not depend on scheduling.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace ok::gen {

inline void parallel_for(int n, const std::function<void(int)>& job, int max_threads = 6) {
  std::atomic<int> next{0};
  std::vector<std::exception_ptr> errs(static_cast<size_t>(n));
  auto worker = [&] {
    for (int i; (i = next++) < n;) {
      try {
        job(i);
      } catch (...) {
        errs[static_cast<size_t>(i)] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> ts;
  int k = std::min(n, max_threads);
  for (int t = 0; t < k; ++t) ts.emplace_back(worker);
  for (auto& t : ts) t.join();
  for (auto& e : errs)
    if (e) std::rethrow_exception(e);
}

}  // namespace ok::gen
