// Base64: decoding never overruns, a decoded text encodes back to itself
// (one decoding per text), and every byte string survives a round trip.
#include "platform/base64.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto bytes = ok::base64::decode(text)) {
    if (ok::base64::encode(*bytes) != text) std::abort();
  }
  const std::span<const std::uint8_t> raw(data, size);
  const auto back = ok::base64::decode(ok::base64::encode(raw));
  if (!back || !std::equal(back->begin(), back->end(), raw.begin(), raw.end())) std::abort();
  return 0;
}
