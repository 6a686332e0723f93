#include "state/saves.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/base64.h"
#include "platform/context.h"
#include "platform/files.h"
#include "platform/reals.h"
#include "state/byte_io.h"
#include "state/game_fields.h"
#include "state/hooks.h"
#include "state/planet_locks.h"
#include "state/save_texts.h"

namespace ok {

namespace {

constexpr std::uint8_t kSeparator = 255;
/// Block sizes read from "datasize.ini" beyond this are not believed.
constexpr long long kMaxBlockBytes = 1 << 20;

/// Longest damaged nickname text kept on disk; it only has to stay non-empty.
constexpr std::size_t kMaxKeptNickText = 64;

/// The stored text of a nickname that was damaged on disk, while the player
/// has not entered a new one: profile saves keep it, so that ending the
/// program before the answer does not turn the profile into a first run.
struct DamagedNick {
  std::string text;
};
std::string& damaged_nick_text() {
  return Context::current().get<DamagedNick>().text;
}

std::string coupon_file(std::string_view type) {
  return std::string(type) + ".coupon";
}
bool valid_coupon_type(std::string_view type) {
  return type == "m" || type == "sm";
}

/// "datasize.ini" as the open save group will leave it: what is queued, else
/// what is on disk.
Ini load_datasize() {
  if (const auto* queued = save_detail::staged(kDatasizeFile))
    return Ini::parse(std::span<const std::uint8_t>(*queued));
  auto ini = Ini::load_save_file(kDatasizeFile);
  return ini ? std::move(*ini) : Ini{};
}

void stage_datasize(const Ini& sizes) {
  const std::string text = sizes.serialise();
  save_detail::stage(kDatasizeFile, std::vector<std::uint8_t>(text.begin(), text.end()));
}

/// A block size recorded in "datasize.ini", if one is there and believable.
std::optional<std::size_t> recorded_size(const Ini& ini, std::string_view section,
                                         std::string_view key) {
  // Whole numbers written as reals ("512.000000") count too.
  const double v = ini.get_real(section, key, -1.0);
  if (!(v >= 0.0) || v > kMaxBlockBytes || fne(v, std::floor(v))) return std::nullopt;
  return static_cast<std::size_t>(std::floor(v));
}

/// The first `size` bytes of a file as a block; a shorter file gives a
/// shorter block, so missing bytes count as missing fields, not zeros.
std::vector<std::uint8_t> read_block(std::string_view name, std::size_t size) {
  auto bytes = files::read_prefix(name, size);
  return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

std::uint8_t clamp_u8(long long v, long long lo, long long hi) {
  return static_cast<std::uint8_t>(std::clamp(v, lo, hi));
}

// --- options ---

/// A flag option: 0 or 1, anything else is corrupt and takes the default.
int flag_or(std::uint8_t b, int fallback) {
  return b <= 1 ? b : fallback;
}

// --- profile ---

int lock_or_default(std::uint8_t b) {
  return b >= kLevelLockMin && b <= kLevelLockMax ? b : kLevelLockMin;
}
int owned_or_default(std::uint8_t b) {
  return b <= 1 ? b : 0;
}
int stat_clamped(std::uint8_t b) {
  return std::min<int>(b, kStatMax);
}

/// Reads one section of `count` entries. A 255 ends the section: it and
/// every later entry take the default, and the 255 is met again by each.
/// After the section one separator byte is skipped.
/// `store(i, value)` receives the checked value of entry i.
template <typename Check, typename Store>
void read_section(ByteReader& r, int count, int fallback, Check check, Store store) {
  for (int i = 0; i < count; ++i) {
    std::uint8_t b = 0;
    if (!r.u8(b)) {
      store(i, fallback);
    } else if (b == kSeparator) {
      store(i, fallback);
      r.back(1);
    } else {
      store(i, check(b));
    }
  }
  r.skip(1);
}

bool valid_language(std::string_view s) {
  if (s.size() != 2) return false;
  for (const char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

std::string device_language_or_en(std::string_view device_language) {
  return device_language.empty() ? std::string("en") : std::string(device_language);
}

void new_profile_record(std::string_view device_language) {
  set_new_profile(gs(), device_language_or_en(device_language));
}

}  // namespace

// ---------------------------------------------------------------- texts

bool valid_nickname(std::string_view nick) {
  return range_error(*field_range("nick"), nick).empty();
}

std::string_view nickname_prompt(std::string_view language) {
  return text_in(kNicknamePrompt, language);
}

std::string out_of_range_field(const GameState& g) {
  // Text fields have rules of their own: the nickname below; any language
  // code the device gave is kept.
  for (const GameField& f : game_fields())
    if (f.saved && f.range && !f.numbers_in_range(g, *f.range)) return std::string(f.name);
  if (!g.nick.empty() && !valid_nickname(g.nick)) return "nick";
  // Derived, so not settable: 0 to the last stage, or all planets.
  for (int v : g.plnlck)
    if (!((v >= 0 && v <= kStages - 1) || v == kPlanetKinds)) return "plnlck";
  return "";
}

// ---------------------------------------------------------------- layouts

std::vector<std::uint8_t> encode_options(const GameState& g) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  auto flag = [&](int v) { w.u8(clamp_u8(v, 0, 1)); };
  flag(g.bgmvol);
  flag(g.sfxvol);
  flag(g.mainhnd);
  flag(g.ctrler);
  const double aa = std::isfinite(g.aa) ? g.aa : 1.0;
  w.u8(clamp_u8(static_cast<long long>(std::nearbyint(std::clamp(aa, 0.0, 1.0) * 10)), 0, 10));
  flag(g.mmvs);
  flag(g.UIstyle);
  flag(g.nmtag);
  flag(g.navi);
  const double cm = std::isfinite(g.cmspd) ? g.cmspd : 20.0;
  w.u8(clamp_u8(static_cast<long long>(std::floor(std::clamp(cm, 5.0, 40.0))), 5, 40));
  flag(g.gvran);
  return out;
}

void decode_options(std::span<const std::uint8_t> block, GameState& g) {
  GameState d;  // defaults
  set_default_options(d);
  ByteReader r(block);
  auto next = [&](auto apply) {
    std::uint8_t b = 0;
    if (r.u8(b)) apply(b);
  };
  set_default_options(g);
  next([&](std::uint8_t b) { g.bgmvol = flag_or(b, d.bgmvol); });
  next([&](std::uint8_t b) { g.sfxvol = flag_or(b, d.sfxvol); });
  next([&](std::uint8_t b) { g.mainhnd = flag_or(b, d.mainhnd); });
  next([&](std::uint8_t b) { g.ctrler = flag_or(b, d.ctrler); });
  next([&](std::uint8_t b) { g.aa = (b == 0 || b == 5 || b == 10) ? b / 10.0 : d.aa; });
  next([&](std::uint8_t b) { g.mmvs = flag_or(b, d.mmvs); });
  next([&](std::uint8_t b) { g.UIstyle = flag_or(b, d.UIstyle); });
  next([&](std::uint8_t b) { g.nmtag = flag_or(b, d.nmtag); });
  next([&](std::uint8_t b) { g.navi = flag_or(b, d.navi); });
  next([&](std::uint8_t b) { g.cmspd = std::clamp<int>(b, 5, 40); });
  next([&](std::uint8_t b) { g.gvran = flag_or(b, d.gvran); });
}

std::vector<std::uint8_t> encode_player_block(const GameState& g) {
  std::vector<std::uint8_t> out;
  out.reserve(kPlayerBlockBytes);
  ByteWriter w(out);
  // Stored values stay inside their ranges, so none can be taken for a separator.
  for (int d = 0; d < kDifficulties; ++d)
    for (int p = 0; p < kPlanetKinds; ++p) w.u8(clamp_u8(g.lvlck[d][p], 1, kLevelLockMax));
  w.u8(kSeparator);
  for (int p = 0; p < kPlanetKinds; ++p) w.u8(clamp_u8(g.inv[p], 0, 1));
  w.u8(kSeparator);
  for (int p = 0; p < kPlanetKinds; ++p)
    for (int k = 0; k < kStats; ++k) w.u8(clamp_u8(g.stat[p][k], 0, kStatMax));
  w.u8(kSeparator);
  w.u8(clamp_u8(g.meplanet, 0, kPlanetKinds - 1));
  w.u8(clamp_u8(g.wstreak, 0, kU8Max));
  w.u8(clamp_u8(g.review_written, 0, 1));
  w.u8(clamp_u8(g.tuto, 0, kTutoDone));
  out.resize(kPlayerBlockBytes, 0);
  return out;
}

void decode_player_block(std::span<const std::uint8_t> block, GameState& g) {
  ByteReader r(block);
  read_section(r, kDifficulties * kPlanetKinds, kLevelLockMin, lock_or_default,
               [&](int i, int v) { g.lvlck[i / kPlanetKinds][i % kPlanetKinds] = v; });
  read_section(r, kPlanetKinds, 0, owned_or_default, [&](int i, int v) { g.inv[i] = v; });
  read_section(r, kPlanetKinds * kStats, 0, stat_clamped,
               [&](int i, int v) { g.stat[i / kStats][i % kStats] = v; });
  auto tail = [&]() -> std::optional<std::uint8_t> {
    std::uint8_t b = 0;
    if (!r.u8(b)) return std::nullopt;
    return b;
  };
  const auto me = tail();
  g.meplanet = me && *me < kPlanetKinds ? *me : 0;
  const auto ws = tail();
  g.wstreak = ws ? *ws : 0;
  const auto rw = tail();
  g.review_written = rw && *rw <= 1 ? *rw : 0;
  const auto tu = tail();
  g.tuto = tu ? std::min<int>(*tu, kTutoDone) : 0;
}

std::vector<std::uint8_t> encode_profile_block(const GameState& g,
                                               std::string_view stored_nick_text) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  w.text(g.nick.empty() && !stored_nick_text.empty() ? std::string(stored_nick_text)
                                                     : base64::encode(g.nick));
  w.align(4);
  w.u32(static_cast<std::uint32_t>(std::clamp<std::int64_t>(g.money, 0, kMoneyMax)));
  w.u16(static_cast<std::uint16_t>(std::clamp<std::int64_t>(g.smoney, 0, kSmoneyMax)));
  w.align(4);
  w.f64(g.lastaccess);
  w.align(4);
  w.text(g.language);
  return out;
}

void decode_profile_block(std::span<const std::uint8_t> block, GameState& g,
                          std::string_view device_language, std::string* stored_nick) {
  ByteReader r(block);
  g.nick.clear();
  std::string stored;
  if (!r.at_end()) {
    r.text(stored);
    // A nickname that is not one the lobby could have accepted counts as none.
    const auto nick = base64::decode_text(stored);
    if (nick && valid_nickname(*nick)) g.nick = *nick;
  }
  if (stored_nick) *stored_nick = std::move(stored);
  // A field cut off by the end of the block takes its default, and so does
  // everything after it.
  auto cut = [&](bool read) {
    if (!read) r.seek(r.size());
    return read;
  };
  r.align(4);
  std::uint32_t money = 0;
  g.money = cut(r.u32(money)) ? money : 0;
  std::uint16_t smoney = 0;
  g.smoney = cut(r.u16(smoney)) ? smoney : 0;
  r.align(4);
  double last = kNewProfileLastAccess;
  const bool have_last = cut(r.f64(last));
  g.lastaccess = have_last && std::isfinite(last) && last >= 0.0 && last < kMaxDateValue
                     ? last
                     : kNewProfileLastAccess;
  r.align(4);
  std::string lang;
  if (!r.at_end() && r.text(lang) && valid_language(lang)) {
    g.language = lang;
  } else {
    g.language = device_language_or_en(device_language);
  }
}

std::vector<std::uint8_t> encode_coupons(const std::vector<std::string>& list) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  const std::size_t count = std::min<std::size_t>(list.size(), 65535);
  w.u16(static_cast<std::uint16_t>(count));
  for (std::size_t i = 0; i < count; ++i) w.text(base64::encode(list[i]));
  return out;
}

// ---------------------------------------------------------------- options

SaveResult option_load() {
  SaveGroup group;
  GameState& g = gs();
  if (!files::exists(kOptionFile)) {
    set_default_options(g);
  } else {
    const Ini sizes = load_datasize();
    const std::size_t s = recorded_size(sizes, "option", "o").value_or(kOptionBytes);
    decode_options(read_block(kOptionFile, s), g);
  }
  option_save();
  return group.commit();
}

SaveResult option_save() {
  SaveGroup group;
  const GameState& g = gs();
  Ini sizes = load_datasize();
  sizes.set_int("option", "o", static_cast<long long>(kOptionBytes));
  save_detail::stage(kOptionFile, encode_options(g));
  stage_datasize(sizes);
  const SaveResult written = group.commit();
  hooks_detail::apply_options(g);
  return written;
}

// ---------------------------------------------------------------- profile

SaveResult storage_save() {
  SaveGroup group;
  GameState& g = gs();
  if (!g.nick.empty()) damaged_nick_text().clear();
  const auto player = encode_player_block(g);
  const auto profile = encode_profile_block(g, damaged_nick_text());
  Ini sizes = load_datasize();
  sizes.set_int("storage", "fast", static_cast<long long>(player.size()));
  sizes.set_int("storage", "grow", static_cast<long long>(profile.size()));
  save_detail::stage(kPlayerFile, player);
  save_detail::stage(kProfileFile, profile);
  stage_datasize(sizes);
  save_detail::after_commit([] { plr(gs()); });
  return group.commit();
}

SaveResult storage_save(std::vector<std::uint8_t>& snapshot) {
  SaveGroup group;
  GameState& g = gs();
  const auto player = encode_player_block(g);
  const auto profile = encode_profile_block(g);
  ByteWriter w(snapshot);
  w.u16(static_cast<std::uint16_t>(player.size()));
  w.text(base64::encode(player));
  w.u16(static_cast<std::uint16_t>(profile.size()));
  w.text(base64::encode(profile));
  Ini sizes = load_datasize();
  sizes.set_int("storage", "fast", static_cast<long long>(player.size()));
  sizes.set_int("storage", "grow", static_cast<long long>(profile.size()));
  stage_datasize(sizes);
  const SaveResult written = group.commit();
  plr(g);
  return written;
}

StorageLoadResult storage_load(std::string_view device_language) {
  SaveGroup group;
  GameState& g = gs();
  StorageLoadResult result;
  damaged_nick_text().clear();
  bool make_new = false;
  // Each pass either loads a profile or discards it and looks again; a
  // discard that cannot remove the files goes straight to a new profile, so
  // this always ends.
  for (int pass = 0; pass < 3 && !make_new; ++pass) {
    if (!files::exists(kPlayerFile) || !files::exists(kProfileFile)) {
      make_new = true;
      break;
    }
    auto discard = [&] {
      const bool a = files::remove(kPlayerFile);
      const bool b = files::remove(kProfileFile);
      if (!a || !b) make_new = true;
    };
    if (!files::exists(kStateFile) || !files::exists(coupon_file("m")) ||
        !files::exists(coupon_file("sm"))) {
      discard();
      continue;
    }
    const Ini sizes = load_datasize();
    const std::size_t f = recorded_size(sizes, "storage", "fast").value_or(kPlayerBlockBytes);
    decode_player_block(read_block(kPlayerFile, f), g);
    // Without a recorded size the whole file is the block: a default of one
    // byte would cut the nickname and lose the profile.
    const std::size_t grow =
        recorded_size(sizes, "storage", "grow").value_or(static_cast<std::size_t>(kMaxBlockBytes));
    std::string stored_nick;
    decode_profile_block(read_block(kProfileFile, grow), g, device_language, &stored_nick);
    if (g.nick.empty() && stored_nick.empty()) {
      // No nickname was ever entered: a first run that ended early.
      discard();
      continue;
    }
    if (g.nick.empty()) {
      // A damaged nickname costs only the nickname: the player is asked for
      // a new one and everything else stays.
      damaged_nick_text() = stored_nick.substr(0, kMaxKeptNickText);
      result.ask_nickname = true;
    }
    storage_save();
    result.save = group.commit();
    return result;
  }
  // A new profile (also after three discards in a row).
  result.new_profile = true;
  result.ask_nickname = true;
  const bool removed = files::remove(kStateFile);
  save_detail::stage(coupon_file("m"), encode_coupons({}));
  save_detail::stage(coupon_file("sm"), encode_coupons({}));
  new_profile_record(device_language);
  set_user_property("Straights", "0");
  storage_save();
  const SaveResult saved = group.commit();
  result.save = removed && saved == SaveResult::kOk ? SaveResult::kOk : SaveResult::kFailed;
  return result;
}

// ---------------------------------------------------------------- match flag

SaveResult state_load() {
  SaveGroup group;
  GameState& g = gs();
  g.state = 0;
  if (files::exists(kStateFile)) {
    const auto bytes = files::read_prefix(kStateFile, 1);
    // Only a 1 means a match was running; anything else is taken as none.
    if (bytes && !bytes->empty() && (*bytes)[0] == 1) g.state = 1;
  }
  if (g.state == 1) {
    g.wstreak = 0;
    storage_save();
  }
  g.state = 0;
  state_save();
  return group.commit();
}

SaveResult leave_match_save() {
  SaveGroup group;
  GameState& g = gs();
  if (g.state == 1) {
    g.wstreak = 0;
    storage_save();
  }
  g.state = 0;
  state_save();
  return group.commit();
}

SaveResult state_save() {
  SaveGroup group;
  save_detail::stage(kStateFile, {static_cast<std::uint8_t>(gs().state == 1 ? 1 : 0)});
  return group.commit();
}

// ---------------------------------------------------------------- coupons

bool coupon_load(std::string_view type, std::vector<std::string>& list) {
  if (!valid_coupon_type(type)) return false;
  const auto bytes = files::read(coupon_file(type));
  if (!bytes) return false;
  ByteReader r(*bytes);
  std::uint16_t count = 0;
  if (!r.u16(count)) return true;
  std::vector<std::string> codes;
  for (int i = 0; i < count; ++i) {
    std::string stored;
    if (!r.text(stored)) break;  // the file ends inside this entry
    // An entry that is not Base64 is damage; the others are still good.
    if (auto code = base64::decode_text(stored)) codes.push_back(std::move(*code));
  }
  if (!codes.empty()) list = std::move(codes);
  return true;
}

SaveResult coupon_save(std::string_view type, const std::vector<std::string>& list) {
  if (!valid_coupon_type(type))
    return save_detail::refuse("unknown coupon type \"" + std::string(type) + "\"");
  SaveGroup group;
  save_detail::stage(coupon_file(type), encode_coupons(list));
  return group.commit();
}

}  // namespace ok
