#include "server/http_service.h"

#include <httplib.h>
#include <strings.h>

#include <charconv>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "server/account_store.h"
#include "server/coupon_rules.h"
#include "server/coupon_store.h"
#include "server/server_clock.h"

namespace ok {

namespace {

using httplib::Request;
using httplib::Response;
using Json = nlohmann::json;

// The logger runs on the worker thread that served the request, after the handler.
thread_local std::chrono::steady_clock::time_point t_started{};
thread_local bool t_timed = false;

void text_reply(Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(body, "text/plain; charset=utf-8");
}

void json_reply(Response& res, int status, const Json& j) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(j.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

void json_error(Response& res, int status, const char* error) {
  json_reply(res, status, Json{{"error", error}});
}

std::string now_iso() {
  return utc_iso(std::chrono::system_clock::now());
}

/// The token of a single "Authorization: Bearer ..." header.
std::optional<std::string> bearer_token(const Request& req) {
  if (req.get_header_value_count("Authorization") != 1) return std::nullopt;
  const std::string v = req.get_header_value("Authorization");
  constexpr std::string_view kScheme = "Bearer ";
  if (v.size() <= kScheme.size() || strncasecmp(v.c_str(), kScheme.data(), kScheme.size()) != 0) {
    return std::nullopt;
  }
  std::string token = v.substr(kScheme.size());
  const auto first = token.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  return token.substr(first);
}

/// A version precondition: "N" with or without the entity-tag quotes. Outer nullopt: malformed.
std::optional<std::int64_t> parse_version(std::string v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  if (v.empty() || v.size() > 18) return std::nullopt;
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size() || n < 0) return std::nullopt;
  return n;
}

struct Reason {
  int status;
  const char* text;
};

constexpr Reason kReasons[] = {
    {400, "bad request"},        {401, "unauthorized"},          {404, "not found"},
    {405, "method not allowed"}, {408, "request timeout"},       {413, "payload too large"},
    {414, "uri too long"},       {416, "range not satisfiable"}, {431, "headers too large"},
    {500, "internal error"},     {503, "unavailable"},
};

std::string reason(int status) {
  for (const Reason& r : kReasons) {
    if (r.status == status) return r.text;
  }
  return "error " + std::to_string(status);
}

std::string etag(std::int64_t version) {
  return "\"" + std::to_string(version) + "\"";
}

}  // namespace

HttpService::HttpService(const ServerConfig& cfg, DbPool& pool, AccessLog& log)
    : cfg_(cfg),
      pool_(pool),
      log_(log),
      limiter_(cfg.coupon_fail_limit, std::chrono::seconds(cfg.coupon_fail_window)),
      svr_(std::make_unique<httplib::Server>()) {
  const auto threads = static_cast<std::size_t>(cfg_.threads);
  svr_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  svr_->set_tcp_nodelay(true);
  svr_->set_payload_max_length(static_cast<std::size_t>(cfg_.max_body));
  svr_->set_read_timeout(static_cast<time_t>(cfg_.read_timeout), 0);
  svr_->set_write_timeout(static_cast<time_t>(cfg_.write_timeout), 0);
  svr_->set_keep_alive_max_count(static_cast<std::size_t>(cfg_.keep_alive_max));
  svr_->set_keep_alive_timeout(5);
  add_routes();
}

HttpService::~HttpService() = default;

int HttpService::bind() {
  if (cfg_.port == 0) return svr_->bind_to_any_port(cfg_.listen);
  return svr_->bind_to_port(cfg_.listen, static_cast<int>(cfg_.port)) ? static_cast<int>(cfg_.port)
                                                                      : -1;
}

bool HttpService::listen() {
  return svr_->listen_after_bind();
}

void HttpService::stop() {
  svr_->stop();
}

void HttpService::add_routes() {
  const auto max_uri = static_cast<std::size_t>(cfg_.max_uri);
  svr_->set_pre_routing_handler([max_uri](const Request& req, Response& res) {
    t_started = std::chrono::steady_clock::now();
    t_timed = true;
    if (req.target.size() > max_uri) {
      text_reply(res, 414, "request target too long");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  svr_->set_logger([this](const Request& req, const Response& res) {
    double ms = 0;
    if (t_timed) {
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t_started)
               .count();
    }
    t_timed = false;
    log_.request({req.remote_addr, req.method, req.path, res.status, ms});
  });

  svr_->set_error_handler([](const Request&, Response& res) {
    if (res.body.empty()) text_reply(res, res.status, reason(res.status));
  });

  svr_->set_exception_handler([this](const Request&, Response& res, std::exception_ptr ep) {
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      log_.event("error", e.what());
    } catch (...) {
      log_.event("error", "unknown exception");
    }
    text_reply(res, 500, "internal error");
  });

  svr_->Get("/server/time", [](const Request&, Response& res) {
    text_reply(res, 200, local_digits(std::time(nullptr)));
  });

  svr_->Get("/server/coupon/check_coupon.php", [this](const Request& req, Response& res) {
    const auto now = FailureLimiter::Clock::now();
    if (limiter_.blocked(req.remote_addr, now)) {
      text_reply(res, 200, "-1");
      return;
    }
    std::int64_t amount = -1;
    if (req.get_param_value_count("type") == 1 && req.get_param_value_count("code") == 1) {
      const std::string type = req.get_param_value("type");
      const std::string code = req.get_param_value("code");
      if (find_coupon_type(type) && is_coupon_code(code)) {
        try {
          auto db = pool_.acquire();
          std::lock_guard lock(write_mu_);
          amount = coupon_redeem(*db, type, code, local_date(std::time(nullptr)), now_iso());
        } catch (const DbError& e) {
          // Nothing was redeemed: the player may try again later.
          log_.event("error", std::string("coupon store: ") + e.what());
          text_reply(res, 503, "-1");
          return;
        }
      }
    }
    if (amount < 0) limiter_.record_failure(req.remote_addr, now);
    text_reply(res, 200, std::to_string(amount));
  });

  svr_->Get("/server/cloud/slot", [this](const Request& req, Response& res) {
    const auto token = bearer_token(req);
    if (!token) {
      res.set_header("WWW-Authenticate", "Bearer");
      json_error(res, 401, "unauthorized");
      return;
    }
    try {
      auto db = pool_.acquire();
      const auto account = authenticate(*db, *token);
      if (!account) {
        res.set_header("WWW-Authenticate", "Bearer");
        json_error(res, 401, "unauthorized");
        return;
      }
      const Slot slot = slot_get(*db, *account);
      res.set_header("ETag", etag(slot.version));
      if (req.has_header("If-None-Match")) {
        const auto have = parse_version(req.get_header_value("If-None-Match"));
        if (have && *have == slot.version) {
          res.status = 304;
          res.set_header("Cache-Control", "no-store");
          return;
        }
      }
      Json j{{"version", slot.version},
             {"description", slot.description},
             {"data", slot.data},
             {"updated", slot.updated_at.empty() ? Json(nullptr) : Json(slot.updated_at)}};
      json_reply(res, 200, j);
    } catch (const DbError& e) {
      log_.event("error", std::string("slot store: ") + e.what());
      json_error(res, 503, "unavailable");
    }
  });

  svr_->Put("/server/cloud/slot", [this](const Request& req, Response& res) {
    const auto token = bearer_token(req);
    if (!token) {
      res.set_header("WWW-Authenticate", "Bearer");
      json_error(res, 401, "unauthorized");
      return;
    }
    std::optional<std::int64_t> expected;
    if (req.has_header("If-Match")) {
      expected = parse_version(req.get_header_value("If-Match"));
      if (!expected || req.get_header_value_count("If-Match") != 1) {
        json_error(res, 400, "bad If-Match");
        return;
      }
    }
    const Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object() || !body.contains("data") ||
        !body["data"].is_string() ||
        (body.contains("description") && !body["description"].is_string())) {
      json_error(res, 400, "expected {\"data\": text, \"description\": text}");
      return;
    }
    const std::string data = body["data"].get<std::string>();
    const std::string description = body.value("description", std::string());
    if (data.size() > kMaxSlotData || description.size() > kMaxSlotDescription) {
      json_error(res, 413, "snapshot too large");
      return;
    }
    try {
      auto db = pool_.acquire();
      const auto account = authenticate(*db, *token);
      if (!account) {
        res.set_header("WWW-Authenticate", "Bearer");
        json_error(res, 401, "unauthorized");
        return;
      }
      std::unique_lock lock(write_mu_);
      const SlotPut put = slot_put(*db, *account, expected, description, data, now_iso());
      lock.unlock();
      res.set_header("ETag", etag(put.version));
      if (!put.stored) {
        json_reply(res, 412, Json{{"error", "version mismatch"}, {"version", put.version}});
        return;
      }
      json_reply(res, 200, Json{{"version", put.version}});
    } catch (const DbError& e) {
      log_.event("error", std::string("slot store: ") + e.what());
      json_error(res, 503, "unavailable");
    }
  });
}

}  // namespace ok
