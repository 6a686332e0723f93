// The server's HTTP face: GET /server/time, GET /server/coupon/check_coupon.php and the
// cloud slot (GET/PUT /server/cloud/slot), with size limits, timeouts and the access log.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/access_log.h"
#include "server/db.h"
#include "server/failure_limiter.h"
#include "server/server_config.h"

namespace httplib {
class Server;
}

namespace ok {

/// Largest snapshot text and description a slot accepts, in bytes.
inline constexpr std::size_t kMaxSlotData = 256 * 1024;
inline constexpr std::size_t kMaxSlotDescription = 1024;

class HttpService {
 public:
  HttpService(const ServerConfig& cfg, DbPool& pool, AccessLog& log);
  ~HttpService();
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  /// Binds the configured address and port; returns the port, or -1 when binding failed.
  int bind();
  /// Serves until stop(); requests in progress are finished before it returns.
  bool listen();
  void stop();

 private:
  void add_routes();

  ServerConfig cfg_;
  DbPool& pool_;
  AccessLog& log_;
  FailureLimiter limiter_;
  // SQLite's busy handler waits in sleeps of up to 100 ms; queuing this process's writers
  // here keeps them in arrival order and the database lock uncontended. The transactions
  // stay the guarantee against other processes (admin commands).
  std::mutex write_mu_;
  std::unique_ptr<httplib::Server> svr_;
};

}  // namespace ok
