// The server's own reading of a request: Authorization header values, a
// version precondition, a slot upload body and a coupon query's values.
// Whatever is accepted is what a well-behaved client would have sent, and
// writing it back the way the game does reads the same again.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "../parts.h"
#include "server/coupon_rules.h"
#include "server/request_parse.h"

namespace {

std::string_view text(std::span<const std::uint8_t> b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

/// Zero to three values of one header or query key.
std::vector<std::string_view> values(ok::fuzz::Parts& parts) {
  std::vector<std::string_view> out(parts.byte() % 4);
  for (auto& v : out) v = text(parts.part());
  return out;
}

bool bearer_scheme(std::string_view v) {
  constexpr std::string_view kScheme = "bearer ";
  if (v.size() < kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i)
    if ((v[i] | 0x20) != kScheme[i] && !(v[i] == ' ' && kScheme[i] == ' ')) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ok::fuzz::Parts parts(data, size);
  const auto auth = values(parts);
  if (const auto token = ok::bearer_token(auth)) {
    if (auth.size() != 1 || token->empty() || token->front() == ' ' || !bearer_scheme(auth[0]) ||
        !auth[0].ends_with(*token))
      std::abort();
  }

  const std::string_view precondition = text(parts.part());
  if (const auto v = ok::parse_version(precondition)) {
    if (*v < 0 || ok::parse_version("\"" + std::to_string(*v) + "\"") != v) std::abort();
  }

  const auto types = values(parts);
  const auto codes = values(parts);
  if (const auto q = ok::read_coupon_query(types, codes)) {
    if (types.size() != 1 || codes.size() != 1 || q->type != types[0] || q->code != codes[0] ||
        !ok::find_coupon_type(q->type) || !ok::is_coupon_code(q->code))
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
