/*
 * Runs each store call on a connection from the pool and hands the work to the database layer.
 * Writers take the connection first and write_mu_ second, so a writer waiting its turn already
 * holds a connection. Calls without the mutex can overlap a writer, since WAL mode lets readers
 * continue while one writes.
 */
#include "server/sqlite_store.h"

namespace ok {

void SqliteStore::init_schema() {
  auto db = pool_.acquire();
  std::lock_guard lock(write_mu_);
  db->init_schema();
}

bool SqliteStore::coupon_add(const NewCoupon& c, const std::string& now_iso) {
  auto db = pool_.acquire();
  // Declared after db and so destroyed before it: the mutex is free before the connection handle
  // goes.
  std::lock_guard lock(write_mu_);
  // The ok:: prefix is needed, as the plain name would find this member function and hide the free
  // one.
  return ok::coupon_add(*db, c, now_iso);
}

std::vector<CouponRow> SqliteStore::coupon_list() {
  auto db = pool_.acquire();
  return ok::coupon_list(*db);
}

bool SqliteStore::coupon_revoke(const std::string& code) {
  auto db = pool_.acquire();
  std::lock_guard lock(write_mu_);
  return ok::coupon_revoke(*db, code);
}

std::int64_t SqliteStore::coupon_redeem(const RedeemRequest& r) {
  auto db = pool_.acquire();
  std::lock_guard lock(write_mu_);
  return ok::coupon_redeem(*db, r.type, r.code, r.today, r.now_iso, r.request_id);
}

std::optional<std::int64_t> SqliteStore::redeemed_before(const RedeemRequest& r) {
  auto db = pool_.acquire();
  return coupon_redeemed_before(*db, r.type, r.code, r.request_id);
}

NewAccount SqliteStore::account_add(const std::string& label, const std::string& now_iso) {
  auto db = pool_.acquire();
  std::lock_guard lock(write_mu_);
  return ok::account_add(*db, label, now_iso);
}

std::optional<std::int64_t> SqliteStore::authenticate(const std::string& token) {
  auto db = pool_.acquire();
  return ok::authenticate(*db, token);
}

Slot SqliteStore::slot_get(std::int64_t account) {
  auto db = pool_.acquire();
  return ok::slot_get(*db, account);
}

SlotPut SqliteStore::slot_put(const SlotWrite& w) {
  auto db = pool_.acquire();
  std::lock_guard lock(write_mu_);
  return ok::slot_put(*db, w.account, w.expected, w.description, w.data, w.now_iso, w.request_id);
}

}  // namespace ok
