// The SQLite store: one file in WAL mode, a connection per request from a pool, and this
// process's writers queued on one mutex ahead of the file lock.
#pragma once

#include <mutex>

#include "server/db.h"
#include "server/store.h"

namespace ok {

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(std::string path) : pool_(std::move(path)) {}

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
  void close() override { pool_.close_all(); }

 private:
  DbPool pool_;
  // SQLite's busy handler waits in sleeps of up to 100 ms; queuing this process's writers
  // here keeps them in arrival order and the file lock uncontended. The transactions stay
  // the guarantee against other processes (admin commands).
  std::mutex write_mu_;
};

}  // namespace ok
