/*
 * Reads and writes the window's geometry as the [window] section of an INI file. Loading starts
 * from the default geometry and takes over size and position independently, each only as a valid
 * pair.
 */
#include "platform/window_state.h"

#include <system_error>

#include "platform/files.h"

namespace ok {
namespace {

constexpr int kMinSide = 160, kMaxSide = 16384;
// Positions beyond this are a corrupt file, not a display arrangement.
constexpr int kMaxOffset = 65536;

// Takes long long so the range is checked before the value is narrowed to int.
bool side_ok(long long v) {
  return v >= kMinSide && v <= kMaxSide;
}

}  // namespace

WindowGeometry load_window_geometry(const std::filesystem::path& file) {
  WindowGeometry g;
  auto ini = Ini::load(file);
  if (!ini) return g;
  const long long w = ini->get_int("window", "width", g.w);
  const long long h = ini->get_int("window", "height", g.h);
  // Both sides or neither: width 1920 with height 0 leaves 1280 x 720.
  if (side_ok(w) && side_ok(h)) {
    g.w = static_cast<int>(w);
    g.h = static_cast<int>(h);
  }
  if (ini->has("window", "x") && ini->has("window", "y")) {
    // The fallback is one past the accepted range, so getting it back leaves the position absent.
    const long long x = ini->get_int("window", "x", kMaxOffset + 1);
    const long long y = ini->get_int("window", "y", kMaxOffset + 1);
    if (x >= -kMaxOffset && x <= kMaxOffset && y >= -kMaxOffset && y <= kMaxOffset) {
      g.x = static_cast<int>(x);
      g.y = static_cast<int>(y);
    }
  }
  g.fullscreen = ini->get_int("window", "fullscreen", 0) == 1;
  return g;
}

bool save_window_geometry(const std::filesystem::path& file, const WindowGeometry& g) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  Ini ini;
  ini.set_int("window", "width", g.w);
  ini.set_int("window", "height", g.h);
  // A centred window writes neither key, so the next load finds no position.
  if (g.x && g.y) {
    ini.set_int("window", "x", *g.x);
    ini.set_int("window", "y", *g.y);
  }
  ini.set_int("window", "fullscreen", g.fullscreen ? 1 : 0);
  return ini.save(file);
}

std::filesystem::path window_geometry_file(const std::filesystem::path& settings_file) {
  return settings_file.parent_path() / "window.ini";
}

}  // namespace ok
