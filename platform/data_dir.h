// Where the game's generated art, sound and font index live: where
// ORBITKICK_ASSETS points, else found from the executable's own place, so the
// build tree and an installed copy (bin/ beside share/orbitkick/) both work
// wherever they are moved.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ok {

struct DataDir {
  std::filesystem::path dir;  ///< the folder to read from (the first guess when none fits)
  bool found = false;         ///< it holds the game's data (its fonts.ini)
  std::vector<std::filesystem::path> tried;
};

/// The folder holding the running executable, or empty when the system does not say.
std::filesystem::path executable_dir();

/// Looks for the data: `override_dir` when not empty (the environment's
/// choice, taken as given), else `exe_dir`/`installed_rel` (the installed
/// layout) and then `exe_dir`/data (a build tree).
DataDir find_data_dir(const std::string& override_dir, const std::filesystem::path& exe_dir,
                      const std::filesystem::path& installed_rel);

/// find_data_dir for this program: $ORBITKICK_ASSETS, then the places beside
/// the executable.
DataDir game_data_dir();

}  // namespace ok
