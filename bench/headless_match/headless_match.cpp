// How much faster than real time a whole headless match runs: from entering
// the match room (the pitch picture loaded, the match built; a run that
// draws nothing reads only the pictures' sizes) to the result
// screen, with the game's whole wiring, a player who keeps steering and
// shooting, then rematches from the result screen's button. Game time is
// frames / 60. Then the same for the binary itself, start-up included.
// Target: at least 1,500 x real time.
//   bench_headless_match [MATCHES]
//   bench_headless_match --soak FRAMES   matches back to back for FRAMES
//     frames: resident memory after the first match and at the end, and the
//     state dump's size (target: the end within 10 % of the first match).
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/state_dump.h"
#include "bench/common/game_session.h"
#include "campaign/result.h"

namespace {

using namespace ok;

struct Lap {
  long long frames = 0;
  double wall = 0;
  double cpu = 0;  ///< this process's CPU time: what the match cost on a loaded machine
  double times_real() const { return wall > 0 ? frames / 60.0 / wall : 0; }
  double times_real_cpu() const { return cpu > 0 ? frames / 60.0 / cpu : 0; }
};

double cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

bool play_match(bench::GameSession& s, Lap& lap) {
  Engine& e = s.engine();
  const long long f0 = e.frame();
  const auto t0 = std::chrono::steady_clock::now();
  const double c0 = cpu_seconds();
  if (!s.run_until_room("rm_ingame", 10)) return false;
  if (!s.run_until_room("rm_result", 20000)) return false;
  lap.wall = bench::seconds_since(t0);
  lap.cpu = cpu_seconds() - c0;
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

// Resident memory of this process in MB.
double rss_mb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
  std::fclose(f);
  return kb / 1024.0;
}

void rematch(bench::GameSession& s) {
  SysResult* r = s.engine().first<SysResult>();
  for (int i = 0; r && !r->countup_done() && i < 2000; ++i) r->skip();
  if (r) r->press_button(SysResult::kRematchButton);
}

int soak(long long frames) {
  bench::GameSession s;
  const auto t0 = std::chrono::steady_clock::now();
  double first = 0;
  long long matches = 0;
  while (s.engine().frame() < frames) {
    Lap lap;
    if (!play_match(s, lap)) {
      std::fprintf(stderr, "headless_match: match %lld did not reach the result screen\n",
                   matches + 1);
      return 1;
    }
    if (++matches == 1) first = rss_mb();
    if (matches % 1000 == 0)
      std::printf("  %lld matches, %lld frames, %.1f MB\n", matches, s.engine().frame(), rss_mb());
    rematch(s);
  }
  const double wall = bench::seconds_since(t0), last = rss_mb();
  std::printf("soak: %lld frames, %lld matches in %.0f s (%.0f x real time)\n", s.engine().frame(),
              matches, wall, s.engine().frame() / 60.0 / wall);
  std::printf(
      "  resident memory after the first match %.1f MB, at the end %.1f MB (%+.1f %%; "
      "target within 10 %%)\n",
      first, last, (last - first) / first * 100);
  std::printf("  state dump %zu bytes\n", state_dump().dump(2).size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--soak") return soak(std::atoll(argv[2]));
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
    std::printf(
        "match %d (%s): %lld frames (%.1f game s) in %.3f s: %.0f x real time (CPU %.3f s: "
        "%.0f x)\n",
        m + 1, m == 0 ? "first" : "rematch", lap.frames, lap.frames / 60.0, lap.wall,
        lap.times_real(), lap.cpu, lap.times_real_cpu());
    // Straight to the rematch: the result screen's button, once it answers.
    rematch(s);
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
