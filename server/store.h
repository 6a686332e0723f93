// One interface over the server's stores: SQLite (a file, the default) and PostgreSQL (for
// several server processes). Every method may be called from many threads at once and throws
// DbError when the store fails.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/account_store.h"
#include "server/coupon_store.h"

namespace ok {

/// One coupon check as the server received it.
struct RedeemRequest {
  std::string type, code;
  std::string today;       ///< the server's local date, YYYY-MM-DD
  std::string now_iso;     ///< when, for the record
  std::string request_id;  ///< the client's id of this redemption; empty when it sent none
};

/// One snapshot upload.
struct SlotWrite {
  std::int64_t account = 0;
  std::optional<std::int64_t> expected;  ///< If-Match version
  std::string description, data, now_iso;
  std::string request_id;  ///< the client's id of this upload; empty when it sent none
};

class Store {
 public:
  virtual ~Store() = default;

  /// Creates or upgrades the tables; refuses a store written by a newer server.
  virtual void init_schema() = 0;

  virtual bool coupon_add(const NewCoupon& c, const std::string& now_iso) = 0;
  virtual std::vector<CouponRow> coupon_list() = 0;
  virtual bool coupon_revoke(const std::string& code) = 0;
  /// The amount, or -1. With a request id the answer is stored with the use, in the same
  /// transaction, and a repeated id gets that answer again without a second use.
  virtual std::int64_t coupon_redeem(const RedeemRequest& r) = 0;
  /// The stored answer of an earlier redemption with this id and code, read only.
  virtual std::optional<std::int64_t> redeemed_before(const RedeemRequest& r) = 0;

  virtual NewAccount account_add(const std::string& label, const std::string& now_iso) = 0;
  virtual std::optional<std::int64_t> authenticate(const std::string& token) = 0;
  virtual Slot slot_get(std::int64_t account) = 0;
  /// With a request id equal to the one that stored the slot's current version, answers that
  /// version as stored again (a retried upload), whatever the precondition says.
  virtual SlotPut slot_put(const SlotWrite& w) = 0;

  /// Closes idle connections; called once when serving ends.
  virtual void close() {}
};

/// True for "postgresql://..." and "postgres://..." addresses.
bool is_postgres_url(const std::string& db);

/// SQLite for a file path, PostgreSQL for a postgresql:// address.
std::unique_ptr<Store> open_store(const std::string& db);

}  // namespace ok
