// What one frame of the framework costs with nothing in it, and with a
// room of idle objects, headless on the virtual clock.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/engine.h"

namespace {

class Idle : public ok::Object {};

void run(benchmark::State& st, int objects, bool rasterize) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  ok::Engine e;
  ok::GfxConfig gc;
  std::string err;
  if (!e.gfx().init(gc, &err)) {
    st.SkipWithError(err.c_str());
    return;
  }
  e.gfx().set_rasterize(rasterize);
  ok::RoomDef d;
  d.name = "r";
  d.create = [objects] {
    for (int i = 0; i < objects; ++i) ok::engine().create<Idle>(i, i);
  };
  e.add_room(d);
  e.start("r");
  for (auto _ : st) e.run_frame();
}

void BM_EmptyFrame(benchmark::State& st) { run(st, 0, false); }
void BM_EmptyFrameRasterised(benchmark::State& st) { run(st, 0, true); }
void BM_FrameWith200IdleObjects(benchmark::State& st) { run(st, 200, false); }

BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_EmptyFrameRasterised);
BENCHMARK(BM_FrameWith200IdleObjects);

}  // namespace

BENCHMARK_MAIN();
