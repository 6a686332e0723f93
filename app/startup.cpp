#include "app/startup.h"

#include <chrono>
#include <cstdio>

#include "app/sys_pers.h"
#include "app/view_scaling.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/reals.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "rules/progress.h"
#include "state/game_fields.h"
#include "state/game_state.h"
#include "state/saves.h"
#include "ui/focus.h"

namespace ok {

StartOptions& start_options() {
  return Context::current().get<StartOptions>();
}

void load_for_direct_room() {
  Engine& e = engine();
  option_load();
  storage_load(e.device().language());
  state_load();
  for (auto& [field, value] : start_options().sets) {
    std::string err;
    if (!set_field(gs(), field, value, &err))
      std::fprintf(stderr, "orbitkick: --set %s: %s\n", field.c_str(), err.c_str());
  }
  // Level locks set by hand open planets as a profile save would.
  plr(gs());
}

void SysInit::on_create() {
  Engine& e = engine();
  StartOptions& so = start_options();
  Gfx& g = e.gfx();
  // 1. Start from an empty texture cache.
  g.flush_texture_cache();
  // 2. Seed from the clock, unless the run asked for a seed (replays).
  if (so.seed) {
    e.device().seed(*so.seed);
  } else {
    auto t = std::chrono::steady_clock::now().time_since_epoch().count();
    e.device().seed(static_cast<std::uint64_t>(t));
  }
  // 3. Reals closer than this are equal everywhere in the game.
  set_real_tolerance(0.001);
  // 4. Circles with 24 segments.
  g.set_circle_precision(24);
  // 5 and 6 (power saving, double-tap detection) have no meaning on the desktop:
  // every tap is already an ordinary press and release.
  // 7. The default font.
  g.set_font(FontId::Def);
  // 8. View scaling.
  phone_resds(so.display_w, so.display_h);
  // 9 to 11. Straight drawing, no alpha test, smoothing off until the system screen.
  g.set_smoothing(false);
  // 12 to 14. Game services, ads (with the test device), analytics.
  Services& s = e.services();
  s.game.start();
  s.ads.start(settings().ad_unit_id, settings().ad_test_device);
  s.analytics.start();
  // The background services run from here to the end of the run.
  create_sys_pers();
  create_focus();
  // 15. On to the next room once this sequence has finished.
  if (!so.room.empty() && e.room_def(so.room)) {
    load_for_direct_room();
    e.goto_room(so.room);
  } else {
    if (!so.room.empty())
      std::fprintf(stderr, "orbitkick: no room named %s, starting normally\n", so.room.c_str());
    e.goto_next_room();
  }
}

}  // namespace ok
