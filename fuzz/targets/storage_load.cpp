// storage_load, then state_load, on any profile blocks, sizes and companion
// files: it never fails to end with a whole profile on disk, and a loaded
// profile reads back the same.
#include <cstdlib>
#include <string>

#include "../common.h"
#include "platform/files.h"
#include "state/saves.h"

namespace {
const std::uint8_t kZero[2] = {0, 0};
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ok::fuzz::init("storage_load");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ok::fuzz::begin_input();
  ok::fuzz::Parts parts(data, size);
  // Bits of the first byte: which files exist beside the two blocks.
  const std::uint8_t flags = parts.byte();
  const auto player = parts.part();
  const auto profile = parts.part();
  const auto laststate = parts.part();
  const auto ini = parts.rest();
  if (!(flags & 1)) ok::fuzz::put(ok::kPlayerFile, player);
  if (!(flags & 2)) ok::fuzz::put(ok::kProfileFile, profile);
  if (!(flags & 4)) ok::fuzz::put(ok::kStateFile, laststate);
  if (!(flags & 8)) ok::fuzz::put("m.coupon", kZero);
  if (!(flags & 16)) ok::fuzz::put("sm.coupon", kZero);
  if (!(flags & 32)) ok::fuzz::put(ok::kDatasizeFile, ini);

  const ok::StorageLoadResult r = ok::storage_load((flags & 64) ? "ko" : "en");
  if (r.save != ok::SaveResult::kOk) std::abort();
  // A new profile, or a kept one whose nickname was damaged, asks for one.
  if (r.new_profile && (!r.ask_nickname || !ok::gs().nick.empty())) std::abort();
  if (!r.ask_nickname && !ok::valid_nickname(ok::gs().nick)) std::abort();
  if (ok::state_load() != ok::SaveResult::kOk) std::abort();

  // What was saved loads back as it is.
  const auto player_block = ok::encode_player_block(ok::gs());
  const auto profile_block = ok::encode_profile_block(ok::gs());
  if (ok::files::read(ok::kPlayerFile) != player_block) std::abort();
  const auto on_disk = ok::files::read(ok::kProfileFile);
  if (!on_disk) std::abort();
  if (r.ask_nickname && !r.new_profile) {
    // A kept profile whose nickname was damaged keeps the damaged text until
    // the player gives a new one; the rest reads back as it was loaded.
    ok::GameState again;
    std::string stored;
    ok::decode_profile_block(*on_disk, again, "en", &stored);
    if (!again.nick.empty() || ok::encode_profile_block(again, stored) != *on_disk) std::abort();
  } else if (*on_disk != profile_block) {
    std::abort();
  }
  if (!r.new_profile && !r.ask_nickname) {
    ok::GameState again;
    ok::decode_player_block(player_block, again);
    ok::decode_profile_block(profile_block, again, "en");
    if (ok::encode_player_block(again) != player_block) std::abort();
    if (ok::encode_profile_block(again) != profile_block) std::abort();
  }
  ok::fuzz::end_input();
  return 0;
}
