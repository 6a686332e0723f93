/*
 * Talks to the cloud slot over HTTP and keeps the version of the slot that this device last
 * applied or stored. configure() sets server and token, start() checks them without any network
 * traffic, and requests go out only once the status is kReady. Each request is noted in pending_,
 * and take() matches a reply to its note, resends a lost upload or returns a result. The version
 * makes downloads conditional and guards uploads; it is saved with server and account.
 */
#include "shell/cloud_slot.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/context.h"
#include "platform/files.h"
#include "platform/http.h"

namespace ok {
namespace {

constexpr std::string_view kSlotPath = "/server/cloud/slot";
constexpr std::string_view kVersionFile = "cloud.ini";
/// Replies nobody was there to hear (the lobby was not shown) are forgotten
/// after this many newer requests.
constexpr std::size_t kMaxPending = 16;

// Only the scheme is compared, in any letter case, and something must follow it. The helpers below
// rely on this check having passed.
bool http_address(const std::string& url) {
  auto starts = [&url](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

/// The host of an http(s) address; nothing when it names a user or is empty.
std::optional<std::string> host_of(const std::string& url) {
  const std::size_t start = url.find("://") + 3;
  const std::size_t end = url.find_first_of("/?#", start);
  const std::string authority =
      url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
  std::string host;
  // An IPv6 address has colons of its own, so it is cut at the closing bracket; the brackets stay,
  // as in "[::1]".
  if (authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (host.empty()) return std::nullopt;
  return host;
}

/// Plain http carries the token in the clear: only to this machine.
bool plain_http_allowed(const std::string& url, const std::string& host) {
  if (std::tolower(static_cast<unsigned char>(url[4])) == 's') return true;  // https
  // Digits and dots alone are required because a name such as 127.example.com also starts with
  // "127." but may lead to another machine.
  const bool dotted = std::all_of(host.begin(), host.end(), [](char c) {
    return c == '.' || std::isdigit(static_cast<unsigned char>(c));
  });
  return host == "localhost" || host == "[::1]" || (dotted && host.rfind("127.", 0) == 0);
}

std::string entity_tag(long long version) {
  // HTTP entity tags are quoted strings, so the quotes are part of the header value.
  return "\"" + std::to_string(version) + "\"";
}

}  // namespace

// The accepted form is 1 to 18 digits, a dot and exactly 64 hex digits. The digits before the dot
// serve as the account in the version file.
bool cloud_token_form(const std::string& token) {
  const std::size_t dot = token.find('.');
  if (dot == std::string::npos || dot == 0 || dot > 18) return false;
  for (std::size_t i = 0; i < dot; ++i)
    if (!std::isdigit(static_cast<unsigned char>(token[i]))) return false;
  const std::string_view secret = std::string_view(token).substr(dot + 1);
  if (secret.size() != 64) return false;
  return std::all_of(secret.begin(), secret.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

CloudSlot& cloud() {
  return Context::current().get<CloudSlot>();
}

// Trailing slashes go because the slot path begins with one. Everything tied to the old server is
// dropped, so its late replies no longer match, and start() must run again before a request can be
// sent.
void CloudSlot::configure(std::string base_url, std::string token) {
  while (!base_url.empty() && base_url.back() == '/') base_url.pop_back();
  base_ = std::move(base_url);
  token_ = std::move(token);
  status_ = kNotStarted;
  version_ = 0;
  version_loaded_ = false;
  pending_.clear();
}

// The order matters: the host must be known before the plain http rule can be applied. The first
// failed check decides the status.
int CloudSlot::start() {
  const auto host = http_address(base_) ? host_of(base_) : std::nullopt;
  if (!host)
    status_ = kNoServer;
  else if (!plain_http_allowed(base_, *host))
    status_ = kPlainRemote;
  else if (!cloud_token_form(token_))
    status_ = kNoAccount;
  else
    status_ = kReady;
  return status_;
}

std::string CloudSlot::account() const {
  return token_.substr(0, token_.find('.'));
}

// The version belongs to one slot: another server or account starts from none.
void CloudSlot::load_version() {
  if (version_loaded_) return;
  // Set before reading, so a missing or foreign file is not read again; each early return below
  // leaves the version at 0.
  version_loaded_ = true;
  version_ = 0;
  const auto ini = Ini::load_save_file(kVersionFile);
  if (!ini) return;
  if (ini->get_string("slot", "server", "") != base_) return;
  if (ini->get_string("slot", "account", "") != account()) return;
  const long long v = ini->get_int("slot", "version", 0);
  version_ = v > 0 ? v : 0;
}

void CloudSlot::save_version() const {
  Ini ini;
  ini.set_string("slot", "server", base_);
  ini.set_string("slot", "account", account());
  ini.set_int("slot", "version", version_);
  // Losing it only costs one "nothing new" answer later.
  ini.save_save_file(kVersionFile);
}

// To be called once the downloaded data is in the save files. Recorded earlier, a failed write
// would leave the next download answered with "not modified" and the data never restored.
void CloudSlot::applied(long long version) {
  load_version();
  if (version <= 0 || version == version_) return;
  version_ = version;
  save_version();
}

void CloudSlot::remember(Pending p) {
  pending_.push_back(p);
  // The oldest entry goes when a seventeenth arrives; a reply to it is then ignored.
  if (pending_.size() > kMaxPending) pending_.erase(pending_.begin());
}

bool CloudSlot::pending(int handle) const {
  return std::any_of(pending_.begin(), pending_.end(),
                     [handle](const Pending& p) { return p.handle == handle; });
}

int CloudSlot::synchronise(HttpClient& http) {
  // 0 stands for no request, which the lobby reads as nothing to wait for.
  if (status_ != kReady) return 0;
  load_version();
  HttpRequest req;
  req.url = base_ + std::string(kSlotPath);
  req.headers.emplace_back("Authorization", "Bearer " + token_);
  // With no known version the request is unconditional, so the server is asked for the data
  // itself.
  const bool conditional = version_ > 0;
  if (conditional) req.headers.emplace_back("If-None-Match", entity_tag(version_));
  req.timeout_ms = kRequestTimeoutMs;
  req.max_body = kMaxReply;
  const int h = http.send(req);
  remember({h, Kind::Sync, conditional, h});
  return h;
}

int CloudSlot::store(HttpClient& http, const std::string& text, const std::string& description) {
  load_version();
  return send_store(http, text, description, version_);
}

int CloudSlot::store_over(HttpClient& http, const std::string& text, const std::string& description,
                          long long version) {
  // The version is the one reported by the conflict, not the one held here. If yet another device
  // stores in between, the condition fails again and the player is asked once more.
  return send_store(http, text, description, version < 0 ? 0 : version);
}

int CloudSlot::send_store(HttpClient& http, const std::string& text, const std::string& description,
                          long long if_match) {
  if (status_ != kReady) return 0;
  const nlohmann::json body = {{"data", text}, {"description", description}};
  HttpRequest req;
  req.method = HttpMethod::Put;
  // The id lets the server recognise a resent upload it has already stored.
  req.url = base_ + std::string(kSlotPath) + "?request_id=" + new_request_id();
  req.headers.emplace_back("Authorization", "Bearer " + token_);
  req.headers.emplace_back("Content-Type", "application/json");
  // Never over data this device has not seen: another device may have stored it.
  req.headers.emplace_back("If-Match", entity_tag(if_match));
  // With the replace handler, invalid UTF-8 in the save or nickname becomes a replacement
  // character; by default dump() would throw.
  req.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  req.timeout_ms = kRequestTimeoutMs;
  req.max_body = kMaxReply;
  const int h = http.send(req);
  // The whole request is kept so that a resend carries the same request id. The two handles start
  // equal, and only the second changes with a resend.
  remember({h, Kind::Store, false, h, std::move(req), 1});
  return h;
}

std::optional<CloudResult> CloudSlot::take(const AsyncEvent& e, HttpClient* resend) {
  if (e.kind != AsyncEvent::Kind::Http) return std::nullopt;
  // Matched by the latest send, so a late reply to a send already replaced is ignored.
  const auto it = std::find_if(pending_.begin(), pending_.end(),
                               [&e](const Pending& p) { return p.current == e.handle; });
  if (it == pending_.end()) return std::nullopt;
  const bool whole = e.status == 1;
  // After a lost connection or a gateway error the upload may or may not have been stored, so it
  // is sent again; a download is reported as failed at once.
  const bool lost = !whole || e.http_status == 502 || e.http_status == 503 || e.http_status == 504;
  // The first send counts as attempt 1, so kStoreAttempts limits all sends together. The entry
  // stays pending and the caller gets nothing yet.
  if (it->kind == Kind::Store && lost && resend && it->attempts < kStoreAttempts) {
    ++it->attempts;
    it->current = resend->send(it->request);
    return std::nullopt;
  }
  // Taken out before the erase, which destroys the entry the iterator points to.
  const Pending p = std::move(*it);
  pending_.erase(it);

  CloudResult r =
      p.kind == Kind::Sync ? read_sync_reply(e, p.conditional, version_) : read_store_reply(e);
  // Only a stored upload moves the version here; downloaded data moves it through applied().
  if (p.kind == Kind::Store && r.status == CloudResult::kStored) {
    version_ = r.version;
    save_version();
  }
  // The handle the requester kept, whichever send this reply answers.
  r.handle = p.handle;
  return r;
}

}  // namespace ok
