// One whole headless match for measuring the opponent's strength: an EARTH
// player who never touches the controls against the AI at a given level, on
// a fresh engine with a seeded random stream. Shared by the strength table
// program and the AI tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ai/sys_ai.h"
#include "match/match_hooks.h"
#include "match/par_player.h"
#include "match/rm_ingame.h"
#include "match/sys_ingame.h"
#include "match/touch_controls.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/reals.h"
#include "state/game_state.h"

namespace ok::strength {

struct MatchScore {
  int ai = 0;      ///< goals of the AI's side
  int player = 0;  ///< goals of the standing player's side
  bool finished = false;
};

/// Plays one match at AI level `level` (1..6) against a player who stands
/// still; `opponent` is the AI's planet kind. `asset_dir` holds the
/// generated art, `save_dir` an existing scratch directory.
inline MatchScore play_still_match(int level, unsigned long long seed, int opponent,
                                   const std::filesystem::path& asset_dir,
                                   const std::filesystem::path& save_dir) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  reset_game_state();
  set_real_tolerance(0.001);
  files::set_save_dir(save_dir);
  match_hooks() = MatchHooks{};
  match_hooks().create_ai = create_match_ai;
  match_hooks().create_controls = create_touch_controls;

  auto e = std::make_unique<Engine>();
  e->device().set_virtual_clock(true);
  e->device().seed(seed);
  GfxConfig gc;
  gc.headless = true;
  gc.asset_dir = asset_dir;
  std::string err;
  MatchScore out;
  if (!e->gfx().init(gc, &err)) return out;
  e->gfx().set_rasterize(false);
  e->add_room(rm_ingame_def());
  RoomDef result;
  result.name = "rm_result";
  e->add_room(result);

  GameState& g = gs();
  g.nick = "STILL";
  g.meplanet = 0;
  g.inv[0] = 1;
  g.planet = opponent;
  g.diff = (level - 1) / 3;
  g.lv = (level - 1) % 3 + 1;
  g.tuto = 13;
  g.sfxvol = 0;
  g.defw = 800;
  g.defh = 450;

  e->start(kMatchRoom);
  bool ai_left = false;
  // A match is about 7,400 frames; goals add their pauses and fades.
  for (int n = 0; n < 20000 && e->room() == kMatchRoom; ++n) {
    if (const ParPlayer* b = body_of(g.optid[0])) ai_left = dynamic_cast<const Player1*>(b);
    e->run_frame();
  }
  out.finished = e->room() == "rm_result";
  out.ai = ai_left ? g.point1 : g.point2;
  out.player = ai_left ? g.point2 : g.point1;
  e.reset();
  match_hooks() = MatchHooks{};
  return out;
}

}  // namespace ok::strength
