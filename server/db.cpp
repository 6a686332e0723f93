/*
 * Wraps SQLite in objects that clean up after themselves and turn error codes into DbError. A Db
 * is one connection; it hands out Stmt objects, which are bound, stepped to a row or the end, read
 * by column and finalized on destruction. WriteTransaction brackets changes and rolls back unless
 * commit() succeeded. DbPool lends a connection through a Lease that returns it, and init_schema
 * brings the file to the current tables.
 */
#include "server/db.h"

#include <sqlite3.h>

namespace ok {

namespace {

constexpr int kSchemaVersion = 2;
constexpr int kBusyTimeoutMs = 5000;

[[noreturn]] void fail(sqlite3* db, int rc, std::string_view what) {
  const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw DbError(std::string(what) + ": " + msg, rc);
}

// IF NOT EXISTS leaves an existing table as it is, so a column added here reaches old files only
// through an upgrade statement like kUpgradeFrom1.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS coupons(
  id INTEGER PRIMARY KEY,
  code TEXT NOT NULL UNIQUE,
  type TEXT NOT NULL CHECK (type IN ('m', 'sm')),
  amount INTEGER NOT NULL CHECK (amount >= 0),
  max_uses INTEGER NOT NULL CHECK (max_uses >= 1),
  uses_left INTEGER NOT NULL CHECK (uses_left >= 0 AND uses_left <= max_uses),
  expires TEXT,
  revoked INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS redemptions(
  id INTEGER PRIMARY KEY,
  coupon_id INTEGER NOT NULL REFERENCES coupons(id),
  redeemed_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS redemptions_by_coupon ON redemptions(coupon_id);
CREATE TABLE IF NOT EXISTS accounts(
  id INTEGER PRIMARY KEY,
  token_hash BLOB NOT NULL,
  label TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS slots(
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  version INTEGER NOT NULL CHECK (version >= 1),
  description TEXT NOT NULL,
  data TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  request_id TEXT
);
CREATE TABLE IF NOT EXISTS redemption_requests(
  request_id TEXT PRIMARY KEY,
  type TEXT NOT NULL,
  code TEXT NOT NULL,
  amount INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
)sql";

// From schema 1: uploads remember the client's id of the write that stored them.
constexpr const char* kUpgradeFrom1 = "ALTER TABLE slots ADD COLUMN request_id TEXT;";

}  // namespace

Stmt::Stmt(sqlite3* db, std::string_view sql) : db_(db) {
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  if (rc != SQLITE_OK) fail(db, rc, "prepare");
}

Stmt::~Stmt() {
  sqlite3_finalize(stmt_);
}

Stmt& Stmt::bind(int index, std::int64_t value) {
  const int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) fail(db_, rc, "bind");
  return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go before step().
Stmt& Stmt::bind(int index, std::string_view text) {
  const int rc =
      sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) fail(db_, rc, "bind");
  return *this;
}

Stmt& Stmt::bind_null(int index) {
  const int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK) fail(db_, rc, "bind");
  return *this;
}

Stmt& Stmt::bind_blob(int index, const void* data, std::size_t size) {
  const int rc = sqlite3_bind_blob64(stmt_, index, data, size, SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) fail(db_, rc, "bind");
  return *this;
}

// An INSERT or UPDATE without RETURNING gives false on success; a broken constraint or a lock
// timeout throws.
bool Stmt::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(db_, rc, "step");
}

std::int64_t Stmt::int_at(int col) const {
  return sqlite3_column_int64(stmt_, col);
}

std::string Stmt::text_at(int col) const {
  // The text is fetched before its size: fetching may convert the value, and the size is then that
  // of the converted text. NULL reads as an empty string; null_at tells them apart.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  const int n = sqlite3_column_bytes(stmt_, col);
  return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

std::string Stmt::blob_at(int col) const {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
  const int n = sqlite3_column_bytes(stmt_, col);
  return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

int Stmt::columns() const {
  return sqlite3_column_count(stmt_);
}

bool Stmt::null_at(int col) const {
  return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}

Db::Db(const std::string& path) {
  const int rc =
      sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // The message belongs to the handle, so it is copied before the close; a failed open usually
    // still leaves a handle to free.
    std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError("cannot open database " + path + ": " + msg, rc);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // A redemption that was answered must survive a power cut.
  exec("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL;");
}

Db::~Db() {
  // sqlite3_close refuses while statements are unfinalized, so each Stmt must be gone before its
  // Db.
  sqlite3_close(db_);
}

void Db::exec(const char* sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    throw DbError(msg, rc);
  }
}

int Db::changes() const {
  return sqlite3_changes(db_);
}

void Db::init_schema() {
  {
    // The journal mode cannot be changed to WAL inside a transaction, so this runs first.
    Stmt wal = prepare("PRAGMA journal_mode = WAL");
    if (!wal.step() || wal.text_at(0) != "wal") {
      throw DbError("the database file cannot be switched to WAL mode", SQLITE_ERROR);
    }
  }
  WriteTransaction tx(*this);
  Stmt ver = prepare("PRAGMA user_version");
  ver.step();
  const std::int64_t have = ver.int_at(0);
  if (have > kSchemaVersion) {
    throw DbError(
        "the database was written by a newer server (schema " + std::to_string(have) + ")",
        SQLITE_ERROR);
  }
  const bool had_slots = [&] {
    Stmt t = prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'slots'");
    return t.step();
  }();
  // A new file has version 0 and gets its tables from kSchema. A version 1 file with slots gets
  // the column first, because kSchema then skips that table; without slots, kSchema creates it
  // complete.
  if (have == 1 && had_slots) exec(kUpgradeFrom1);
  exec(kSchema);
  // Must match kSchemaVersion. It is part of the transaction, so a failed upgrade leaves the old
  // number.
  exec("PRAGMA user_version = 2");
  tx.commit();
}

WriteTransaction::WriteTransaction(Db& db) : db_(db) {
  db_.exec("BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction() {
  if (done_) return;
  try {
    db_.exec("ROLLBACK");
  } catch (const DbError&) {
    // Nothing more to undo: SQLite has already rolled back after the failure.
  }
}

void WriteTransaction::commit() {
  db_.exec("COMMIT");
  // Set only after COMMIT succeeded: if it throws, the destructor still rolls back.
  done_ = true;
}

DbPool::Lease DbPool::acquire() {
  {
    std::lock_guard lock(mu_);
    if (closed_) throw DbError("database closed", SQLITE_MISUSE);
    if (!idle_.empty()) {
      auto db = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(db));
    }
  }
  // Opened outside the lock, so a slow open does not hold up other threads.
  return Lease(*this, std::make_unique<Db>(path_));
}

void DbPool::give_back(std::unique_ptr<Db> db) {
  if (!db) return;
  std::lock_guard lock(mu_);
  if (!closed_) idle_.push_back(std::move(db));
}

void DbPool::close_all() {
  // Declared outside the locked block, so the connections close after the mutex is released.
  std::vector<std::unique_ptr<Db>> closing;
  {
    std::lock_guard lock(mu_);
    closed_ = true;
    closing.swap(idle_);
  }
}

}  // namespace ok
