// coupon_load on any used-code file: a list read is written back and read
// again unchanged, and a list with nothing readable is left alone.
#include <cstdlib>
#include <string>
#include <vector>

#include "../common.h"
#include "platform/files.h"
#include "state/saves.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ok::fuzz::init("coupon_load");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ok::fuzz::begin_input();
  const char* type = size > 0 && (data[0] & 1) ? "sm" : "m";
  const std::span<const std::uint8_t> file = size > 0
                                                 ? std::span<const std::uint8_t>(data + 1, size - 1)
                                                 : std::span<const std::uint8_t>();
  ok::fuzz::put(std::string(type) + ".coupon", file);
  std::vector<std::string> list = {"untouched"};
  if (!ok::coupon_load(type, list)) std::abort();
  if (list.empty()) std::abort();
  if (list != std::vector<std::string>{"untouched"}) {
    if (ok::coupon_save(type, list) != ok::SaveResult::kOk) std::abort();
    std::vector<std::string> again = {"untouched"};
    if (!ok::coupon_load(type, again) || again != list) std::abort();
  }
  ok::fuzz::end_input();
  return 0;
}
