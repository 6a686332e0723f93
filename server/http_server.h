// The HTTP transport: Boost.Beast over Asio on a few event threads, no thread per connection.
// Every limit is applied while reading: deadlines for the idle wait, the request head and the
// whole body, header count and size, body size (chunked included), and connections in total and
// per client address. Each refusal gets its own status and closes the connection.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "server/access_log.h"
#include "server/http_message.h"

namespace ok {

struct HttpLimits {
  std::chrono::milliseconds idle_timeout{5000};   ///< waiting for a request to begin
  std::chrono::milliseconds head_timeout{5000};   ///< first byte to the end of the head
  std::chrono::milliseconds body_timeout{30000};  ///< end of the head to the end of the body
  std::chrono::milliseconds write_timeout{5000};  ///< one whole reply
  std::size_t max_header_bytes = 16 * 1024;       ///< request line and header lines together
  std::size_t max_headers = 100;                  ///< header lines
  std::size_t max_body = 512 * 1024;
  std::size_t max_uri = 2048;
  std::size_t keep_alive_max = 100;  ///< requests per connection
  std::size_t max_connections = 10000;
  std::size_t max_connections_per_address = 64;  ///< per IPv4 address or IPv6 /64
  int io_threads = 1;
};

/// Answers one request; called on an event thread. The reply may be given later and from any
/// thread, exactly once.
using HttpReplyFn = std::function<void(HttpResponse)>;
using HttpHandler = std::function<void(HttpRequest&&, HttpReplyFn)>;

class HttpServer {
 public:
  HttpServer(const HttpLimits& limits, HttpHandler handler, AccessLog& log);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  /// Binds; port 0 picks a free one. Returns the port, or -1 when binding failed.
  int bind(const std::string& address, int port);
  /// Serves until stop(); requests in progress get their replies before it returns.
  void run();
  /// May be called from any thread (a signal waiter).
  void stop();

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace ok
