#include "app/session.h"

#include "app/rooms.h"
#include "app/wiring.h"
#include "platform/engine.h"
#include "platform/services.h"
#include "state/game_state.h"
#include "state/hooks.h"
#include "state/language.h"

namespace ok {

bool init_session(Engine& eng, const GfxConfig& gc, std::string* err) {
  return init_session(eng, gc, err, !gc.headless);
}

bool init_session(Engine& eng, const GfxConfig& gc, std::string* err, bool sound) {
  Device& dev = eng.device();
  dev.set_virtual_clock(gc.headless);
  dev.allow_launch = !gc.headless;
  // A replay started over brings the window it had (Gfx::hand_over).
  if (!eng.gfx().ready() && !eng.gfx().init(gc, err)) return false;
  // Without rasterising, headless frames cost almost nothing; frames that
  // are screenshot are drawn for real.
  eng.gfx().set_rasterize(!gc.headless);
  eng.audio().init(gc.asset_dir, sound);
  set_save_failure_reporter(
      [](std::string_view text) { engine().dialogs().message(std::string(text), lang_ko()); });
  set_user_property_hook([](std::string_view name, std::string_view value) {
    engine().services().analytics.user_property(std::string(name), std::string(value));
  });
  register_rooms();
  wire_game();
  return true;
}

}  // namespace ok
