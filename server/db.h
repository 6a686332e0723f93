// Thin SQLite layer: one connection, prepared statements with bound values, write
// transactions, the schema, and a pool that lends one connection per request.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ok {

struct DbError : std::runtime_error {
  DbError(const std::string& what, int code) : std::runtime_error(what), code(code) {}
  int code;
};

class Stmt {
 public:
  Stmt(sqlite3* db, std::string_view sql);
  ~Stmt();
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  Stmt& bind(int index, std::int64_t value);
  Stmt& bind(int index, std::string_view text);
  Stmt& bind_null(int index);
  Stmt& bind_blob(int index, const void* data, std::size_t size);
  /// Runs to the next row: true when a row is ready, false when done.
  bool step();
  std::int64_t int_at(int col) const;
  std::string text_at(int col) const;
  std::string blob_at(int col) const;
  bool null_at(int col) const;
  int columns() const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class Db {
 public:
  /// Opens (creating if needed) the file, sets the busy timeout and per-connection pragmas.
  explicit Db(const std::string& path);
  ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  /// For fixed SQL text only; values always go through Stmt::bind.
  void exec(const char* sql);
  Stmt prepare(std::string_view sql) { return Stmt(db_, sql); }
  int changes() const;

  /// Creates the tables when missing, switches the file to WAL; refuses a newer schema.
  void init_schema();

 private:
  sqlite3* db_ = nullptr;
};

/// BEGIN IMMEDIATE takes the write lock up front, so two writers wait on the busy timeout
/// instead of failing when a read would have to become a write.
class WriteTransaction {
 public:
  explicit WriteTransaction(Db& db);
  ~WriteTransaction();
  void commit();

 private:
  Db& db_;
  bool done_ = false;
};

class DbPool {
 public:
  explicit DbPool(std::string path) : path_(std::move(path)) {}

  class Lease {
   public:
    Lease(DbPool& pool, std::unique_ptr<Db> db) : pool_(pool), db_(std::move(db)) {}
    ~Lease() { pool_.give_back(std::move(db_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Db& operator*() { return *db_; }
    Db* operator->() { return db_.get(); }

   private:
    DbPool& pool_;
    std::unique_ptr<Db> db_;
  };

  Lease acquire();
  /// Closes every idle connection (leases still out close when returned).
  void close_all();

 private:
  void give_back(std::unique_ptr<Db> db);

  std::string path_;
  std::mutex mu_;
  std::vector<std::unique_ptr<Db>> idle_;
  bool closed_ = false;
};

}  // namespace ok
