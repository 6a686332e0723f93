// INI text: parsing any bytes is safe, and writing back what was read is
// stable (parse, write, parse, write gives the same text).
#include <cstdlib>
#include <string_view>

#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ok::Ini first = ok::Ini::parse(std::span<const std::uint8_t>(data, size));
  const std::string once = first.serialise();
  const std::string twice = ok::Ini::parse(std::string_view(once)).serialise();
  if (once != twice) std::abort();
  (void)first.get_int("storage", "grow", 1);
  (void)first.get_real("storage", "fast", 1.0);
  return 0;
}
