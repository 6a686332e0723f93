// The cloud server's download and upload replies, under any transport
// status, HTTP status and body: every reply gives one of the known results,
// a failure always carries words for the player, and the replies our own
// server writes read back to what it wrote.
#include "shell/cloud_reply.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "../parts.h"

namespace {

using ok::CloudResult;

constexpr long kStatuses[] = {200, 304, 412, 413, 401, 400, 404, 500, 503, 0};

void check(const CloudResult& r, const ok::AsyncEvent& e) {
  if (r.handle != e.handle) std::abort();
  switch (r.status) {
    case CloudResult::kData:
    case CloudResult::kInStep:
    case CloudResult::kStored:
      if (!r.error.empty() || r.version < 0) std::abort();
      if (r.status == CloudResult::kStored && r.version < 1) std::abort();
      if (e.status != 1) std::abort();  // nothing is believed from a broken transfer
      break;
    case CloudResult::kNoReply:
    case CloudResult::kConflict:
    case CloudResult::kRefused:
    case CloudResult::kStrange:
    case CloudResult::kRejected:
      if (r.error.empty() || !r.data.empty()) std::abort();
      break;
    default:
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ok::fuzz::Parts parts(data, size);
  const std::uint8_t flags = parts.byte();
  const std::uint8_t status = parts.byte();
  const long held = parts.byte();
  ok::AsyncEvent e;
  e.kind = ok::AsyncEvent::Kind::Http;
  e.handle = 7;
  e.status = (flags & 1) ? 0 : 1;
  e.http_status = status < std::size(kStatuses) ? kStatuses[status] : status * 3;
  const auto text = parts.part();
  e.text.assign(text.begin(), text.end());
  const bool conditional = flags & 2;

  const CloudResult sync = ok::read_sync_reply(e, conditional, held);
  check(sync, e);
  if (sync.status == CloudResult::kInStep && (!conditional || sync.version != held)) std::abort();
  check(ok::read_store_reply(e), e);

  // The server's own replies, built from the rest of the input.
  const auto d = parts.part();
  const auto rest = parts.rest();
  const std::string slot_data(d.begin(), d.end()), description(rest.begin(), rest.end());
  const long long version = static_cast<long long>(flags) * 1000003 + status;
  const nlohmann::json reply = {{"version", version},
                                {"description", description},
                                {"data", slot_data},
                                {"updated", nullptr}};
  ok::AsyncEvent ok_reply = e;
  ok_reply.status = 1;
  ok_reply.http_status = 200;
  ok_reply.text = reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // What the dump had to replace (bytes that are not UTF-8) is what comes back.
  const nlohmann::json sent = nlohmann::json::parse(ok_reply.text);
  const CloudResult got = ok::read_sync_reply(ok_reply, false, 0);
  if (got.status != CloudResult::kData || got.version != version ||
      got.data != sent["data"].get<std::string>() ||
      got.description != sent["description"].get<std::string>())
    std::abort();
  ok_reply.text = nlohmann::json{{"version", version + 1}}.dump();
  const CloudResult stored = ok::read_store_reply(ok_reply);
  if (stored.status != CloudResult::kStored || stored.version != version + 1) std::abort();
  return 0;
}
