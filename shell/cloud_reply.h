// The cloud slot server's replies read into results: a download's JSON
// (version, data, description) or "not modified", an upload's stored
// version or conflict, and the failures in words for the player. Pure
// functions of the reply, kept apart from the requests that wait for them.
#pragma once

#include <string>

#include "platform/events.h"

namespace ok {

/// What the service answered to one request.
struct CloudResult {
  /// Download: data received (`data` empty for an empty slot).
  static constexpr int kData = 0;
  /// Download: the slot has not moved since the version this device holds.
  static constexpr int kInStep = 1;
  /// Upload: the snapshot was stored.
  static constexpr int kStored = 3;
  /// Failures (below 0): `error` says what happened, in words for the player.
  static constexpr int kNoReply = -1;   ///< refused, timed out, offline, bad address
  static constexpr int kConflict = -2;  ///< upload: the slot moved on (see `version`)
  static constexpr int kRefused = -3;   ///< the account token was not accepted
  static constexpr int kStrange = -4;   ///< a reply the game cannot read
  static constexpr int kRejected = -5;  ///< any other refusal of the server

  int handle = 0;
  int status = kNoReply;
  std::string data, description, error;
  /// The slot's version the result speaks of: received, stored, or (on a
  /// conflict) the one the slot holds now.
  long long version = 0;
};

/// The reply to a download. `conditional`: the request asked "if not
/// still at" `held`, the version this device holds, which a 304 answers.
CloudResult read_sync_reply(const AsyncEvent& e, bool conditional, long long held);
/// The reply to an upload. A stored version is at least 1.
CloudResult read_store_reply(const AsyncEvent& e);

}  // namespace ok
