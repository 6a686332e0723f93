// How much faster than real time a whole headless match runs: from entering
// the match room (the pitch picture loaded, the match built) to the result
// screen, with the game's whole wiring, a player who keeps steering and
// shooting, then rematches from the result screen's button. Game time is
// frames / 60. Then the same for the binary itself, start-up included.
// Target: at least 1,500 x real time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/common/game_session.h"
#include "campaign/result.h"

namespace {

using namespace ok;

struct Lap {
  long long frames = 0;
  double wall = 0;
  double times_real() const { return wall > 0 ? frames / 60.0 / wall : 0; }
};

bool play_match(bench::GameSession& s, Lap& lap) {
  Engine& e = s.engine();
  const long long f0 = e.frame();
  const auto t0 = std::chrono::steady_clock::now();
  if (!s.run_until_room("rm_ingame", 10)) return false;
  if (!s.run_until_room("rm_result", 20000)) return false;
  lap.wall = bench::seconds_since(t0);
  lap.frames = e.frame() - f0;
  return true;
}

// The binary, as `orbitkick --headless --room rm_ingame` runs one match.
bool play_binary(long long frames, Lap& lap) {
  char tmpl[] = "/tmp/ok_bench_bin_XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") +
                          OK_GAME_BINARY + "' --headless --save-dir " + tmpl +
                          "/save --seed 3 --set tuto=13 --room rm_ingame --frames " +
                          std::to_string(frames) + " > /dev/null";
  const auto t0 = std::chrono::steady_clock::now();
  const int rc = std::system(cmd.c_str());
  lap.wall = bench::seconds_since(t0);
  lap.frames = frames;
  std::system((std::string("rm -rf ") + tmpl).c_str());
  return rc == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int matches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
  bench::GameSession s;
  long long frames = 0;
  for (int m = 0; m < matches; ++m) {
    Lap lap;
    if (!play_match(s, lap)) {
      std::fprintf(stderr, "headless_match: match %d did not reach the result screen\n", m + 1);
      return 1;
    }
    frames = lap.frames;
    std::printf("match %d (%s): %lld frames (%.1f game s) in %.3f s: %.0f x real time\n", m + 1,
                m == 0 ? "first" : "rematch", lap.frames, lap.frames / 60.0, lap.wall,
                lap.times_real());
    // Straight to the rematch: the result screen's button, once it answers.
    SysResult* r = s.engine().first<SysResult>();
    for (int i = 0; r && !r->countup_done() && i < 2000; ++i) r->skip();
    if (r) r->press_button(SysResult::kRematchButton);
  }
  Lap bin;
  if (!play_binary(frames, bin)) {
    std::fprintf(stderr, "headless_match: the binary failed\n");
    return 1;
  }
  std::printf("binary, start-up and exit included: %lld frames in %.3f s: %.0f x real time\n",
              bin.frames, bin.wall, bin.times_real());
  std::printf("target: >= 1500 x real time\n");
  return 0;
}
