/*
 * Handles the text on both sides of a coupon check and keeps no state between calls. Typed text
 * goes through coupon_upper and coupon_well_formed before coupon_url builds the request. After the
 * reply, coupon_retry_worth judges the transport result, and read_coupon_reply turns the body into
 * a kind and an amount. The last two functions word the outcome for the player.
 */
#include "economy/coupon.h"

namespace ok {
namespace {

bool ascii_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && ascii_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && ascii_space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

// Used codes are compared as exact strings, so this must run before that lookup: "ab12" and "AB12"
// then count as one code.
std::string coupon_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool coupon_well_formed(std::string_view code) {
  if (code.size() != kCouponCodeLen) return false;
  for (char c : code)
    if (!ascii_alnum(c)) return false;
  return true;
}

std::string url_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    if (ascii_alnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      // Plain char may be signed, and a negative value would index outside kHex. A space, byte
      // 0x20, becomes "%20".
      const auto b = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

std::string coupon_url(std::string_view base, const CouponType& type, std::string_view code,
                       std::string_view request_id) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  std::string url = std::string(base) + std::string(kCouponPath) + "?type=" + url_encode(type.key) +
                    "&code=" + url_encode(code);
  if (!request_id.empty()) url += "&request_id=" + url_encode(request_id);
  return url;
}

// The redeemer also asks this after the last attempt, to decide whether the request id is kept for
// a later try.
bool coupon_retry_worth(bool whole, long http_status) {
  return !whole || http_status == 502 || http_status == 503 || http_status == 504;
}

CouponReply read_coupon_reply(std::string_view body, std::int64_t max_amount) {
  const std::string_view t = trim(body);
  if (t == "-1") return {CouponReply::Kind::kInvalid, 0};
  // Twenty digits already pass any balance; longer texts are not numbers we take.
  if (t.empty() || t.size() > 20) return {};
  std::int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return {};
    v = v * 10 + (c - '0');
    // Testing after each digit stops v before it can grow far past the limit. With a limit of 500,
    // "501" passes 5 and 50, then fails at 501.
    if (v > max_amount) return {};
  }
  return {CouponReply::Kind::kAmount, v};
}

std::string coupon_success_text(const CouponType& type, std::int64_t amount, bool korean) {
  return fill(type.got.in(korean), {std::to_string(amount)});
}

std::string coupon_server_down_text(long http_status, bool korean) {
  return std::string(kCouponTexts.server_down.in(korean)) + " (" + std::to_string(http_status) +
         ")";
}

}  // namespace ok
