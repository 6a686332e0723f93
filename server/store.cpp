/*
 * Picks the store from the form of the database setting; whatever lacks a PostgreSQL scheme is
 * taken as an SQLite path.
 */
#include "server/store.h"

#include "server/pg_store.h"
#include "server/sqlite_store.h"

namespace ok {

bool is_postgres_url(const std::string& db) {
  // rfind with position 0 can match only at the start, so this is a prefix test, and a
  // case-sensitive one.
  return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Store> open_store(const std::string& db) {
  if (is_postgres_url(db)) return std::make_unique<PgStore>(db);
  return std::make_unique<SqliteStore>(db);
}

}  // namespace ok
