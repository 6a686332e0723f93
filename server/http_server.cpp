/*
 * Serves HTTP/1.x over an asio event loop. Impl accepts sockets, counts them per client host and
 * creates a Session for each. A Session reads a head and body, passes the request to the handler,
 * writes the reply, and then waits for the next request or lingers and closes. Completion handlers
 * hold a shared pointer to their Session, so it lives while something is pending, and its
 * destructor gives the slot back. Each socket has its own strand, which keeps its handlers from
 * overlapping; Impl's mutex guards the counts and session list. bind() comes before run().
 */
#include "server/http_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "server/client_block.h"

namespace ok {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

class Session;

/// How long a refused client may keep sending before the socket is closed: long enough for
/// it to read the reply instead of a reset, short enough to cost nothing.
constexpr auto kLingerTime = std::chrono::milliseconds(500);
constexpr std::size_t kLingerBytes = 64 * 1024;

}  // namespace

// Shared by the pending accept and by each Session, so it stays while either exists. acceptor is
// declared after ioc because it is built from it and must be destroyed first. mu guards open,
// per_host and sessions.
struct HttpServer::Impl : std::enable_shared_from_this<HttpServer::Impl> {
  Impl(const HttpLimits& l, HttpHandler h, AccessLog& lg)
      : limits(l), handler(std::move(h)), log(lg), acceptor(ioc) {}

  void accept();
  /// Counts a new connection; false when a cap is reached.
  bool admit(const std::string& host);
  void release(const std::string& host);
  void track(const std::shared_ptr<Session>& s);
  void untrack(Session* s);

  HttpLimits limits;
  HttpHandler handler;
  AccessLog& log;
  asio::io_context ioc;
  tcp::acceptor acceptor;
  std::mutex mu;
  std::size_t open = 0;
  std::unordered_map<std::string, std::size_t> per_host;
  // Weak, so the list does not keep a finished Session alive; the raw key lets the destructor
  // remove its entry when the weak pointer has already expired.
  std::unordered_map<Session*, std::weak_ptr<Session>> sessions;
  bool stopping = false;
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
 public:
  // lim_ refers into srv_, and timer_ and buf_ are built from members before them, so the
  // declaration order of these members matters.
  Session(std::shared_ptr<HttpServer::Impl> srv, tcp::socket sock, std::string addr,
          std::string host, bool admitted)
      : srv_(std::move(srv)),
        lim_(srv_->limits),
        sock_(std::move(sock)),
        timer_(sock_.get_executor()),
        buf_(lim_.max_header_bytes + 64 * 1024),
        addr_(std::move(addr)),
        host_(std::move(host)),
        admitted_(admitted) {}

  ~Session() {
    // A Session refused at the cap was never counted, so it must not lower the counts.
    if (admitted_) srv_->release(host_);
    srv_->untrack(this);
  }

  void start() {
    if (!admitted_) {
      refuse(503, "", "");
      return;
    }
    wait_request();
  }

  /// From stop(): a connection waiting for a request closes now; one being served closes once
  /// its reply is written.
  void stop_soon() {
    // stop() runs outside this socket's strand, so the change is sent there. In the other phases
    // closing_ is picked up by write() or wait_request().
    asio::dispatch(sock_.get_executor(), [self = shared_from_this()] {
      self->closing_ = true;
      if (self->phase_ == Phase::Idle || self->phase_ == Phase::Head ||
          self->phase_ == Phase::Body) {
        self->close();
      }
    });
  }

 private:
  // Usual order: Idle, Head, Body, Handling, Writing, then Idle again or Lingering and Closed.
  // Body is skipped when the request has none, and Writing also covers the interim 100 reply. The
  // phase decides what a timeout or a stop does.
  enum class Phase { Idle, Head, Body, Handling, Writing, Lingering, Closed };

  // One timer serves all phases; arming replaces the earlier deadline. A handler already queued
  // cannot be recalled, so each carries its generation: one armed as 4 does nothing once the
  // counter is at 5.
  void arm(std::chrono::milliseconds d) {
    timed_out_ = false;
    const unsigned gen = ++timer_gen_;
    timer_.expires_after(d);
    timer_.async_wait([self = shared_from_this(), gen](beast::error_code ec) {
      if (ec || gen != self->timer_gen_) return;
      self->timed_out_ = true;
      if (self->phase_ == Phase::Writing || self->phase_ == Phase::Lingering) {
        self->close();
      } else {
        beast::error_code ignored;
        // The pending read ends with operation_aborted, and its own handler sees timed_out_ and
        // answers 408 or, when idle, closes.
        self->sock_.cancel(ignored);
      }
    });
  }

