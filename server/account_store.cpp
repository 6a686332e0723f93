/*
 * Issues and checks account tokens and keeps one versioned save slot per account. A token carries
 * its account id in clear, so authenticate() can fetch a single row by id and then compare hashes.
 * slot_put() reads the current version and writes the next one inside one write transaction, so
 * its checks and its update work on the same slot.
 */
#include "server/account_store.h"

#include <algorithm>
#include <charconv>

#include "server/crypto.h"

namespace ok {

namespace {

constexpr std::size_t kSecretBytes = 32;

Sha256 blob_to_hash(const std::string& blob) {
  Sha256 h{};
  if (blob.size() == h.size()) std::copy(blob.begin(), blob.end(), h.begin());
  return h;
}

}  // namespace

std::optional<std::int64_t> token_account_id(std::string_view token) {
  const auto dot = token.find('.');
  // At most 18 digits may stand before the dot, so the id fits in 64 bits.
  if (dot == std::string_view::npos || dot == 0 || dot > 18) return std::nullopt;
  const std::string_view secret = token.substr(dot + 1);
  if (secret.size() != 2 * kSecretBytes) return std::nullopt;
  for (char c : secret) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  std::int64_t id = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + dot, id);
  // from_chars stops at the first character that is not a digit, so "12x" ends early and is
  // refused; a minus sign does parse, and the id test rejects it.
  if (ec != std::errc() || end != token.data() + dot || id <= 0) return std::nullopt;
  return id;
}

std::string new_account_token(std::int64_t id) {
  return std::to_string(id) + "." + random_hex(kSecretBytes);
}

bool token_matches(std::string_view token, std::string_view stored_hash) {
  const Sha256 presented = sha256(token);
  // blob_to_hash() gives zeros for a blob of the wrong length, so the length is tested before its
  // result is compared.
  if (stored_hash.size() != presented.size()) return false;
  return equal_constant_time(presented, blob_to_hash(std::string(stored_hash)));
}

NewAccount account_add(Db& db, const std::string& label, const std::string& now_iso) {
  WriteTransaction tx(db);
  NewAccount out;
  {
    // The hash needs the id, so the row is made first with a placeholder and then filled in.
    Stmt ins = db.prepare(
        "INSERT INTO accounts(token_hash, label, created_at) VALUES (x'', ?1, ?2) RETURNING id");
    ins.bind(1, label).bind(2, now_iso);
    ins.step();
    out.id = ins.int_at(0);
    // Runs the RETURNING statement to its end before the same row is updated.
    while (ins.step()) {
    }
  }
  out.token = new_account_token(out.id);
  const Sha256 h = sha256(out.token);
  Stmt up = db.prepare("UPDATE accounts SET token_hash = ?1 WHERE id = ?2");
  up.bind_blob(1, h.data(), h.size()).bind(2, out.id);
  up.step();
  tx.commit();
  return out;
}

std::optional<std::int64_t> authenticate(Db& db, std::string_view token) {
  const auto id = token_account_id(token);
  if (!id) return std::nullopt;
  Stmt q = db.prepare("SELECT token_hash FROM accounts WHERE id = ?1");
  q.bind(1, *id);
  if (!q.step()) return std::nullopt;
  if (!token_matches(token, q.blob_at(0))) return std::nullopt;
  return id;
}

Slot slot_get(Db& db, std::int64_t account) {
  Stmt q =
      db.prepare("SELECT version, description, data, updated_at FROM slots WHERE account_id = ?1");
  q.bind(1, account);
  Slot s;
  if (q.step()) {
    s.version = q.int_at(0);
    s.description = q.text_at(1);
    s.data = q.text_at(2);
    s.updated_at = q.text_at(3);
  }
  return s;
}

SlotPut slot_put(Db& db, std::int64_t account, std::optional<std::int64_t> expected,
                 const std::string& description, const std::string& data,
                 const std::string& now_iso, const std::string& request_id) {
  WriteTransaction tx(db);
  std::int64_t current = 0;
  std::string stored_by;
  {
    Stmt q = db.prepare("SELECT version, request_id FROM slots WHERE account_id = ?1");
    q.bind(1, account);
    if (q.step()) {
      current = q.int_at(0);
      stored_by = q.text_at(1);
    }
  }
  // Tested before the version: a client that sent expected 4 and stored version 5 but lost the
  // answer retries with 4, and gets success at 5 instead of a conflict. An empty id never counts
  // as a retry.
  if (!request_id.empty() && request_id == stored_by) return {true, current};
  if (expected && *expected != current) return {false, current};
  Stmt up = db.prepare(
      "INSERT INTO slots(account_id, version, description, data, updated_at, request_id) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
      "ON CONFLICT(account_id) DO UPDATE SET version = excluded.version, "
      "description = excluded.description, data = excluded.data, "
      "updated_at = excluded.updated_at, request_id = excluded.request_id");
  // A slot without a row has current 0, so its first write is version 1; later writes replace the
  // row's contents.
  up.bind(1, account).bind(2, current + 1).bind(3, description).bind(4, data).bind(5, now_iso);
  if (request_id.empty()) {
    up.bind_null(6);
  } else {
    up.bind(6, request_id);
  }
  up.step();
  tx.commit();
  return {true, current + 1};
}

}  // namespace ok
