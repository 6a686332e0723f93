// What one frame of a running match costs with the game's whole wiring (AI,
// controls, display, background services, as `--headless` runs it: both
// draw passes recorded, nothing rasterised), next to a bare Box2D step of the
// same world: the same walls, planets and ball, copied into a plain Box2D
// world at the start of each block. Blocks of the two alternate in one run.
// Target: the match frame at most 3 x the bare step.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/common/game_session.h"
#include "platform/physics.h"

namespace {

using namespace ok;
using clock_type = std::chrono::steady_clock;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int blocks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
  constexpr int kFrames = 100;
  bench::GameSession s;
  Engine& e = s.engine();
  if (!s.run_until_room("rm_ingame", 600)) {
    std::fprintf(stderr, "match_frame: the match room never came\n");
    return 1;
  }
  for (int i = 0; i < 120; ++i) s.frame();  // through the opening fade
  std::vector<double> match_us, bare_us, ratio;
  int bodies = 0;
  for (int b = 0; b < blocks; ++b) {
    // The match clock stays in the first quarter, so the match never ends.
    gs().minute = 0;
    auto t0 = clock_type::now();
    for (int i = 0; i < kFrames; ++i) s.frame();
    const double m = bench::seconds_since(t0) * 1e6 / kFrames;
    if (!e.physics() || e.room() != "rm_ingame") {
      std::fprintf(stderr, "match_frame: the match ended\n");
      return 1;
    }
    BareWorld bare(*e.physics());
    bodies = bare.body_count();
    t0 = clock_type::now();
    for (int i = 0; i < kFrames; ++i) bare.step(e.fps());
    const double w = bench::seconds_since(t0) * 1e6 / kFrames;
    match_us.push_back(m);
    bare_us.push_back(w);
    ratio.push_back(m / w);
  }
  const double m = median(match_us), w = median(bare_us), r = median(ratio);
  std::printf("match_frame: %d blocks of %d frames, %zu objects, %d bodies\n", blocks, kFrames,
              e.objects().size(), bodies);
  std::printf("  match frame (whole wiring)  %8.2f us (median of blocks)\n", m);
  std::printf("  bare Box2D step, same world %8.2f us\n", w);
  std::printf("  ratio                       %8.2f x (median of paired blocks; target <= 3)\n", r);
  return 0;
}
