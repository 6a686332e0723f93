/*
 * Finds the folder with the game's data by listing candidates in order and taking the first that
 * holds fonts.ini. An override is the sole candidate when given; otherwise the places come from
 * the executable's folder.
 */
#include "platform/data_dir.h"

#include <cstdlib>
#include <system_error>

#ifndef OK_DATA_REL
#define OK_DATA_REL "../share/orbitkick"
#endif

namespace ok {
namespace {

bool holds_data(const std::filesystem::path& d) {
  // With an error_code, an unreadable path counts as no data instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(d / "fonts.ini", ec);
}

}  // namespace

std::filesystem::path executable_dir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path();
}

DataDir find_data_dir(const std::string& override_dir, const std::filesystem::path& exe_dir,
                      const std::filesystem::path& installed_rel) {
  DataDir r;
  if (!override_dir.empty()) {
    r.tried.emplace_back(override_dir);
  } else if (!exe_dir.empty()) {
    // For example, /opt/g/bin with ../share/orbitkick becomes /opt/g/share/orbitkick.
    r.tried.push_back((exe_dir / installed_rel).lexically_normal());
    r.tried.push_back((exe_dir / "data").lexically_normal());
  }
  for (const auto& d : r.tried)
    if (holds_data(d)) {
      r.dir = d;
      r.found = true;
      return r;
    }
  if (!r.tried.empty()) r.dir = r.tried.front();
  return r;
}

DataDir game_data_dir() {
  const char* v = std::getenv("ORBITKICK_ASSETS");
  return find_data_dir(v ? v : "", executable_dir(), OK_DATA_REL);
}

}  // namespace ok
