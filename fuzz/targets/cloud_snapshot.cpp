// A downloaded cloud snapshot, decoded and applied over a saved profile: a
// text that is not a whole, well-formed snapshot writes nothing; one that is
// replaces the whole set of save files or (when a write fails half-way) none
// of them, never a mix; nothing is written outside the save directory; and
// the profile applied loads back as the one the snapshot carries.
#include "state/cloud_snapshot.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../common.h"
#include "platform/base64.h"
#include "platform/files.h"
#include "state/game_state.h"
#include "state/saves.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Files = std::map<std::string, std::optional<Bytes>>;

const char* const kSet[] = {"player.dat", "playerbig.dat", "m.coupon",
                            "sm.coupon",  "datasize.ini",  "laststate.dat"};

Files read_set() {
  Files f;
  for (const char* name : kSet) f[name] = ok::files::read(name);
  return f;
}

/// The profile of this device before the download.
void save_old_profile(bool with_flag) {
  ok::GameState& g = ok::gs();
  g.nick = "Old1";
  g.money = 4321;
  if (ok::storage_save() != ok::SaveResult::kOk) std::abort();
  if (ok::coupon_save("m", {"OLDCODE00001"}) != ok::SaveResult::kOk) std::abort();
  if (ok::coupon_save("sm", {}) != ok::SaveResult::kOk) std::abort();
  if (with_flag) {
    const std::uint8_t zero[1] = {0};
    ok::fuzz::put(ok::kStateFile, zero);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ok::fuzz::init("cloud_snapshot");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ok::fuzz::begin_input();
  // Bits of the first byte: the rest is the text itself or the bytes inside
  // its Base64; the write that fails (7: none); the match flag's file; the
  // device language.
  const std::uint8_t flags = size > 0 ? data[0] : 0;
  const std::span<const std::uint8_t> rest(data + (size > 0), size - (size > 0));
  const std::string text =
      (flags & 1) ? std::string(rest.begin(), rest.end()) : ok::base64::encode(rest);
  const int fail_after = (flags >> 1) & 7;
  const std::string lang = (flags & 32) ? "ko" : "en";
  save_old_profile(flags & 16);
  const Files before = read_set();

  const auto snap = ok::parse_cloud_snapshot(text, lang);
  if (!snap) {
    if (read_set() != before) std::abort();
    ok::fuzz::end_input();
    return 0;
  }
  if (fail_after != 7) ok::files::testing::fail_writes_after(fail_after);
  const bool written = ok::write_cloud_snapshot(*snap);
  ok::files::testing::reset();
  const Files after = read_set();
  if (!written) {
    if (after != before) std::abort();  // a partial set
    ok::fuzz::end_input();
    return 0;
  }
  if (after.at("player.dat") != snap->player || after.at("playerbig.dat") != snap->profile ||
      after.at("m.coupon") != snap->m_coupons || after.at("sm.coupon") != snap->sm_coupons ||
      !after.at("laststate.dat"))
    std::abort();
  ok::GameState probe;
  ok::decode_profile_block(snap->profile, probe, lang);
  const ok::StorageLoadResult r = ok::storage_load(lang);
  if (r.save != ok::SaveResult::kOk || r.new_profile || ok::gs().nick != probe.nick) std::abort();
  ok::fuzz::end_input();
  return 0;
}
