// The server's own reading of a request: the target split into a decoded
// path and query, the Authorization header, a version precondition, the
// request id, a coupon query's values and a slot upload body. A query reads
// back the same when its values are encoded again, and whatever is accepted
// is what a well-behaved client would have sent: written back the way the
// game writes it, it reads the same again.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "../parts.h"
#include "server/coupon_rules.h"
#include "server/http_message.h"
#include "server/request_parse.h"

namespace {

std::string text(std::span<const std::uint8_t> b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

std::string percent_all(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

bool bearer_scheme(std::string_view v) {
  constexpr std::string_view kScheme = "bearer ";
  if (v.size() < kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i)
    if ((v[i] | 0x20) != kScheme[i]) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ok::fuzz::Parts parts(data, size);
  ok::HttpRequest req;
  req.method = "GET";
  req.target = text(parts.part());
  ok::split_target(req);
  if (ok::url_decode(req.target, false).size() > req.target.size()) std::abort();
  // The query, every byte encoded, reads back to the same pairs.
  std::string query;
  for (const auto& [k, v] : req.params) query += percent_all(k) + "=" + percent_all(v) + "&";
  if (ok::parse_query(query) != req.params) std::abort();

  for (int n = parts.byte() % 6; n > 0; --n) {
    const std::string name = text(parts.part());
    req.headers.emplace_back(name, text(parts.part()));
  }
  if (const auto token = ok::bearer_token(req)) {
    const std::string v = req.header("Authorization");
    if (req.header_count("Authorization") != 1 || token->empty() || token->front() == ' ' ||
        !bearer_scheme(v) || !v.ends_with(*token))
      std::abort();
  }
  if (const auto v = ok::parse_version(req.header("If-Match"))) {
    if (*v < 0 || ok::parse_version("\"" + std::to_string(*v) + "\"") != v) std::abort();
  }
  if (const auto rid = ok::request_id_of(req); rid && !rid->empty() && !ok::is_request_id(*rid))
    std::abort();
  if (const auto q = ok::read_coupon_query(req)) {
    if (!ok::find_coupon_type(q->type) || !ok::is_coupon_code(q->code) ||
        req.param_count("type") != 1 || req.param_count("code") != 1)
      std::abort();
  }

  const auto body = ok::read_slot_upload(text(parts.rest()));
  if (const auto* refused = std::get_if<ok::BodyRefusal>(&body)) {
    if (refused->status != 400 && refused->status != 413) std::abort();
    return 0;
  }
  const ok::SlotUpload& up = std::get<ok::SlotUpload>(body);
  if (up.data.size() > ok::kMaxSlotData || up.description.size() > ok::kMaxSlotDescription)
    std::abort();
  // As the game's cloud slot writes an upload.
  const nlohmann::json again = {{"data", up.data}, {"description", up.description}};
  const auto back = ok::read_slot_upload(again.dump(-1, ' ', false));
  const auto* read = std::get_if<ok::SlotUpload>(&back);
  if (!read || read->data != up.data || read->description != up.description) std::abort();
  return 0;
}
