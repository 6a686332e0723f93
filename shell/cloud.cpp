#include "shell/cloud.h"

#include "platform/base64.h"
#include "platform/cloud.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/lobby_hooks.h"
#include "shell/sys_lobby.h"
#include "state/byte_io.h"
#include "state/constants.h"
#include "state/saves.h"
#include "state/tutorial_steps.h"
#include "ui/menu_kit.h"

namespace ok {
namespace {

constexpr std::string_view kMCoupons = "m.coupon";
constexpr std::string_view kSmCoupons = "sm.coupon";

/// An upload refused because the slot moved on, waiting for the player's
/// choice to replace it.
struct Overwrite {
  int question = 0;
  std::string text, description;
  long long version = 0;
};
Overwrite& overwrite() {
  return Context::current().get<Overwrite>();
}

void message(std::string_view text) {
  engine().dialogs().message(std::string(text), false);
}

void unavailable(std::string_view error) {
  message(std::string(kCloudUnavailable) + std::string(error) + ")");
}

/// The checks both operations run first; false when the player was told why not.
bool cloud_ready() {
  Engine& e = engine();
  if (!e.device().online()) {
    message(kCloudNoNetwork);
    return false;
  }
  CloudSlot& c = cloud();
  if (c.status() != CloudSlot::kReady) {
    e.services().game.start();
    c.start();
  }
  if (c.status() != CloudSlot::kReady) {
    engine().dialogs().message(
        std::string(tr(kCloudInitFailed, kCloudInitFailedKo)) + std::to_string(c.status()) + ")",
        lang_ko());
    return false;
  }
  return true;
}

/// A used-coupon list exactly as coupon_save writes it.
bool coupon_list_form(std::span<const std::uint8_t> bytes) {
  ByteReader r(bytes);
  std::uint16_t count = 0;
  if (!r.u16(count)) return false;
  for (int i = 0; i < count; ++i) {
    std::string code;
    if (!r.text(code) || !base64::decode_text(code)) return false;
  }
  return r.at_end();
}

/// One text field holding Base64; the decoded bytes.
std::optional<std::vector<std::uint8_t>> base64_field(ByteReader& r) {
  std::string text;
  if (!r.text(text)) return std::nullopt;
  return base64::decode(text);
}

std::string description_of_this_device() {
  return std::string(kCloudDescription) + gs().nick;
}

void start_upload(SysLobby& lobby) {
  std::string why;
  const auto text = build_cloud_snapshot(&why);
  if (!text) {
    unavailable(why);
    return;
  }
  overwrite() = Overwrite{};
  overwrite().text = *text;
  overwrite().description = description_of_this_device();
  lobby.upload = cloud().store(engine().http(), *text, overwrite().description);
}

/// Writes the snapshot's files together and reloads the profile from them.
bool apply_snapshot(SysLobby& lobby, const CloudSnapshot& snap) {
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
  if (!batch.commit()) return false;

  const std::string device_lang = engine().device().language();
  const StorageLoadResult r = storage_load(device_lang);
  if (r.ask_nickname) lobby.ask_nickname(nickname_prompt(device_lang), "", device_lang == "ko");
  // The restored profile may be another language, or still in the tutorial.
  lobby.on_room_start();
  engine().gfx().set_font(text_font());
  if (tutorial_running(gs().tuto) && lobby_hooks().create_tutorial) lobby_hooks().create_tutorial();
  return true;
}

void download_result(SysLobby& lobby, const CloudResult& r) {
  switch (r.status) {
    case CloudResult::kData: {
      if (r.data.empty()) {
        message(kCloudEmpty);
        return;
      }
      std::string why;
      const auto snap = parse_cloud_snapshot(r.data, &why);
      if (!snap) {
        unavailable("the cloud data is damaged: " + why);
        return;
      }
      message(r.description);
      if (!apply_snapshot(lobby, *snap)) {
        unavailable("the save files could not be written");
        return;
      }
      cloud().applied(r.version);
      message(kCloudApplied);
      return;
    }
    case CloudResult::kInStep:
      message(kCloudInStep);
      return;
    default:
      unavailable(r.error);
      return;
  }
}

void upload_result(const CloudResult& r) {
  if (r.status == CloudResult::kStored) {
    overwrite() = Overwrite{};
    engine().dialogs().message(std::string(tr(kCloudUploaded, kCloudUploadedKo)), lang_ko());
  } else if (r.status == CloudResult::kConflict) {
    // Another device stored since this one last saw the slot: only the
    // player may decide to replace that.
    overwrite().version = r.version;
    overwrite().question = engine().dialogs().question(
        std::string(tr(kCloudOverwriteQuestion, kCloudOverwriteQuestionKo)), lang_ko());
  } else if (r.status < 0) {
    overwrite() = Overwrite{};
    unavailable(r.error);
  }
}

bool is_answer(const AsyncEvent& e, int handle) {
  return e.kind == AsyncEvent::Kind::Dialog && handle != 0 && e.handle == handle;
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
  ByteWriter w(bytes);
  w.text(base64::encode(*m));
  w.text(base64::encode(*sm));
  return base64::encode(bytes);
}

std::optional<CloudSnapshot> parse_cloud_snapshot(std::string_view text, std::string* why) {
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
  decode_profile_block(*profile, probe, engine().device().language());
  if (!valid_nickname(probe.nick)) return fail("no nickname in the profile");
  s.player = std::move(*player);
  s.profile = std::move(*profile);
  s.m_coupons = std::move(*m);
  s.sm_coupons = std::move(*sm);
  return s;
}

void ask_cloud_download(SysLobby& lobby) {
  lobby.dialog2 = engine().dialogs().question(
      std::string(tr(kCloudDownloadQuestion, kCloudDownloadQuestionKo)), lang_ko());
}

void ask_cloud_upload(SysLobby& lobby) {
  lobby.dialog3 = engine().dialogs().question(
      std::string(tr(kCloudUploadQuestion, kCloudUploadQuestionKo)), lang_ko());
}

bool cloud_on_async(SysLobby& lobby, const AsyncEvent& e) {
  if (is_answer(e, lobby.dialog2)) {
    lobby.dialog2 = 0;
    if (e.status == 1 && cloud_ready()) lobby.download = cloud().synchronise(engine().http());
    return true;
  }
  if (is_answer(e, lobby.dialog3)) {
    lobby.dialog3 = 0;
    if (e.status == 1 && cloud_ready()) start_upload(lobby);
    return true;
  }
  if (is_answer(e, overwrite().question)) {
    overwrite().question = 0;
    if (e.status == 1 && cloud_ready())
      lobby.upload = cloud().store_over(engine().http(), overwrite().text, overwrite().description,
                                        overwrite().version);
    return true;
  }
  // Every reply of the slot goes through it (it keeps the version); only the
  // ones the lobby still waits for are acted on.
  const auto r = cloud().take(e, &engine().http());
  if (!r) return false;
  if (lobby.download != 0 && r->handle == lobby.download) {
    lobby.download = 0;
    download_result(lobby, *r);
  } else if (lobby.upload != 0 && r->handle == lobby.upload) {
    lobby.upload = 0;
    upload_result(*r);
  }
  return true;
}

void reset_cloud_backup() {
  overwrite() = Overwrite{};
}

}  // namespace ok
