/*
 * Packs the saved game into one Base64 text and turns such a text back into save files. The inner
 * layout is a u16 size and a Base64 text for the player block, the same pair for the profile
 * block, then one Base64 text for each coupon list, each text ending in a zero byte. Parsing only
 * fills a CloudSnapshot in memory; writing commits its parts together, and applying then loads the
 * record from those files.
 */
#include "state/cloud_snapshot.h"

#include <span>

#include "platform/base64.h"
#include "platform/files.h"
#include "state/byte_io.h"
#include "state/constants.h"
#include "state/game_state.h"
#include "state/saves.h"

namespace ok {
namespace {

constexpr std::string_view kMCoupons = "m.coupon";
constexpr std::string_view kSmCoupons = "sm.coupon";

/// A used-coupon list exactly as coupon_save writes it.
bool coupon_list_form(std::span<const std::uint8_t> bytes) {
  ByteReader r(bytes);
  std::uint16_t count = 0;
  if (!r.u16(count)) return false;
  for (int i = 0; i < count; ++i) {
    std::string code;
    if (!r.text(code) || !base64::decode_text(code)) return false;
  }
  // An empty list is just the two zero bytes of its count: the loop is skipped and the reader is
  // already at the end. A count of 1 followed by two codes fails, because the second code is left
  // unread.
  return r.at_end();
}

/// One text field holding Base64; the decoded bytes.
std::optional<std::vector<std::uint8_t>> base64_field(ByteReader& r) {
  std::string text;
  if (!r.text(text)) return std::nullopt;
  return base64::decode(text);
}

}  // namespace

std::optional<std::string> build_cloud_snapshot(std::string* why) {
  const auto m = files::read(kMCoupons);
  const auto sm = files::read(kSmCoupons);
  if (!m || !sm) {
    if (why) *why = std::string("cannot read ") + std::string(!m ? kMCoupons : kSmCoupons);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  storage_save(bytes);
  // The writer appends after the fields storage_save has put in the same vector, so this must come
  // second.
  ByteWriter w(bytes);
  w.text(base64::encode(*m));
  w.text(base64::encode(*sm));
  return base64::encode(bytes);
}

std::optional<CloudSnapshot> parse_cloud_snapshot(std::string_view text,
                                                  const std::string& device_lang,
                                                  std::string* why) {
  auto fail = [why](const char* what) -> std::optional<CloudSnapshot> {
    if (why) *why = what;
    return std::nullopt;
  };
  const auto bytes = base64::decode(text);
  if (!bytes) return fail("not Base64");
  ByteReader r(*bytes);
  CloudSnapshot s;
  std::uint16_t f = 0, g = 0;
  if (!r.u16(f)) return fail("cut short");
  auto player = base64_field(r);
  if (!player) return fail("player block unreadable");
  // The size counts decoded bytes, not Base64 characters, and must match the fixed player block
  // length as well as the block itself.
  if (f != kPlayerBlockBytes || player->size() != f) return fail("player block of the wrong size");
  if (!r.u16(g)) return fail("cut short");
  auto profile = base64_field(r);
  if (!profile) return fail("profile block unreadable");
  if (g == 0 || profile->size() != g) return fail("profile block of the wrong size");
  auto m = base64_field(r);
  auto sm = m ? base64_field(r) : std::nullopt;
  if (!m || !sm || !coupon_list_form(*m) || !coupon_list_form(*sm))
    return fail("coupon lists unreadable");
  if (!r.at_end()) return fail("unknown data after the coupon lists");
  // A profile without a nickname would only be thrown away by the loader,
  // taking this device's profile with it.
  GameState probe;
  // Decoding goes into a scratch record, so a refused snapshot leaves gs() alone.
  decode_profile_block(*profile, probe, device_lang);
  if (!valid_nickname(probe.nick)) return fail("no nickname in the profile");
  s.player = std::move(*player);
  s.profile = std::move(*profile);
  s.m_coupons = std::move(*m);
  s.sm_coupons = std::move(*sm);
  return s;
}

bool write_cloud_snapshot(const CloudSnapshot& snap) {
  // Loading the existing sizes file first keeps its other keys; a missing one starts from an empty
  // Ini, and only the two block sizes are set.
  auto sizes = Ini::load_save_file(kDatasizeFile);
  Ini ini = sizes ? std::move(*sizes) : Ini{};
  ini.set_int("storage", "fast", static_cast<long long>(snap.player.size()));
  ini.set_int("storage", "grow", static_cast<long long>(snap.profile.size()));
  const std::string ini_text = ini.serialise();
  files::WriteBatch batch;
  batch.add(kPlayerFile, snap.player);
  batch.add(kProfileFile, snap.profile);
  batch.add(kMCoupons, snap.m_coupons);
  batch.add(kSmCoupons, snap.sm_coupons);
  batch.add(kDatasizeFile, std::vector<std::uint8_t>(ini_text.begin(), ini_text.end()));
  // The loader throws away a profile without its match flag; the lobby has
  // already cleared the flag, so a missing one is a 0.
  if (!files::exists(kStateFile)) batch.add(kStateFile, std::vector<std::uint8_t>{0});
  return batch.commit();
}

std::optional<StorageLoadResult> apply_cloud_snapshot(const CloudSnapshot& snap,
                                                      std::string_view device_lang) {
  if (!write_cloud_snapshot(snap)) return std::nullopt;
  return storage_load(device_lang);
}

}  // namespace ok
