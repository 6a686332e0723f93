// Coupon codes in the database: adding, listing, revoking and the one-shot redemption.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/db.h"

namespace ok {

struct NewCoupon {
  std::string code;
  std::string type;
  std::int64_t amount = 0;
  std::int64_t uses = 1;
  std::optional<std::string> expires;  ///< YYYY-MM-DD, last day it is valid (server's zone)
};

struct CouponRow {
  std::string code;
  std::string type;
  std::int64_t amount = 0;
  std::int64_t max_uses = 0;
  std::int64_t uses_left = 0;
  std::optional<std::string> expires;
  bool revoked = false;
  std::string created_at;
};

/// False when the code exists already (of either type).
bool coupon_add(Db& db, const NewCoupon& c, const std::string& now_iso);

std::vector<CouponRow> coupon_list(Db& db);

/// False when no such code exists.
bool coupon_revoke(Db& db, const std::string& code);

/// Consumes one use of a code of that type that is neither revoked, used up nor past its
/// expiry day (today is the server's local date, YYYY-MM-DD) and records the redemption.
/// Returns the amount, or -1 when the code gives nothing. Throws DbError on a store failure.
/// With a request id, an amount is stored with it in the same transaction, and the same id
/// (for the same code) later gets that amount again without a second use.
std::int64_t coupon_redeem(Db& db, const std::string& type, const std::string& code,
                           const std::string& today, const std::string& now_iso,
                           const std::string& request_id = "");

/// The amount an earlier redemption with this id and code got, if any (reads only).
std::optional<std::int64_t> coupon_redeemed_before(Db& db, const std::string& type,
                                                   const std::string& code,
                                                   const std::string& request_id);

}  // namespace ok
