// Coupon codes: the two coupon types (Meteor and Super Money), the rules a
// code must meet before it is sent, the address of the check request, the
// reading of the coupon server's reply and the redemption texts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "state/game_state.h"

namespace ok {

/// Length of a coupon code: ASCII letters and digits only.
inline constexpr std::size_t kCouponCodeLen = 12;
/// Path of the coupon check on the coupon server.
inline constexpr std::string_view kCouponPath = "/server/coupon/check_coupon.php";
/// Bound of one coupon check, connection included.
inline constexpr int kCouponTimeoutMs = 10000;
/// Sends of one check, the first included, before a lost reply is reported.
inline constexpr int kCouponAttempts = 3;

struct CouponType {
  /// Type key sent to the server and stem of the used-code file ("m" -> "m.coupon").
  std::string_view key;
  /// Largest amount the credited balance can hold; a bigger reply is not believed.
  std::int64_t max_amount;
  /// Adds to the balance, held within its saved width.
  void (*credit)(GameState&, std::int64_t);
  /// The balance credited.
  std::int64_t GameState::*balance;
  /// The success message; "{}" is the amount.
  Text got;
};

inline constexpr std::array<CouponType, 2> kCouponTypes{{
    {"m",
     kMoneyMax,
     add_money,
     &GameState::money,
     {"Success: {} Meteor got it!", "성공: {} 메테오 획득!"}},
    {"sm",
     kSmoneyMax,
     add_smoney,
     &GameState::smoney,
     {"Success: {} Super Money got it!", "성공: {} 슈퍼머니 획득!"}},
}};
inline constexpr const CouponType& kMeteorCoupon = kCouponTypes[0];
inline constexpr const CouponType& kSmoneyCoupon = kCouponTypes[1];

/// The currency screens' texts and the coupon redemption's messages.
struct CouponTexts {
  Text meteor_title{"EARN METEOR", "메테오 얻기"};
  Text smoney_title{"EARN SUPER MONEY", "슈퍼머니 얻기"};
  Text prompt{"Please enter the coupon code. (12 characters)", "쿠폰 코드를 입력해주세요. (12자)"};
  Text wrong_input{"Wrong inputs.", "잘못된 입력입니다."};
  Text already_used{"Already used code.", "이미 사용된 코드입니다."};
  Text server_down{"Sorry, coupon server not available. Please contact the operator.",
                   "죄송합니다, 쿠폰 서버가 활성화되어있지 않습니다. 운영자에게 문의해주세요."};
  Text invalid{"Invalid code.", "유효하지 않는 코드입니다."};
  Text try_later{"Too many coupon attempts from your network. Please try again later.",
                 "네트워크에서 쿠폰 시도가 너무 많습니다. 잠시 후 다시 시도해주세요."};
  Text label{"COUPON", "쿠폰 입력"};
  /// What the Super Money screen says beside its coupon tile.
  Text smoney_info{
      "SUPER MONEY#Enter a coupon code on the tile to get it.#It buys the planets that the "
      "market#sells "
      "only for Super Money.",
      "슈퍼머니#타일에 쿠폰 코드를 입력하면 받을 수 있습니다.#행성 시장에서 슈퍼머니로만 "
      "파는#행성을 "
      "살 수 있습니다."};
};
inline constexpr CouponTexts kCouponTexts{};

/// ASCII letters upper-cased; every other byte kept as it is.
std::string coupon_upper(std::string_view text);
/// Exactly 12 bytes, each an ASCII letter or digit.
bool coupon_well_formed(std::string_view code);
/// Percent-encodes every byte outside the unreserved set of RFC 3986.
std::string url_encode(std::string_view text);
/// The check request: base address + path + "?type=" + key + "&code=" + code, and
/// "&request_id=" + id when an id is given (the server then pays that id only once).
std::string coupon_url(std::string_view base, const CouponType& type, std::string_view code,
                       std::string_view request_id = {});
/// Whether a check that got this is worth sending again with the same id: no whole
/// reply, or a gateway or store that was not there for a moment.
bool coupon_retry_worth(bool whole, long http_status);

/// What a whole 200 reply said.
struct CouponReply {
  enum class Kind { kInvalid, kAmount, kStrange };
  Kind kind = Kind::kStrange;
  std::int64_t amount = 0;
};
/// Reads the body: "-1" is an invalid code, a decimal number from 0 to
/// `max_amount` is the amount (surrounding white space allowed); anything
/// else is strange and must change nothing.
CouponReply read_coupon_reply(std::string_view body, std::int64_t max_amount);

/// The success message in one language.
std::string coupon_success_text(const CouponType& type, std::int64_t amount, bool korean);
/// The server message with the HTTP status in parentheses.
std::string coupon_server_down_text(long http_status, bool korean);

}  // namespace ok
