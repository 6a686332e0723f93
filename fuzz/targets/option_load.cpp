// option_load on any "option.dat" and "datasize.ini": the options stay in
// range and the file written back is the 11-byte layout.
#include <cstdlib>

#include "../common.h"
#include "platform/files.h"
#include "state/saves.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ok::fuzz::init("option_load");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ok::fuzz::begin_input();
  ok::fuzz::Parts parts(data, size);
  const std::uint8_t flags = parts.byte();
  const auto option = parts.part();
  if (!(flags & 1)) ok::fuzz::put(ok::kOptionFile, option);
  if (flags & 2) ok::fuzz::put(ok::kDatasizeFile, parts.rest());
  if (ok::option_load() != ok::SaveResult::kOk) std::abort();
  const auto written = ok::files::read(ok::kOptionFile);
  if (!written || written->size() != ok::kOptionBytes) std::abort();
  ok::fuzz::end_input();
  return 0;
}