  void disarm() {
    // Outdates a timer handler that is queued already, which cancel() cannot stop.
    ++timer_gen_;
    timer_.cancel();
  }

  void wait_request() {
    phase_ = Phase::Idle;
    if (closing_) return close();
    // The previous read may have taken in the start of the next request; waiting for the socket
    // could then hang although the data is here.
    if (buf_.size() > 0) return read_head();
    arm(lim_.idle_timeout);
    sock_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](beast::error_code ec) {
      if (ec || self->timed_out_ || self->closing_) return self->close();
      self->read_head();
    });
  }

  void read_head() {
    phase_ = Phase::Head;
    started_ = Clock::now();
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(lim_.max_header_bytes));
    parser_->body_limit(static_cast<std::uint64_t>(lim_.max_body));
    arm(lim_.head_timeout);
    http::async_read_header(
        sock_, buf_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_head(ec); });
  }

  /// The request line is still incomplete and already longer than a target may be.
  bool overlong_request_line() const {
    if (!parser_->get().target().empty()) return false;  // the line was read whole
    const auto data = buf_.cdata();
    const std::string_view seen(static_cast<const char*>(data.data()), data.size());
    const auto eol = seen.find("\r\n");
    const std::size_t line = eol == std::string_view::npos ? seen.size() : eol;
    return line > lim_.max_uri + 32;  // method and version around the target
  }

  void on_head(beast::error_code ec) {
    if (closing_ && !parser_->got_some()) return close();
    // Tested before ec, because the timeout shows up as operation_aborted, which below closes
    // without a reply.
    if (timed_out_) return refuse(408, "", "");
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
      return refuse(overlong_request_line() ? 414 : 431, "", "");
    }
    // A Content-Length above the limit is already reported here, before the body is waited for.
    if (ec == http::error::body_limit) return refuse(413, method(), path());
    if (ec == http::error::end_of_stream || ec == asio::error::eof ||
        ec == asio::error::connection_reset || ec == asio::error::operation_aborted) {
      return close();
    }
    if (ec) return refuse(400, "", "");
    const auto& req = parser_->get();
    if (static_cast<std::size_t>(std::distance(req.begin(), req.end())) > lim_.max_headers) {
      return refuse(431, method(), path());
    }
    if (req.target().size() > lim_.max_uri) return refuse(414, method(), path());
    if (req.version() != 11 && req.version() != 10) return refuse(505, method(), path());
    if (parser_->is_done()) return dispatch();
    // A client that waits for leave to send its body (curl does for larger bodies).
    if (beast::iequals(req[http::field::expect], "100-continue")) {
      phase_ = Phase::Writing;
      arm(lim_.write_timeout);
      // Static, since the buffer must stay valid until the asynchronous write ends.
      static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      asio::async_write(sock_, asio::buffer(kContinue),
                        [self = shared_from_this()](beast::error_code wec, std::size_t) {
                          if (wec || self->timed_out_) return self->close();
                          self->read_body();
                        });
      return;
    }
    read_body();
  }

  void read_body() {
    phase_ = Phase::Body;
    arm(lim_.body_timeout);
    http::async_read(
        sock_, buf_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_body(ec); });
  }

  void on_body(beast::error_code ec) {
    if (closing_ && ec) return close();
    if (timed_out_) return refuse(408, method(), path());
    if (ec == http::error::body_limit) return refuse(413, method(), path());
    if (ec == http::error::end_of_stream || ec == asio::error::eof ||
        ec == asio::error::connection_reset) {
      return close();
    }
    if (ec) return refuse(400, method(), path());
    dispatch();
  }

  std::string method() const {
    return parser_ ? std::string(parser_->get().method_string()) : std::string();
  }
  std::string path() const {
    if (!parser_) return {};
    const std::string_view t = parser_->get().target();
    return url_decode(t.substr(0, t.find('?')), false);
  }

  void dispatch() {
    phase_ = Phase::Handling;
    disarm();
    auto& in = parser_->get();
    keep_alive_ = in.keep_alive();
    ++served_;
    HttpRequest req;
    req.method = std::string(in.method_string());
    req.target = std::string(in.target());
    split_target(req);
    for (const auto& f : in) req.headers.emplace_back(f.name_string(), f.value());
    req.body = std::move(in.body());
    req.remote_addr = addr_;
    // Kept for the log line in write(), since req is moved to the handler and the parser is
    // dropped.
    method_ = req.method;
    path_ = req.path;
    parser_.reset();
    // Keeps the event loop running while a worker holds the request, even during a stop.
    work_.emplace(sock_.get_executor());
    auto self = shared_from_this();
    // The reply may come from another thread, so it is posted to the strand. The callback must be
    // called once only: a second write() would replace res_ while it is being sent.
    srv_->handler(std::move(req), [self](HttpResponse r) {
      asio::post(self->sock_.get_executor(),
                 [self, r = std::move(r)]() mutable { self->write(std::move(r), false); });
    });
  }

  void write(HttpResponse r, bool refusal) {
    phase_ = Phase::Writing;
    work_.reset();
    // served_ already counts this request: with keep_alive_max 100 the 100th reply ends the
    // connection.
    const bool keep = !refusal && keep_alive_ && !closing_ && served_ < lim_.keep_alive_max;
    res_.emplace();
    res_->version(11);
    res_->result(static_cast<unsigned>(r.status));
    for (const auto& [k, v] : r.headers) res_->insert(k, v);
    if (!r.content_type.empty()) res_->set(http::field::content_type, r.content_type);
    res_->body() = std::move(r.body);
    res_->keep_alive(keep);
    // Sets the length header from the body, so it comes after the body and status are in place.
    res_->prepare_payload();
    // Logged before sending, so the time covers reading and handling but not the transfer.
    srv_->log.request({addr_, method_, path_, r.status,
                       std::chrono::duration<double, std::milli>(Clock::now() - started_).count()});
    arm(lim_.write_timeout);
    http::async_write(sock_, *res_,
                      [self = shared_from_this(), keep](beast::error_code ec, std::size_t) {
                        self->res_.reset();
                        if (ec || self->timed_out_) return self->close();
                        if (!keep) return self->linger();
                        self->wait_request();
                      });
  }

  /// Answers status and ends the connection; what the client still sends is not read.
  void refuse(int status, std::string method, std::string path) {
    if (phase_ == Phase::Idle) started_ = Clock::now();
    method_ = std::move(method);
    path_ = std::move(path);
    parser_.reset();
    HttpResponse r;
    r.status = status;
    r.content_type = "text/plain; charset=utf-8";
    r.headers.emplace_back("Cache-Control", "no-store");
    if (status == 503) r.headers.emplace_back("Retry-After", "5");
    r.body = status_reason(status);
    write(std::move(r), true);
  }

  /// Half-closes, then drops a bounded amount of what the client still sends, so that it
  /// reads the reply rather than a connection reset.
  void linger() {
    phase_ = Phase::Lingering;
    beast::error_code ec;
    sock_.shutdown(tcp::socket::shutdown_send, ec);
    if (ec) return close();
    // Armed once for the whole drain, so a client sending slowly cannot prolong it.
    arm(std::chrono::duration_cast<std::chrono::milliseconds>(kLingerTime));
    drain();
  }

  void drain() {
    // Bytes read are never committed to buf_, so it does not grow; 16 full reads of 4096 reach
    // kLingerBytes.
    buf_.consume(buf_.size());
    if (lingered_ >= kLingerBytes) return close();
    sock_.async_read_some(buf_.prepare(4096),
                          [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                            self->lingered_ += n;
                            if (ec || self->timed_out_) return self->close();
                            self->drain();
                          });
  }

  void close() {
    // Timer, stop and I/O handlers can each end up here, so a second call does nothing.
    if (phase_ == Phase::Closed) return;
    phase_ = Phase::Closed;
    disarm();
    beast::error_code ec;
    sock_.shutdown(tcp::socket::shutdown_both, ec);
    sock_.close(ec);
  }

  std::shared_ptr<HttpServer::Impl> srv_;
  const HttpLimits& lim_;
  tcp::socket sock_;
  asio::steady_timer timer_;
  beast::flat_buffer buf_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::response<http::string_body>> res_;
  std::optional<asio::executor_work_guard<asio::any_io_executor>> work_;
  std::string addr_, host_, method_, path_;
  Phase phase_ = Phase::Idle;
  Clock::time_point started_ = Clock::now();
  unsigned timer_gen_ = 0;
  std::size_t served_ = 0, lingered_ = 0;
  bool admitted_, timed_out_ = false, keep_alive_ = false, closing_ = false;
};

}  // namespace

