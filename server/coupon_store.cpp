/*
 * Keeps coupons in SQLite: adds, lists, revokes and redeems them through statements prepared on
 * the caller's connection. The writing functions open a WriteTransaction before their first
 * statement, so what they check still holds when they write, and leaving without commit() rolls
 * back. Redeeming takes one use from the coupon row and records it, and with a request id it also
 * stores the answer that a retry gets back.
 */
#include "server/coupon_store.h"

namespace ok {

bool coupon_add(Db& db, const NewCoupon& c, const std::string& now_iso) {
  WriteTransaction tx(db);
  {
    Stmt exists = db.prepare("SELECT 1 FROM coupons WHERE code = ?1");
    exists.bind(1, c.code);
    if (exists.step()) return false;
  }
  Stmt ins = db.prepare(
      "INSERT INTO coupons(code, type, amount, max_uses, uses_left, expires, created_at) "
      "VALUES (?1, ?2, ?3, ?4, ?4, ?5, ?6)");
  // ?4 fills both max_uses and uses_left, so a new coupon starts with its full count: uses = 3
  // stores 3 and 3.
  ins.bind(1, c.code).bind(2, c.type).bind(3, c.amount).bind(4, c.uses).bind(6, now_iso);
  if (c.expires) {
    ins.bind(5, *c.expires);
  } else {
    ins.bind_null(5);
  }
  ins.step();
  tx.commit();
  return true;
}

std::vector<CouponRow> coupon_list(Db& db) {
  Stmt q = db.prepare(
      "SELECT code, type, amount, max_uses, uses_left, expires, revoked, created_at "
      "FROM coupons ORDER BY id");
  std::vector<CouponRow> rows;
  while (q.step()) {
    CouponRow r;
    r.code = q.text_at(0);
    r.type = q.text_at(1);
    r.amount = q.int_at(2);
    r.max_uses = q.int_at(3);
    r.uses_left = q.int_at(4);
    // NULL means the coupon has no last day; text_at would turn it into an empty string.
    if (!q.null_at(5)) r.expires = q.text_at(5);
    r.revoked = q.int_at(6) != 0;
    r.created_at = q.text_at(7);
    rows.push_back(std::move(r));
  }
  return rows;
}

bool coupon_revoke(Db& db, const std::string& code) {
  WriteTransaction tx(db);
  {
    Stmt up = db.prepare("UPDATE coupons SET revoked = 1 WHERE code = ?1");
    up.bind(1, code);
    up.step();
  }
  // code is UNIQUE, so the count is 0 or 1. A coupon already revoked still matches and gives true.
  const bool found = db.changes() == 1;
  tx.commit();
  return found;
}

std::optional<std::int64_t> coupon_redeemed_before(Db& db, const std::string& type,
                                                   const std::string& code,
                                                   const std::string& request_id) {
  Stmt q = db.prepare("SELECT type, code, amount FROM redemption_requests WHERE request_id = ?1");
  q.bind(1, request_id);
  if (!q.step()) return std::nullopt;
  // The same id with another code is not a retry of that redemption: it gives nothing.
  if (q.text_at(0) != type || q.text_at(1) != code) return -1;
  return q.int_at(2);
}

std::int64_t coupon_redeem(Db& db, const std::string& type, const std::string& code,
                           const std::string& today, const std::string& now_iso,
                           const std::string& request_id) {
  WriteTransaction tx(db);
  if (!request_id.empty()) {
    // A known id ends here, with the stored amount or -1 for a different code, before a second use
    // is taken.
    if (const auto before = coupon_redeemed_before(db, type, code, request_id)) return *before;
  }
  std::int64_t id = 0;
  std::int64_t amount = -1;
  {
    // The decrement is the check: only one writer can take the last use.
    Stmt take = db.prepare(
        "UPDATE coupons SET uses_left = uses_left - 1 "
        "WHERE code = ?1 AND type = ?2 AND revoked = 0 AND uses_left > 0 "
        "AND (expires IS NULL OR expires >= ?3) "
        "RETURNING id, amount");
    // YYYY-MM-DD text sorts in calendar order, so the comparison keeps a coupon valid through its
    // last day and refuses it the day after.
    take.bind(1, code).bind(2, type).bind(3, today);
    if (take.step()) {
      id = take.int_at(0);
      amount = take.int_at(1);
      // Runs the UPDATE to its end, so that changes() below counts it.
      while (take.step()) {
      }
    }
  }
  if (amount < 0 || db.changes() != 1) return -1;  // the transaction rolls back
  {
    Stmt rec = db.prepare("INSERT INTO redemptions(coupon_id, redeemed_at) VALUES (?1, ?2)");
    rec.bind(1, id).bind(2, now_iso);
    rec.step();
  }
  if (!request_id.empty()) {
    Stmt keep = db.prepare(
        "INSERT INTO redemption_requests(request_id, type, code, amount, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5)");
    keep.bind(1, request_id).bind(2, type).bind(3, code).bind(4, amount).bind(5, now_iso);
    keep.step();
  }
  tx.commit();
  return amount;
}

}  // namespace ok
