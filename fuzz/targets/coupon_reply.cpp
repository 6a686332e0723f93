// The coupon server's reply, for both coupon types: an amount is only ever
// a plain decimal number within what the balance can hold, "-1" is the one
// refusal, and the check request carries any typed code percent-encoded.
#include <cstdlib>
#include <string>
#include <string_view>

#include "economy/coupon.h"

namespace {

std::string_view trimmed(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// Undoes url_encode; aborts on anything it would not have written.
std::string url_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out.push_back(c);
      continue;
    }
    if (c != '%' || i + 2 >= s.size() || hex(s[i + 1]) < 0 || hex(s[i + 2]) < 0) std::abort();
    out.push_back(static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2])));
    i += 2;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  for (const ok::CouponType& type : ok::kCouponTypes) {
    const ok::CouponReply r = ok::read_coupon_reply(body, type.max_amount);
    const std::string_view t = trimmed(body);
    switch (r.kind) {
      case ok::CouponReply::Kind::kInvalid:
        if (t != "-1") std::abort();
        break;
      case ok::CouponReply::Kind::kAmount: {
        if (r.amount < 0 || r.amount > type.max_amount) std::abort();
        const std::string_view digits = t.substr(std::min(t.find_first_not_of('0'), t.size()));
        if (digits != (r.amount == 0 ? "" : std::to_string(r.amount))) std::abort();
        break;
      }
      case ok::CouponReply::Kind::kStrange:
        break;
    }
  }
  // The typed code goes into the query unchanged in meaning.
  const std::string url = ok::coupon_url("http://127.0.0.1:8470", ok::kMeteorCoupon, body);
  const std::string_view head = "http://127.0.0.1:8470/server/coupon/check_coupon.php?type=m&code=";
  if (url.rfind(head, 0) != 0 || url_decode(std::string_view(url).substr(head.size())) != body)
    std::abort();
  return 0;
}