bool HttpServer::Impl::admit(const std::string& host) {
  std::lock_guard lock(mu);
  auto& n = per_host[host];
  if (open >= limits.max_connections || n >= limits.max_connections_per_address) {
    // At 0 the entry was just created by operator[]; removing it keeps refused hosts from piling
    // up in the map.
    if (n == 0) per_host.erase(host);
    return false;
  }
  ++open;
  ++n;
  return true;
}

void HttpServer::Impl::release(const std::string& host) {
  std::lock_guard lock(mu);
  --open;
  const auto it = per_host.find(host);
  // The entry goes with the host's last connection, so the map holds only hosts that have one
  // open.
  if (it != per_host.end() && --it->second == 0) per_host.erase(it);
}

void HttpServer::Impl::track(const std::shared_ptr<Session>& s) {
  std::lock_guard lock(mu);
  sessions.emplace(s.get(), s);
}

void HttpServer::Impl::untrack(Session* s) {
  std::lock_guard lock(mu);
  sessions.erase(s);
}

void HttpServer::Impl::accept() {
  acceptor.async_accept(asio::make_strand(ioc), [self = shared_from_this()](beast::error_code ec,
                                                                            tcp::socket sock) {
    // A closed acceptor ends the chain; otherwise one accept is pending at a time and its handler
    // starts the next.
    if (ec == asio::error::operation_aborted || !self->acceptor.is_open()) return;
    if (!ec) {
      beast::error_code aec;
      const auto peer = sock.remote_endpoint(aec);
      if (!aec) {
        sock.set_option(tcp::no_delay(true), aec);
        // An IPv4 client on an IPv6 listener appears as a mapped address; turning it back gives
        // one spelling for counting and the log.
        std::string addr =
            peer.address().is_v6() && peer.address().to_v6().is_v4_mapped()
                ? asio::ip::make_address_v4(asio::ip::v4_mapped, peer.address().to_v6()).to_string()
                : peer.address().to_string();
        std::string host = client_host(addr);
        const bool admitted = self->admit(host);
        auto s = std::make_shared<Session>(self, std::move(sock), std::move(addr), std::move(host),
                                           admitted);
        self->track(s);
        s->start();
      }
    } else if (ec == asio::error::no_descriptors) {
      // Out of file descriptors: wait a little instead of spinning on the error.
      auto t = std::make_shared<asio::steady_timer>(self->ioc, std::chrono::milliseconds(50));
      t->async_wait([self, t](beast::error_code) { self->accept(); });
      return;
    }
    self->accept();
  });
}

