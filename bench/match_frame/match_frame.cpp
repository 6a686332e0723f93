// Cost of one frame of a running match (every handler of the match objects,
// the engine's loop and the physics step) next to a bare physics step of the
// same world. Target: a match frame under 1.5 x the bare step + 20 us.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "match/ball.h"
#include "match/par_player.h"
#include "match/rm_ingame.h"
#include "match/sys_ingame.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/physics.h"
#include "state/game_state.h"

namespace {

using namespace ok;

// A headless engine in the match room, through the opening fade.
struct Match {
  std::filesystem::path dir;
  std::unique_ptr<Engine> eng;

  explicit Match(bool draw) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char tmpl[] = "/tmp/ok_bench_XXXXXX";
    dir = mkdtemp(tmpl);
    files::set_save_dir(dir);
    reset_game_state();
    gs().nick = "BENCH";
    gs().planet = 5;
    gs().tuto = 13;
    gs().defw = 800;
    gs().defh = 450;
    eng = std::make_unique<Engine>();
    eng->device().set_virtual_clock(true);
    eng->device().seed(3);
    GfxConfig gc;
    gc.headless = true;
    gc.asset_dir = OK_ASSET_DIR;
    std::string err;
    eng->gfx().init(gc, &err);
    eng->gfx().set_rasterize(false);
    eng->audio().init(gc.asset_dir, false);
    eng->add_room(rm_ingame_def());
    RoomDef result;
    result.name = "rm_result";
    eng->add_room(result);
    eng->start("rm_ingame");
    for (int i = 0; i < 61; ++i) eng->run_frame();
    eng->set_draw_enabled(draw);
  }
  ~Match() {
    eng.reset();
    std::filesystem::remove_all(dir);
  }

  // Keeps the ball and the player's planet moving, and the clock from ending the match.
  void stir(int n) {
    if (n % 60 == 0) {
      const double a = n * 0.013;
      Ball* b = eng->first<Ball>();
      b->set_velocity(30 * std::cos(a), -30 * std::sin(a));
      if (ParPlayer* p = eng->first<Player1>()) {
        p->dir = std::fmod(n * 1.7, 360.0);
        p->dis = 47.5;
      }
      gs().minute = 0;
    }
  }
};

void BM_MatchFrame(benchmark::State& state) {
  Match m(false);
  int n = 0;
  for (auto _ : state) {
    m.stir(n++);
    m.eng->run_frame();
  }
  state.counters["objects"] = static_cast<double>(m.eng->objects().size());
}
BENCHMARK(BM_MatchFrame);

// The same with both draw passes recorded (nothing rasterised).
void BM_MatchFrameDrawn(benchmark::State& state) {
  Match m(true);
  int n = 0;
  for (auto _ : state) {
    m.stir(n++);
    m.eng->run_frame();
  }
}
BENCHMARK(BM_MatchFrameDrawn);

// Only the physics step of the match's own world.
void BM_BareStep(benchmark::State& state) {
  Match m(false);
  PhysicsWorld& w = *m.eng->physics();
  int n = 0;
  for (auto _ : state) {
    m.stir(n++);
    w.step(60);
  }
  state.counters["bodies"] = w.body_count();
}
BENCHMARK(BM_BareStep);

}  // namespace

BENCHMARK_MAIN();
