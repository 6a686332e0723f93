/*
 * Turns raw request parts into checked values and reports absent, malformed and oversized input
 * differently. The coupon query reader goes through request_id_of, which relies on is_request_id,
 * and adds its own checks of type and code. No state is kept between calls, and a repeated header
 * or parameter is refused instead of one copy being picked.
 */
#include "server/request_parse.h"

#include <strings.h>

#include <charconv>
#include <nlohmann/json.hpp>

#include "server/coupon_rules.h"

namespace ok {

bool is_request_id(std::string_view id) {
  if (id.size() < 8 || id.size() > 64) return false;
  for (char c : id) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::string> bearer_token(const HttpRequest& req) {
  if (req.header_count("Authorization") != 1) return std::nullopt;
  const std::string v = req.header("Authorization");
  constexpr std::string_view kScheme = "Bearer ";
  // The size test makes sure something follows the scheme; strncasecmp then compares just the 7
  // bytes of kScheme.
  if (v.size() <= kScheme.size() || strncasecmp(v.c_str(), kScheme.data(), kScheme.size()) != 0) {
    return std::nullopt;
  }
  std::string token = v.substr(kScheme.size());
  const auto first = token.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  return token.substr(first);
}

std::optional<std::int64_t> parse_version(std::string_view v) {
  // At least two characters are needed, or a lone quote would count as both ends. A quoted "12"
  // becomes 12, while W/"12" keeps its prefix and fails in from_chars.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  // 18 digits reach at most 999999999999999999, which fits std::int64_t.
  if (v.empty() || v.size() > 18) return std::nullopt;
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size() || n < 0) return std::nullopt;
  return n;
}

std::optional<std::string> request_id_of(const HttpRequest& req) {
  const std::size_t n = req.param_count("request_id");
  if (n == 0) return std::string();
  std::string id = req.param("request_id");
  // A parameter sent with no value is refused here, its length being under 8; only an absent one
  // gives the empty string.
  if (n != 1 || !is_request_id(id)) return std::nullopt;
  return id;
}

std::optional<CouponQuery> read_coupon_query(const HttpRequest& req) {
  const auto rid = request_id_of(req);
  if (!rid || req.param_count("type") != 1 || req.param_count("code") != 1) return std::nullopt;
  CouponQuery q{req.param("type"), req.param("code"), *rid};
  if (!find_coupon_type(q.type) || !is_coupon_code(q.code)) return std::nullopt;
  return q;
}

std::variant<SlotUpload, BodyRefusal> read_slot_upload(std::string_view body) {
  using Json = nlohmann::json;
  const Json j = Json::parse(body, nullptr, false);
  // The order matters: operator[] on a const object must not be given a missing key, so contains()
  // comes first.
  if (j.is_discarded() || !j.is_object() || !j.contains("data") || !j["data"].is_string() ||
      (j.contains("description") && !j["description"].is_string())) {
    return BodyRefusal{400, "expected {\"data\": text, \"description\": text}"};
  }
  SlotUpload up;
  up.data = j["data"].get<std::string>();
  up.description = j.value("description", std::string());
  if (up.data.size() > kMaxSlotData || up.description.size() > kMaxSlotDescription) {
    return BodyRefusal{413, "snapshot too large"};
  }
  return up;
}

}  // namespace ok
