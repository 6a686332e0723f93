// The server's own reading of what a request carries, apart from the routes:
// the Bearer token of the Authorization header, a version precondition
// (If-Match, If-None-Match), the request id of a retried redemption or
// upload, the three values of a coupon query and the JSON body of a slot
// upload. Pure functions of the request as read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "server/http_message.h"

namespace ok {

/// Largest snapshot text and description a slot accepts, in bytes.
inline constexpr std::size_t kMaxSlotData = 256 * 1024;
inline constexpr std::size_t kMaxSlotDescription = 1024;

/// A client's id of one redemption or upload: 8 to 64 of A-Z a-z 0-9 "-" "_".
bool is_request_id(std::string_view id);

/// The token of a single "Authorization: Bearer ..." header ("Bearer" in any
/// case, leading spaces of the token dropped).
std::optional<std::string> bearer_token(const HttpRequest& req);

/// A version precondition: "N" with or without the entity-tag quotes, at
/// most 18 digits. Nothing when malformed.
std::optional<std::int64_t> parse_version(std::string_view v);

/// The request id of a query: "" when none was sent, nothing when it is
/// malformed or given twice.
std::optional<std::string> request_id_of(const HttpRequest& req);

/// A coupon check's values.
struct CouponQuery {
  std::string type, code, request_id;
};
/// `type` and `code` each exactly once (a known type, a well-formed code)
/// and a well-formed request id if any; nothing otherwise.
std::optional<CouponQuery> read_coupon_query(const HttpRequest& req);

/// A slot upload's content.
struct SlotUpload {
  std::string data, description;
};
/// Why an upload body was refused: the HTTP status and the error text.
struct BodyRefusal {
  int status = 400;
  const char* error = "";
};
/// Reads {"data": text, "description": text} (the description may be left
/// out); 400 for anything else, 413 when a text is over its limit.
std::variant<SlotUpload, BodyRefusal> read_slot_upload(std::string_view body);

}  // namespace ok
