// What the anti-aliasing option costs on the system screen: one whole frame
// of the screen zoomed in on the solar system, rasterised by the software
// renderer with the option at Low (shapes drawn straight to the frame, the
// baseline), Medium (edges feathered over a pixel) and High (a layer twice
// as fine as the output, averaged down), on an 800 x 450 output and on a
// 1920 x 1080 one (the area scaled onto it as a full-screen window shows it).
// At High the layer is kept while the view rests (only the stars' whole-pixel
// steps draw it again; "redrawn" counts the share of frames that drew it):
// timed also drawn every frame, and with the view moving every frame. A
// window drawn by SDL's software renderer draws a moving High layer at the
// plain factor until the view rests: "Window" runs time that, against Low in
// the same window.
#include <benchmark/benchmark.h>

#include "bench/common/scratch_game.h"
#include "campaign/system_select.h"

namespace {

using namespace ok;

/// `keep`: the map's layer is kept between frames, as the game does (off:
/// drawn every frame, the baseline for the kept layer); `pan`: the view moves
/// every frame, left and right, so the layer must be drawn every time;
/// `window`: drawn into a window by SDL's software renderer, not headless.
void SystemScreenFrame(benchmark::State& st, double aa, int out_w, int out_h, bool keep = true,
                       bool pan = false, bool window = false) {
  const ok::bench::ScratchGame scratch("system-map");
  gs().aa = aa;
  {
    Engine e;
    const bool drawing = ok::bench::start_drawing(e, SYSTEM_MAP_ASSETS, st, [&](GfxConfig& gc) {
      if (!window) return;
      gc.headless = false;
      gc.renderer = RendererPref::Software;
      gc.window.w = out_w, gc.window.h = out_h;
    });
    if (!drawing) return;
    RoomDef def;
    def.name = "rm_system";
    def.create = [] { engine().create<SysSystem>(0, 0); };
    e.add_room(std::move(def));
    if (!window) e.gfx().set_output_size(out_w, out_h);
    e.gfx().set_rasterize(false);
    e.start("rm_system");
    // Fly in on the solar system, as a tap on it does, until the camera rests.
    SysSystem& s = *e.first<SysSystem>();
    s.selmove = 1;
    s.selwhat = 1;
    for (int i = 0; i < 200 && s.selmove == 1; ++i) e.run_frame();
    e.gfx().set_rasterize(true);
    e.gfx().set_keep_layers(keep);
    const long drawn = e.gfx().layers_drawn();
    int frame = 0;
    for (auto _ : st) {
      if (pan) {
        s.racc = 4;
        s.rdir = frame++ % 2 ? 0 : 180;
      }
      e.run_frame();
    }
    st.counters["zoom"] = s.zoom_ratio;
    st.counters["redrawn"] = double(e.gfx().layers_drawn() - drawn) / double(st.iterations());
  }
}

BENCHMARK_CAPTURE(SystemScreenFrame, AaLow_800x450, 0.0, 800, 450)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SystemScreenFrame, AaMedium_800x450, 0.5, 800, 450)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SystemScreenFrame, AaHigh_800x450, 1.0, 800, 450)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SystemScreenFrame, AaLow_1920x1080, 0.0, 1920, 1080)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SystemScreenFrame, AaMedium_1920x1080, 0.5, 1920, 1080)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SystemScreenFrame, AaHigh_1920x1080, 1.0, 1920, 1080)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SystemScreenFrame, AaHigh_1920x1080_DrawnEveryFrame, 1.0, 1920, 1080, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SystemScreenFrame, AaHigh_1920x1080_Panning, 1.0, 1920, 1080, true, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SystemScreenFrame, AaLow_1920x1080_Panning, 0.0, 1920, 1080, true, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SystemScreenFrame, AaHigh_1920x1080_PanningWindow, 1.0, 1920, 1080, true, true,
                  true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SystemScreenFrame, AaLow_1920x1080_PanningWindow, 0.0, 1920, 1080, true, true,
                  true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
