/*
 * Looks up coupon types and checks or makes the texts a coupon uses. The checks compare plain
 * character ranges, so the locale has no influence.
 */
#include "server/coupon_rules.h"

#include "server/crypto.h"

namespace ok {

// The pointer refers into kCouponTypes, so the caller must not free it; null means an unknown key.
const CouponType* find_coupon_type(std::string_view key) {
  for (const CouponType& t : kCouponTypes) {
    if (t.key == key) return &t;
  }
  return nullptr;
}

bool is_coupon_code(std::string_view code) {
  if (code.size() != kCouponCodeLength) return false;
  for (char c : code) {
    const bool upper = c >= 'A' && c <= 'Z';
    const bool digit = c >= '0' && c <= '9';
    if (!upper && !digit) return false;
  }
  return true;
}

bool is_iso_date(std::string_view d) {
  // The length test comes first, since it makes the fixed positions valid to read.
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  auto num = [&](std::size_t from, std::size_t len, int& out) {
    out = 0;
    for (std::size_t i = from; i < from + len; ++i) {
      if (d[i] < '0' || d[i] > '9') return false;
      out = out * 10 + (d[i] - '0');
    }
    return true;
  };
  int y = 0, m = 0, day = 0;
  if (!num(0, 4, y) || !num(5, 2, m) || !num(8, 2, day)) return false;
  if (y < 1970 || m < 1 || m > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // February 2024 gives 28 + 1 = 29, while 2100, divisible by 100 but not by 400, stays at 28.
  const int last = kDays[m - 1] + (m == 2 && leap ? 1 : 0);
  return day <= last;
}

std::string generate_coupon_code() {
  return random_text(kCouponCodeLength, kCouponAlphabet);
}

}  // namespace ok
