// The server's endpoints: GET /server/time, GET /server/coupon/check_coupon.php and the cloud
// slot (GET/PUT /server/cloud/slot), served over HttpServer. Requests that use the store run
// on a worker pool, so a slow store never holds the event threads.
#pragma once

#include <boost/asio/thread_pool.hpp>
#include <memory>
#include <string>

#include "server/access_log.h"
#include "server/failure_limiter.h"
#include "server/http_server.h"
#include "server/request_parse.h"
#include "server/server_config.h"
#include "server/store.h"

namespace ok {

/// The transport limits a configuration asks for.
HttpLimits limits_of(const ServerConfig& cfg);

class HttpService {
 public:
  HttpService(const ServerConfig& cfg, Store& store, AccessLog& log);
  ~HttpService();
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  /// Binds the configured address and port; returns the port, or -1 when binding failed.
  int bind();
  /// Serves until stop(); requests in progress are finished before it returns.
  void listen();
  void stop();

 private:
  void handle(HttpRequest&& req, HttpReplyFn reply);
  HttpResponse coupon(const HttpRequest& req);
  HttpResponse slot_get(const HttpRequest& req);
  HttpResponse slot_put(const HttpRequest& req);

  ServerConfig cfg_;
  Store& store_;
  AccessLog& log_;
  FailureLimiter limiter_;
  boost::asio::thread_pool workers_;
  HttpServer http_;
};

}  // namespace ok
