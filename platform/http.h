// Asynchronous HTTP for the frame loop: start a GET (or a PUT with a body and
// request headers), keep its handle, and collect the finished replies once per
// frame with poll(). No threads of our own; poll() never blocks. Redirects are
// not followed (a 3xx reply arrives as it is), and TLS certificates are checked.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ok {

struct HttpReply {
  int handle = 0;
  /// True when a whole HTTP reply arrived (whatever its status); false when
  /// the request failed: refused, timed out, cancelled by the network switch,
  /// bad address, reply too large, TLS error...
  bool ok = false;
  /// HTTP status code, 0 when no status line was received.
  long status = 0;
  /// The reply's body (empty on failure).
  std::string body;
  /// What went wrong when !ok, for logs and messages; empty when ok.
  std::string error;

  /// A whole reply with a 2xx status.
  bool success() const { return ok && status >= 200 && status <= 299; }
};

enum class HttpMethod { Get, Put };

/// A request with more than an address: method, extra headers and a body.
struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  /// Extra request headers. A name is letters, digits and "-"; a value holds
  /// no line break or zero byte. A request with any other header fails.
  std::vector<std::pair<std::string, std::string>> headers;
  /// Sent with a PUT; a GET sends none.
  std::string body;
  /// Bounds the whole request; 0 or less is the client's default.
  int timeout_ms = 0;
  /// Largest reply body accepted; 0 is HttpClient::kMaxBody.
  std::size_t max_body = 0;
};

/// A fresh id for one logical request (32 hex digits from the system's random source), so a
/// server can tell a retry from a new request.
std::string new_request_id();

class HttpClient {
 public:
  /// Larger replies fail, so a strange server cannot eat memory.
  static constexpr std::size_t kMaxBody = 64 * 1024;
  static constexpr int kDefaultTimeoutMs = 10000;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts a GET of an http:// or https:// address and returns its handle
  /// (from 1 upward, never reused). The reply always comes through poll(),
  /// never from here: also for a refused address or while offline.
  /// `timeout_ms` bounds the whole request, connection included.
  int get(const std::string& url, int timeout_ms = kDefaultTimeoutMs);
  /// Starts any request; the same rules as get().
  int send(const HttpRequest& request);
  /// Advances the transfers without blocking and appends every reply finished
  /// since the last call to `done`. Call once per frame.
  void poll(std::vector<HttpReply>& done);
  /// Drops a request; no reply will come for it. Unknown handles are ignored.
  void cancel(int handle);
  /// Whether any request is still running or has a reply waiting for poll().
  bool busy() const;
  /// Network off: every request started from now on fails (ok = false) at the
  /// next poll without touching the network. Running requests go on.
  void set_offline(bool offline);
  bool offline() const;

  /// Blocks until every running request has finished or `slice_ms` has
  /// passed; true when none runs any more. A headless run waits here, so a
  /// reply comes in the frame after its request (each request's own
  /// timeout still bounds it).
  bool wait(int slice_ms);

  /// Replaying a recording: requests get their handles as usual but never
  /// touch the network; the only replies are those given to replay().
  void set_replaying(bool on);
  bool replaying() const;
  /// A recorded reply, handed out by the next poll().
  void replay(HttpReply reply);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ok
