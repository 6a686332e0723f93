// Player accounts and their cloud save slot. A token is "<account id>.<64 hex digits>";
// only its SHA-256 is stored, and a presented token is compared in constant time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/db.h"

namespace ok {

struct NewAccount {
  std::int64_t id = 0;
  std::string token;  ///< shown once, never stored
};

NewAccount account_add(Db& db, const std::string& label, const std::string& now_iso);

/// The account id a well-formed token names, or nothing for a malformed one.
std::optional<std::int64_t> token_account_id(std::string_view token);
/// A new token for the account: its id, a dot and 64 hex digits from the CSPRNG.
std::string new_account_token(std::int64_t id);
/// Whether the token hashes to the stored hash (in constant time).
bool token_matches(std::string_view token, std::string_view stored_hash);

/// The account the token belongs to, or nothing for a malformed, unknown or wrong token.
std::optional<std::int64_t> authenticate(Db& db, std::string_view token);

struct Slot {
  std::int64_t version = 0;  ///< 0: never written
  std::string description;
  std::string data;
  std::string updated_at;  ///< empty when never written
};

Slot slot_get(Db& db, std::int64_t account);

struct SlotPut {
  bool stored = false;
  std::int64_t version = 0;  ///< the new version, or the current one when not stored
};

/// Stores the snapshot as the next version. With expected set, stores only when the slot is
/// still at that version (0 = never written), so a stale writer cannot replace newer data.
/// A request id equal to the one that stored the current version is a retried upload: it is
/// answered as stored at that version, and nothing is written again.
SlotPut slot_put(Db& db, std::int64_t account, std::optional<std::int64_t> expected,
                 const std::string& description, const std::string& data,
                 const std::string& now_iso, const std::string& request_id = "");

}  // namespace ok