HttpServer::HttpServer(const HttpLimits& limits, HttpHandler handler, AccessLog& log)
    : impl_(std::make_shared<Impl>(limits, std::move(handler), log)) {}

HttpServer::~HttpServer() = default;

int HttpServer::bind(const std::string& address, int port) {
  beast::error_code ec;
  const auto addr = asio::ip::make_address(address, ec);
  if (ec) return -1;
  const tcp::endpoint ep(addr, static_cast<unsigned short>(port));
  auto& a = impl_->acceptor;
  a.open(ep.protocol(), ec);
  if (ec) return -1;
  a.set_option(asio::socket_base::reuse_address(true), ec);
  a.bind(ep, ec);
  if (ec) return -1;
  a.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return -1;
  // With port 0 the system picks one, and this returns the actual number.
  return a.local_endpoint().port();
}

void HttpServer::run() {
  impl_->accept();
  // The calling thread is one of them: io_threads = 4 starts 3 more, and 0 still leaves 1. run()
  // returns once the acceptor is closed and no work is left.
  const int n = std::max(1, impl_->limits.io_threads);
  std::vector<std::thread> extra;
  for (int i = 1; i < n; ++i) extra.emplace_back([this] { impl_->ioc.run(); });
  impl_->ioc.run();
  for (auto& t : extra) t.join();
}

void HttpServer::stop() {
  asio::post(impl_->ioc, [impl = impl_] {
    beast::error_code ec;
    impl->acceptor.close(ec);
    // Filled under the lock but released after it: dropping the last reference runs ~Session,
    // which locks mu again and would deadlock.
    std::vector<std::shared_ptr<Session>> live;
    {
      std::lock_guard lock(impl->mu);
      impl->stopping = true;
      for (auto& [p, w] : impl->sessions) {
        if (auto s = w.lock()) live.push_back(std::move(s));
      }
    }
    for (auto& s : live) s->stop_soon();
  });
}

}  // namespace ok
