// What a well-formed coupon query looks like: the coupon types, code shape and expiry dates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ok {

struct CouponType {
  std::string_view key;     ///< query value of `type`
  std::string_view name;    ///< currency it credits, for listings
  std::int64_t max_amount;  ///< largest amount the game's saved balance can hold
};

/// Meteor balances are saved as u32, Super Money as u16.
inline constexpr CouponType kCouponTypes[] = {
    {"m", "Meteor", 4294967295LL},
    {"sm", "Super Money", 65535LL},
};

inline constexpr std::size_t kCouponCodeLength = 12;
inline constexpr std::string_view kCouponAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

const CouponType* find_coupon_type(std::string_view key);

/// Exactly 12 characters, each an upper-case ASCII letter or a digit.
bool is_coupon_code(std::string_view code);

/// A real calendar date written YYYY-MM-DD (years 1970 to 9999).
bool is_iso_date(std::string_view date);

/// A fresh code from the CSPRNG.
std::string generate_coupon_code();

}  // namespace ok
