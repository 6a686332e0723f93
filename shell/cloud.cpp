#include "shell/cloud.h"

#include "platform/context.h"
#include "platform/engine.h"
#include "platform/services.h"
#include "shell/cloud_slot.h"
#include "shell/lobby_hooks.h"
#include "shell/sys_lobby.h"
#include "state/constants.h"
#include "state/saves.h"
#include "state/tutorial_steps.h"
#include "ui/menu_kit.h"

namespace ok {
namespace {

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
    show_message(std::string(tr(kCloudTexts.init_failed)) + std::to_string(c.status()) + ")");
    return false;
  }
  return true;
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

/// Applies the snapshot to the save files and shows the profile it holds.
bool apply_snapshot(SysLobby& lobby, const CloudSnapshot& snap) {
  const std::string device_lang = engine().device().language();
  const std::optional<StorageLoadResult> r = apply_cloud_snapshot(snap, device_lang);
  if (!r) return false;
  if (r->ask_nickname) lobby.ask_nickname(nickname_prompt(device_lang), "", is_korean(device_lang));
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
      const auto snap = parse_cloud_snapshot(r.data, engine().device().language(), &why);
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
    show_message(kCloudTexts.uploaded);
  } else if (r.status == CloudResult::kConflict) {
    // Another device stored since this one last saw the slot: only the
    // player may decide to replace that.
    overwrite().version = r.version;
    overwrite().question = ask_question(kCloudTexts.overwrite_question);
  } else if (r.status < 0) {
    overwrite() = Overwrite{};
    unavailable(r.error);
  }
}

bool is_answer(const AsyncEvent& e, int handle) {
  return e.kind == AsyncEvent::Kind::Dialog && handle != 0 && e.handle == handle;
}

}  // namespace

void ask_cloud_download(SysLobby& lobby) {
  lobby.dialog2 = ask_question(kCloudTexts.download_question);
}

void ask_cloud_upload(SysLobby& lobby) {
  lobby.dialog3 = ask_question(kCloudTexts.upload_question);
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
