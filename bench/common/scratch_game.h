// For benchmarks that build their own engine and room: a scratch save folder
// with a fresh game record (a player past the tutorial on an 800 x 450
// display), removed again at the end, and headless drawing on the game's art.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/reals.h"
#include "state/game_state.h"

namespace ok::bench {

class ScratchGame {
 public:
  explicit ScratchGame(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() /
             ("orbitkick-bench-" + name + "-" + std::to_string(getpid()))) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::filesystem::create_directories(dir_);
    files::set_save_dir(dir_);
    reset_game_state();
    set_real_tolerance(0.001);
    GameState& g = gs();
    g.nick = "BENCH";
    g.tuto = 13;
    g.defw = 800;
    g.defh = 450;
  }
  ~ScratchGame() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ScratchGame(const ScratchGame&) = delete;
  ScratchGame& operator=(const ScratchGame&) = delete;

 private:
  std::filesystem::path dir_;
};

/// The engine on a virtual clock, drawing headless from `assets` (changed by
/// `adjust` first); false, with the benchmark skipped, when drawing cannot start.
template <class Adjust>
bool start_drawing(Engine& e, const char* assets, benchmark::State& st, Adjust adjust) {
  e.device().set_virtual_clock(true);
  GfxConfig gc;
  gc.asset_dir = assets;
  adjust(gc);
  std::string err;
  if (e.gfx().init(gc, &err)) return true;
  st.SkipWithError(err.c_str());
  return false;
}
inline bool start_drawing(Engine& e, const char* assets, benchmark::State& st) {
  return start_drawing(e, assets, st, [](GfxConfig&) {});
}

}  // namespace ok::bench
