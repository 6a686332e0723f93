// The PostgreSQL store, for operators with several server processes on one database: a pool
// of connections, and transactions whose row locks let only one process take a last use.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store.h"

namespace ok {

class PgStore final : public Store {
 public:
  /// url: a libpq connection address (postgresql://user@host:port/db?...). Connects lazily.
  explicit PgStore(std::string url);
  ~PgStore() override;

  void init_schema() override;
  bool coupon_add(const NewCoupon& c, const std::string& now_iso) override;
  std::vector<CouponRow> coupon_list() override;
  bool coupon_revoke(const std::string& code) override;
  std::int64_t coupon_redeem(const RedeemRequest& r) override;
  std::optional<std::int64_t> redeemed_before(const RedeemRequest& r) override;
  NewAccount account_add(const std::string& label, const std::string& now_iso) override;
  std::optional<std::int64_t> authenticate(const std::string& token) override;
  Slot slot_get(std::int64_t account) override;
  SlotPut slot_put(const SlotWrite& w) override;
  void close() override;

 private:
  struct Conn;
  std::unique_ptr<Conn> take();
  void give_back(std::unique_ptr<Conn> c);
  /// Runs fn with a pooled connection; pqxx failures become DbError.
  template <typename Fn>
  auto with(Fn&& fn);

  std::string url_;
  std::mutex mu_;
  std::vector<std::unique_ptr<Conn>> idle_;
  bool closed_ = false;
};

}  // namespace ok
