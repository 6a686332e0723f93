/*
 * Keeps coupons, accounts and slots in PostgreSQL. Database work goes through with(), which takes
 * a connection from a pool, hands it to a lambda holding one transaction, and pools it again. A
 * lambda that ends before commit() leaves the tables unchanged, and coupon_redeem() and slot_put()
 * use an early return as their rollback. mu_ guards idle_ and closed_ but is not held during
 * queries, so threads work side by side on separate connections. A new database needs
 * init_schema() before the other operations.
 */
#include "server/pg_store.h"

#include <pqxx/pqxx>

#include "server/crypto.h"

namespace ok {

namespace {

constexpr int kSchemaVersion = 2;
// Taken while the schema is made, so server processes starting together do not race.
constexpr long long kSchemaLock = 0x6f726269746bLL;

// Each statement has IF NOT EXISTS, so running it again on a filled database keeps the data. The
// checks back up the code: uses_left stays between 0 and max_uses, and the primary key on
// request_id lets an id be paid once.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS orbitkick_schema(version INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS coupons(
  id BIGSERIAL PRIMARY KEY,
  code TEXT NOT NULL UNIQUE,
  type TEXT NOT NULL CHECK (type IN ('m', 'sm')),
  amount BIGINT NOT NULL CHECK (amount >= 0),
  max_uses BIGINT NOT NULL CHECK (max_uses >= 1),
  uses_left BIGINT NOT NULL CHECK (uses_left >= 0 AND uses_left <= max_uses),
  expires TEXT,
  revoked BOOLEAN NOT NULL DEFAULT FALSE,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS redemptions(
  id BIGSERIAL PRIMARY KEY,
  coupon_id BIGINT NOT NULL REFERENCES coupons(id),
  redeemed_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS redemptions_by_coupon ON redemptions(coupon_id);
CREATE TABLE IF NOT EXISTS redemption_requests(
  request_id TEXT PRIMARY KEY,
  type TEXT NOT NULL,
  code TEXT NOT NULL,
  amount BIGINT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS accounts(
  id BIGSERIAL PRIMARY KEY,
  token_hash BYTEA NOT NULL,
  label TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS slots(
  account_id BIGINT PRIMARY KEY REFERENCES accounts(id),
  version BIGINT NOT NULL CHECK (version >= 1),
  description TEXT NOT NULL,
  data TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  request_id TEXT
);
)sql";

// Two lowercase digits a byte, high half first: 0x2f gives "2f". account_add() sends this text
// through decode() to store the raw hash.
std::string hex(const Sha256& h) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : h) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::optional<std::string> opt_text(const pqxx::field& f) {
  if (f.is_null()) return std::nullopt;
  return f.as<std::string>();
}

}  // namespace

struct PgStore::Conn {
  explicit Conn(const std::string& url) : c(url) {}
  pqxx::connection c;
};

PgStore::PgStore(std::string url) : url_(std::move(url)) {}

PgStore::~PgStore() = default;

// Throws DbError after close(). A new connection is opened after the lock is released, so a slow
// connect does not hold up threads that could use a pooled one.
std::unique_ptr<PgStore::Conn> PgStore::take() {
  {
    std::lock_guard lock(mu_);
    if (closed_) throw DbError("database closed", -1);
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
  }
  return std::make_unique<Conn>(url_);
}

void PgStore::give_back(std::unique_ptr<Conn> c) {
  std::lock_guard lock(mu_);
  if (!closed_ && c && c->c.is_open()) idle_.push_back(std::move(c));
}

void PgStore::close() {
  // Declared before the lock and so destroyed after it: the connections close once mu_ is free.
  // One in use at that moment is dropped when it reaches give_back().
  std::vector<std::unique_ptr<Conn>> closing;
  std::lock_guard lock(mu_);
  closed_ = true;
  closing.swap(idle_);
}

// The lambda's transaction is gone before a handler runs, so a connection whose statement merely
// failed can be pooled again. broken_connection derives from failure and must be caught first. A
// DbError thrown by the lambda passes through, and its connection is closed instead of pooled.
template <typename Fn>
auto PgStore::with(Fn&& fn) {
  std::unique_ptr<Conn> c;
  try {
    c = take();
    auto result = fn(c->c);
    give_back(std::move(c));
    return result;
  } catch (const pqxx::broken_connection& e) {
    // The connection is dropped, not pooled: the next request opens a fresh one.
    throw DbError(std::string("postgresql connection: ") + e.what(), -1);
  } catch (const pqxx::failure& e) {
    if (c) give_back(std::move(c));
    throw DbError(std::string("postgresql: ") + e.what(), -1);
  }
}

// One transaction covers the lock, the tables and the version row, and its end frees the advisory
// lock. A second server waits at the lock, then finds everything in place. With kSchemaVersion 2,
// a stored 3 throws before commit().
void PgStore::init_schema() {
  with([](pqxx::connection& c) {
    pqxx::work w(c);
    w.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
    w.exec(kSchema);
    const pqxx::result v = w.exec("SELECT version FROM orbitkick_schema");
    if (v.empty()) {
      w.exec_params("INSERT INTO orbitkick_schema(version) VALUES ($1)", kSchemaVersion);
    } else if (v[0][0].as<int>() > kSchemaVersion) {
      throw DbError(
          "the database was written by a newer server (schema " + v[0][0].as<std::string>() + ")",
          -1);
    }
    w.commit();
    return 0;
  });
}

// $4 fills both max_uses and uses_left, so a code starts with its full count. A code that exists
// already is left as it is: the insert affects 0 rows and the result is false.
bool PgStore::coupon_add(const NewCoupon& cp, const std::string& now_iso) {
  return with([&](pqxx::connection& c) {
    pqxx::work w(c);
    const pqxx::result r = w.exec_params(
        "INSERT INTO coupons(code, type, amount, max_uses, uses_left, expires, created_at) "
        "VALUES ($1, $2, $3, $4, $4, $5, $6) ON CONFLICT (code) DO NOTHING",
        cp.code, cp.type, cp.amount, cp.uses, cp.expires, now_iso);
    w.commit();
    return r.affected_rows() == 1;
  });
}

std::vector<CouponRow> PgStore::coupon_list() {
  return with([](pqxx::connection& c) {
    pqxx::read_transaction t(c);
    std::vector<CouponRow> rows;
    for (const auto& f :
         t.exec("SELECT code, type, amount, max_uses, uses_left, expires, revoked, created_at "
                "FROM coupons ORDER BY id")) {
      CouponRow r;
      r.code = f[0].as<std::string>();
      r.type = f[1].as<std::string>();
      r.amount = f[2].as<std::int64_t>();
      r.max_uses = f[3].as<std::int64_t>();
      r.uses_left = f[4].as<std::int64_t>();
      r.expires = opt_text(f[5]);
      r.revoked = f[6].as<bool>();
      r.created_at = f[7].as<std::string>();
      rows.push_back(std::move(r));
    }
    return rows;
  });
}

// False means no such code; revoking one twice gives true both times, since the row still matches.
bool PgStore::coupon_revoke(const std::string& code) {
  return with([&](pqxx::connection& c) {
    pqxx::work w(c);
    const pqxx::result r = w.exec_params("UPDATE coupons SET revoked = TRUE WHERE code = $1", code);
    w.commit();
    return r.affected_rows() == 1;
  });
}

// Gives nullopt for an id not yet paid, -1 for one paid with another type or code, otherwise the
// amount paid then.
std::optional<std::int64_t> PgStore::redeemed_before(const RedeemRequest& rq) {
  return with([&](pqxx::connection& c) -> std::optional<std::int64_t> {
    pqxx::read_transaction t(c);
    const pqxx::result r = t.exec_params(
        "SELECT type, code, amount FROM redemption_requests WHERE request_id = $1", rq.request_id);
    if (r.empty()) return std::nullopt;
    if (r[0][0].as<std::string>() != rq.type || r[0][1].as<std::string>() != rq.code) return -1;
    return r[0][2].as<std::int64_t>();
  });
}

// Takes one use and records it in a single transaction. With uses_left 1 and two callers, the
// first makes it 0; the second waits, matches no row and gets -1. A repeated request_id gets the
// first amount without costing another use. The loop repeats only on nullopt, and the next pass
// reads the answer stored under that id.
std::int64_t PgStore::coupon_redeem(const RedeemRequest& rq) {
  for (;;) {
    const auto answer = with([&](pqxx::connection& c) -> std::optional<std::int64_t> {
      pqxx::work w(c);
      if (!rq.request_id.empty()) {
        const pqxx::result before = w.exec_params(
            "SELECT type, code, amount FROM redemption_requests WHERE request_id = $1",
            rq.request_id);
        if (!before.empty()) {
          if (before[0][0].as<std::string>() != rq.type ||
              before[0][1].as<std::string>() != rq.code) {
            return -1;
          }
          return before[0][2].as<std::int64_t>();
        }
      }
      // The row lock of the decrement makes a second writer wait and then see the new count.
      const pqxx::result take = w.exec_params(
          "UPDATE coupons SET uses_left = uses_left - 1 "
          "WHERE code = $1 AND type = $2 AND NOT revoked AND uses_left > 0 "
          "AND (expires IS NULL OR expires >= $3) RETURNING id, amount",
          rq.code, rq.type, rq.today);
      if (take.size() != 1) return -1;  // rolled back with the transaction
      const auto id = take[0][0].as<std::int64_t>();
      const auto amount = take[0][1].as<std::int64_t>();
      w.exec_params("INSERT INTO redemptions(coupon_id, redeemed_at) VALUES ($1, $2)", id,
                    rq.now_iso);
      if (!rq.request_id.empty()) {
        // The insert waits for an unfinished transaction with the same id, then affects 1 row if
        // that one rolled back and 0 if it committed.
        const pqxx::result kept = w.exec_params(
            "INSERT INTO redemption_requests(request_id, type, code, amount, created_at) "
            "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (request_id) DO NOTHING",
            rq.request_id, rq.type, rq.code, amount, rq.now_iso);
        // The same id was paid by another process meanwhile: undo this use, read that answer.
        if (kept.affected_rows() != 1) return std::nullopt;
      }
      w.commit();
      return amount;
    });
    if (answer) return *answer;
  }
}

// The token is made from the id, so the row goes in first with a placeholder hash and is updated
// once the id is known. Both steps share a transaction, so other connections never see the
// placeholder. The table keeps the hash, not the token, so the returned value is the only copy.
NewAccount PgStore::account_add(const std::string& label, const std::string& now_iso) {
  return with([&](pqxx::connection& c) {
    pqxx::work w(c);
    NewAccount out;
    out.id = w.exec_params(
                  "INSERT INTO accounts(token_hash, label, created_at) VALUES ('', $1, $2) "
                  "RETURNING id",
                  label, now_iso)[0][0]
                 .as<std::int64_t>();
    out.token = new_account_token(out.id);
    w.exec_params("UPDATE accounts SET token_hash = decode($1, 'hex') WHERE id = $2",
                  hex(sha256(out.token)), out.id);
    w.commit();
    return out;
  });
}

// The id comes from the token itself, so one row is fetched by key and compared. A token without a
// readable id is refused before a connection is taken; an unknown account and a wrong hash both
// give nullopt.
std::optional<std::int64_t> PgStore::authenticate(const std::string& token) {
  const auto id = token_account_id(token);
  if (!id) return std::nullopt;
  return with([&](pqxx::connection& c) -> std::optional<std::int64_t> {
    pqxx::read_transaction t(c);
    const pqxx::result r = t.exec_params("SELECT token_hash FROM accounts WHERE id = $1", *id);
    if (r.empty()) return std::nullopt;
    const pqxx::binarystring stored(r[0][0]);
    if (!token_matches(token, stored.str())) return std::nullopt;
    return id;
  });
}

// An account with no stored slot gets a default Slot, not an error.
Slot PgStore::slot_get(std::int64_t account) {
  return with([&](pqxx::connection& c) {
    pqxx::read_transaction t(c);
    const pqxx::result r = t.exec_params(
        "SELECT version, description, data, updated_at FROM slots WHERE account_id = $1", account);
    Slot s;
    if (!r.empty()) {
      s.version = r[0][0].as<std::int64_t>();
      s.description = r[0][1].as<std::string>();
      s.data = r[0][2].as<std::string>();
      s.updated_at = r[0][3].as<std::string>();
    }
    return s;
  });
}

// Versions count up by 1 from 0, which stands for no slot, so a first write stores 1. With current
// 4, an expected 3 returns {false, 4} and writes nothing; an expected 4, or none, stores 5.
SlotPut PgStore::slot_put(const SlotWrite& sw) {
  return with([&](pqxx::connection& c) {
    pqxx::work w(c);
    // The account row's lock puts one account's writers in line, the first write included.
    w.exec_params("SELECT id FROM accounts WHERE id = $1 FOR UPDATE", sw.account);
    const pqxx::result cur =
        w.exec_params("SELECT version, request_id FROM slots WHERE account_id = $1", sw.account);
    std::int64_t current = 0;
    std::optional<std::string> stored_by;
    if (!cur.empty()) {
      current = cur[0][0].as<std::int64_t>();
      stored_by = opt_text(cur[0][1]);
    }
    // Tested before the version: a retry of a stored write still expects the old number and would
    // otherwise be refused although it had succeeded. The row holds one id, so this recognises the
    // latest write only.
    if (!sw.request_id.empty() && stored_by && *stored_by == sw.request_id) {
      return SlotPut{true, current};
    }
    if (sw.expected && *sw.expected != current) return SlotPut{false, current};
    const std::optional<std::string> rid =
        sw.request_id.empty() ? std::nullopt : std::optional<std::string>(sw.request_id);
    w.exec_params(
        "INSERT INTO slots(account_id, version, description, data, updated_at, request_id) "
        "VALUES ($1, $2, $3, $4, $5, $6) "
        "ON CONFLICT (account_id) DO UPDATE SET version = excluded.version, "
        "description = excluded.description, data = excluded.data, "
        "updated_at = excluded.updated_at, request_id = excluded.request_id",
        sw.account, current + 1, sw.description, sw.data, sw.now_iso, rid);
    w.commit();
    return SlotPut{true, current + 1};
  });
}

}  // namespace ok
