// What one whole match frame costs in the software renderer at 800 x 450:
// pitch, goals, bodies, ball, controls, pause button and the full display
// (Fancy board down, minimap, both name tags, a shot gauge). The same frame
// without rasterising shows what the logic and the draw calls alone cost.
#include <benchmark/benchmark.h>

#include "bench/common/scratch_game.h"
#include "match/display.h"
#include "match/par_player.h"
#include "match/pause.h"
#include "match/rm_ingame.h"
#include "match/sys_ingame.h"
#include "match/touch_controls.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/reals.h"
#include "state/game_state.h"

namespace {

using namespace ok;

void run(benchmark::State& st, bool rasterize, int style) {
  const ok::bench::ScratchGame scratch("match-draw");
  GameState& g = gs();
  g.planet = 6;
  g.UIstyle = style;
  {
    Engine e;
    if (!ok::bench::start_drawing(e, MATCH_DRAW_ASSETS, st)) return;
    e.audio().init(MATCH_DRAW_ASSETS, false);
    install_match_display();
    match_hooks().create_controls = [](const ControlPositions& cp) {
      create_touch_controls(cp);
      create_pause_button(cp);
    };
    e.add_room(rm_ingame_def());
    e.gfx().set_rasterize(false);
    e.start(kMatchRoom);
    for (int i = 0; i < 80; ++i) e.run_frame();  // through the opening fade, board down
    SysIngame& c = *match_controller();
    ParPlayer* p1 = e.first<Player1>();
    e.gfx().set_rasterize(rasterize);
    for (auto _ : st) {
      // Hold the scene: board down, clock mid-quarter, a gauge charging.
      c.set_timer(SysIngame::kScoreboardTimer, 100);
      g.minute = 7;
      p1->sgage = 70;
      e.run_frame();
    }
    st.counters["board_down"] = feq(c.UIy, 0) ? 1 : 0;
  }
}

void BM_MatchFrameFancyRasterised(benchmark::State& st) {
  run(st, true, 1);
}
void BM_MatchFrameClassicRasterised(benchmark::State& st) {
  run(st, true, 0);
}
void BM_MatchFrameFancyRecordOnly(benchmark::State& st) {
  run(st, false, 1);
}

BENCHMARK(BM_MatchFrameFancyRasterised)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchFrameClassicRasterised)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchFrameFancyRecordOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
