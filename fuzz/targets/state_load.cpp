// state_load on any "laststate.dat" beside a saved profile: the flag always
// ends as a single 0, and the streak is kept unless the byte was exactly 1.
#include <cstdlib>

#include "../common.h"
#include "platform/files.h"
#include "state/saves.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ok::fuzz::init("state_load");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ok::fuzz::begin_input();
  ok::gs().nick = "Fuzz1";
  ok::gs().wstreak = 9;
  if (ok::storage_save() != ok::SaveResult::kOk) std::abort();
  if (size > 0) ok::fuzz::put(ok::kStateFile, std::span<const std::uint8_t>(data + 1, size - 1));
  const bool running = size >= 2 && data[1] == 1;
  if (ok::state_load() != ok::SaveResult::kOk) std::abort();
  if (ok::gs().wstreak != (running ? 0 : 9)) std::abort();
  const auto flag = ok::files::read(ok::kStateFile);
  if (!flag || flag->size() != 1 || (*flag)[0] != 0) std::abort();
  ok::fuzz::end_input();
  return 0;
}
