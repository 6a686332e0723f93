// The desktop window's size, position and full-screen switch, kept between
// runs in a small INI file of the config folder (window.ini).
#pragma once

#include <filesystem>
#include <optional>

namespace ok {

struct WindowGeometry {
  int w = 1280, h = 720;
  /// Position of the top-left corner; absent means centred on the display.
  std::optional<int> x, y;
  bool fullscreen = false;
};

/// The saved geometry; the defaults when the file is missing, unreadable or
/// holds sizes out of range (a broken file must not give a 0 x 0 window).
WindowGeometry load_window_geometry(const std::filesystem::path& file);
/// Writes it atomically, creating the folder; false when it cannot.
bool save_window_geometry(const std::filesystem::path& file, const WindowGeometry& g);
/// window.ini beside the settings file.
std::filesystem::path window_geometry_file(const std::filesystem::path& settings_file);

}  // namespace ok
