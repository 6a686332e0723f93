// Prints the mean goals per AI level over seeded whole matches against an
// EARTH player who stands still: the opponent's strength must rise from the
// EASY to the HARD levels.
//
//   bench_ai_strength [matches per level, default 20] [AI planet kind, default 0]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "strength_match.h"

int main(int argc, char** argv) {
  const int matches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const int kind = argc > 2 ? std::atoi(argv[2]) : 0;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "ok_ai_strength_XXXXXX";
  std::string tmpl = dir.string();
  if (!mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const char* names[] = {"E1", "E2", "E3", "H1", "H2", "H3"};
  std::printf("%-6s %8s %8s %8s\n", "level", "AI", "player", "matches");
  for (int level = 1; level <= 6; ++level) {
    long ai = 0, player = 0;
    int done = 0;
    for (int m = 0; m < matches; ++m) {
      const auto s =
          ok::strength::play_still_match(level, 1000 + m, kind, AI_STRENGTH_ASSETS, tmpl);
      if (!s.finished) continue;
      ai += s.ai;
      player += s.player;
      ++done;
    }
    const double n = done > 0 ? done : 1;
    std::printf("%-6s %8.2f %8.2f %8d\n", names[level - 1], ai / n, player / n, done);
  }
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
  return 0;
}
