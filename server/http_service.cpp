/*
 * Answers the endpoints: handle() picks a route on an event thread, sends the time itself, and
 * posts the coupon and slot routes to workers_, where they call the store. A route returns its
 * HttpResponse and the posted task passes it to the reply function. Coupon requests share one
 * FailureLimiter keyed by client block, while the slot routes check a bearer token and exchange
 * versions through ETag, If-None-Match and If-Match. bind() comes before listen(), and stop() lets
 * listen() return once the pool is drained.
 */
#include "server/http_service.h"

#include <boost/asio/post.hpp>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "server/client_block.h"
#include "server/server_clock.h"

namespace ok {

namespace {

using Json = nlohmann::json;

HttpResponse text_reply(int status, std::string body) {
  HttpResponse r;
  r.status = status;
  r.content_type = "text/plain; charset=utf-8";
  r.headers.emplace_back("Cache-Control", "no-store");
  r.body = std::move(body);
  return r;
}

// Invalid UTF-8 in a string is replaced while dumping; the default handler would throw and turn
// the reply into an error.
HttpResponse json_reply(int status, const Json& j) {
  HttpResponse r;
  r.status = status;
  r.content_type = "application/json";
  r.headers.emplace_back("Cache-Control", "no-store");
  r.body = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  return r;
}

HttpResponse json_error(int status, const char* error) {
  return json_reply(status, Json{{"error", error}});
}

HttpResponse unauthorized() {
  HttpResponse r = json_error(401, "unauthorized");
  r.headers.emplace_back("WWW-Authenticate", "Bearer");
  return r;
}

std::string now_iso() {
  return utc_iso(std::chrono::system_clock::now());
}

// HTTP wants an entity tag in double quotes, so version 7 goes out as "7" with the quotes
// included.
std::string etag(std::int64_t version) {
  return "\"" + std::to_string(version) + "\"";
}

}  // namespace

// The configuration counts in seconds and HttpLimits in milliseconds, so 5 becomes 5000 by
// chrono's own conversion. The casts expect a validated cfg, as a negative number would turn into
// a huge std::size_t.
HttpLimits limits_of(const ServerConfig& cfg) {
  using std::chrono::seconds;
  HttpLimits l;
  l.idle_timeout = seconds(cfg.idle_timeout);
  l.head_timeout = seconds(cfg.read_timeout);
  l.body_timeout = seconds(cfg.body_timeout);
  l.write_timeout = seconds(cfg.write_timeout);
  l.max_header_bytes = static_cast<std::size_t>(cfg.max_header_bytes);
  l.max_headers = static_cast<std::size_t>(cfg.max_headers);
  l.max_body = static_cast<std::size_t>(cfg.max_body);
  l.max_uri = static_cast<std::size_t>(cfg.max_uri);
  l.keep_alive_max = static_cast<std::size_t>(cfg.keep_alive_max);
  l.max_connections = static_cast<std::size_t>(cfg.max_connections);
  l.max_connections_per_address = static_cast<std::size_t>(cfg.max_connections_per_address);
  l.io_threads = static_cast<int>(cfg.io_threads);
  return l;
}

// Members are built in the order the class declares them, so workers_ exists before http_ receives
// a handler that posts to it. The store and the log are kept as references and must outlive the
// service.
HttpService::HttpService(const ServerConfig& cfg, Store& store, AccessLog& log)
    : cfg_(cfg),
      store_(store),
      log_(log),
      limiter_(cfg.coupon_fail_limit, std::chrono::seconds(cfg.coupon_fail_window)),
      workers_(static_cast<std::size_t>(cfg.threads)),
      http_(
          limits_of(cfg),
          [this](HttpRequest&& req, HttpReplyFn reply) { handle(std::move(req), reply); }, log) {}

// Posted tasks hold this, so the pool is emptied while the other members still exist.
HttpService::~HttpService() {
  workers_.join();
}

int HttpService::bind() {
  return http_.bind(cfg_.listen, static_cast<int>(cfg_.port));
}

// The join follows run() and lets queued store work end before the caller can tear the store down.
void HttpService::listen() {
  http_.run();
  workers_.join();
}

void HttpService::stop() {
  http_.stop();
}

// A known path with another method also gets 404: PUT on the coupon path leaves route null.
void HttpService::handle(HttpRequest&& req, HttpReplyFn reply) {
  const bool get = req.method == "GET";
  if (get && req.path == "/server/time") {
    reply(text_reply(200, local_digits(std::time(nullptr))));
    return;
  }
  HttpResponse (HttpService::*route)(const HttpRequest&) = nullptr;
  if (get && req.path == "/server/coupon/check_coupon.php") route = &HttpService::coupon;
  if (get && req.path == "/server/cloud/slot") route = &HttpService::slot_get;
  if (req.method == "PUT" && req.path == "/server/cloud/slot") route = &HttpService::slot_put;
  if (!route) {
    reply(text_reply(404, status_reason(404)));
    return;
  }
  // The store may wait on a disk or another machine: not on an event thread.
  boost::asio::post(workers_, [this, route, req = std::move(req), reply = std::move(reply)] {
    HttpResponse res;
    try {
      res = (this->*route)(req);
    } catch (const std::exception& e) {
      // The routes answer a DbError from the store with 503 themselves; another exception ends
      // here as 500, so reply is still called.
      log_.event("error", e.what());
      res = text_reply(500, status_reason(500));
    }
    reply(std::move(res));
  });
}

// Answers with the amount, or -1 for a refusal, as plain text. A malformed query never reaches
// coupon_redeem() but counts as a failure like a wrong code. A DbError skips record_failure(), so
// a store outage does not use up a player's attempts.
HttpResponse HttpService::coupon(const HttpRequest& req) {
  const auto now = FailureLimiter::Clock::now();
  const std::string block = client_block(req.remote_addr);
  RedeemRequest r;
  const auto q = read_coupon_query(req);
  const bool well_formed = q.has_value();
  if (q) r = {q->type, q->code, local_date(std::time(nullptr)), now_iso(), q->request_id};
  try {
    if (limiter_.blocked(block, now)) {
      // A retry of a redemption that was paid still gets its answer: the code is the player's.
      if (well_formed && !r.request_id.empty()) {
        // This lookup takes no use of the code. A -1, as PgStore gives for an id kept with another
        // code, falls through to the 429.
        const auto before = store_.redeemed_before(r);
        if (before && *before >= 0) return text_reply(200, std::to_string(*before));
      }
      // Old games read the body and say "Invalid code."; newer ones tell the player to wait.
      HttpResponse res = text_reply(429, "-1");
      // At least 1, since a remaining count of 0 would invite the client back at once.
      res.headers.emplace_back("Retry-After", std::to_string(std::max<long long>(
                                                  1, limiter_.remaining(block, now).count())));
      return res;
    }
    const std::int64_t amount = well_formed ? store_.coupon_redeem(r) : -1;
    if (amount < 0) limiter_.record_failure(block, now);
    return text_reply(200, std::to_string(amount));
  } catch (const DbError& e) {
    // Nothing was redeemed: the player may try again later.
    log_.event("error", std::string("coupon store: ") + e.what());
    return text_reply(503, "-1");
  }
}

HttpResponse HttpService::slot_get(const HttpRequest& req) {
  const auto token = bearer_token(req);
  if (!token) return unauthorized();
  try {
    const auto account = store_.authenticate(*token);
    if (!account) return unauthorized();
    const Slot slot = store_.slot_get(*account);
    if (req.header_count("If-None-Match") > 0) {
      const auto have = parse_version(req.header("If-None-Match"));
      if (have && *have == slot.version) {
        HttpResponse res;
        res.status = 304;
        res.headers.emplace_back("ETag", etag(slot.version));
        res.headers.emplace_back("Cache-Control", "no-store");
        return res;
      }
    }
    Json j{{"version", slot.version},
           {"description", slot.description},
           {"data", slot.data},
           {"updated", slot.updated_at.empty() ? Json(nullptr) : Json(slot.updated_at)}};
    HttpResponse res = json_reply(200, j);
    res.headers.emplace_back("ETag", etag(slot.version));
    return res;
  } catch (const DbError& e) {
    log_.event("error", std::string("slot store: ") + e.what());
    return json_error(503, "unavailable");
  }
}

// Headers, id and body are checked before the store is asked, so a bad upload costs no database
// work. Without If-Match, expected stays unset and the write does not depend on the stored
// version; with it, a stale version gets 412 plus the current version to start again from.
HttpResponse HttpService::slot_put(const HttpRequest& req) {
  const auto token = bearer_token(req);
  if (!token) return unauthorized();
  SlotWrite w;
  if (req.header_count("If-Match") > 0) {
    w.expected = parse_version(req.header("If-Match"));
    if (!w.expected || req.header_count("If-Match") != 1) return json_error(400, "bad If-Match");
  }
  const auto rid = request_id_of(req);
  if (!rid) return json_error(400, "bad request_id");
  auto body = read_slot_upload(req.body);
  if (const auto* refused = std::get_if<BodyRefusal>(&body)) {
    return json_error(refused->status, refused->error);
  }
  w.data = std::move(std::get<SlotUpload>(body).data);
  w.description = std::move(std::get<SlotUpload>(body).description);
  w.now_iso = now_iso();
  w.request_id = *rid;
  try {
    const auto account = store_.authenticate(*token);
    if (!account) return unauthorized();
    w.account = *account;
    const SlotPut put = store_.slot_put(w);
    HttpResponse res =
        put.stored ? json_reply(200, Json{{"version", put.version}})
                   : json_reply(412, Json{{"error", "version mismatch"}, {"version", put.version}});
    res.headers.emplace_back("ETag", etag(put.version));
    return res;
  } catch (const DbError& e) {
    log_.event("error", std::string("slot store: ") + e.what());
    return json_error(503, "unavailable");
  }
}

}  // namespace ok
