// The cloud save-game slot of the game services, over our own server's slot
// API (GET / PUT /server/cloud/slot with a Bearer token and versions as
// entity tags). Requests go out through the engine's HTTP client; the replies
// come back as HTTP events, which take() turns into cloud results. The
// version last applied or stored is kept in "cloud.ini" in the save
// directory, so that a later download can tell "nothing new" from new data.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/http.h"
#include "shell/cloud_reply.h"

namespace ok {

class CloudSlot {
 public:
  /// Service status: ready to take requests.
  static constexpr int kReady = 0;
  static constexpr int kNotStarted = 1;
  static constexpr int kNoServer = 2;   ///< no usable http(s) address
  static constexpr int kNoAccount = 3;  ///< no token, or not of the account form
  /// Plain http to another machine: the token would travel in the clear.
  static constexpr int kPlainRemote = 4;
  static constexpr int kRequestTimeoutMs = 15000;
  /// Sends of one upload, the first included, before a lost reply is reported.
  static constexpr int kStoreAttempts = 3;
  /// The server keeps at most 256 KiB of data; its JSON reply is a little more.
  static constexpr std::size_t kMaxReply = 512 * 1024;

  /// The server's base address and the account token (kept in memory only,
  /// never logged or shown). Stops the service until start().
  void configure(std::string base_url, std::string token);
  /// Starts the service (again) and returns its status.
  int start();
  int status() const { return status_; }

  /// Asks for the slot's content unless it is still at the version this
  /// device holds. Returns the request's handle; 0 (nothing sent) while the
  /// service is not ready, as for the two below.
  int synchronise(HttpClient& http);
  /// Stores `text` with `description` if the slot is still at the version
  /// this device holds (never written, when it holds none).
  int store(HttpClient& http, const std::string& text, const std::string& description);
  /// Stores over the given version of the slot (after the player chose to
  /// replace newer data from another device).
  int store_over(HttpClient& http, const std::string& text, const std::string& description,
                 long long version);

  /// The result of one of this slot's requests, or nothing for any other event. An upload
  /// whose reply was lost is sent again (same request id, so the server stores it once)
  /// and its result comes later. Needs the client that sent it for that.
  std::optional<CloudResult> take(const AsyncEvent& e, HttpClient* resend = nullptr);
  /// A received version was applied to the device: later synchronisations
  /// only fetch what is newer.
  void applied(long long version);
  /// The version this device holds (0: none known).
  long long version() {
    load_version();
    return version_;
  }
  /// Whether a request of this slot is still waiting for its reply.
  bool pending(int handle) const;

 private:
  enum class Kind { Sync, Store };
  int send_store(HttpClient& http, const std::string& text, const std::string& description,
                 long long if_match);
  std::string account() const;
  /// Reads the kept version once, at the first request (the save directory
  /// is known by then).
  void load_version();
  void save_version() const;

  std::string base_, token_;
  int status_ = kNotStarted;
  long long version_ = 0;
  bool version_loaded_ = false;
  struct Pending {
    int handle;  // the one the caller keeps
    Kind kind;
    bool conditional;       // a sync that sent If-None-Match
    int current = 0;        // of the send in flight (a resend gets a new one)
    HttpRequest request{};  // an upload, kept for resending with its request id
    int attempts = 1;
  };
  void remember(Pending p);
  std::vector<Pending> pending_;
};

/// The cloud slot of this run.
CloudSlot& cloud();

/// True for "<account id>.<64 hex digits>" with a decimal account id.
bool cloud_token_form(const std::string& token);

}  // namespace ok
