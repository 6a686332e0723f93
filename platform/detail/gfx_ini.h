// A tiny reader for the asset index files (sprites.ini, fonts.ini):
// "[section]" headers and "key=value" lines, ';' or '#' comments.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace ok::detail {

using IniSections = std::map<std::string, std::map<std::string, std::string>>;

inline std::string ini_trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

/// Reads the file; a missing or unreadable file gives no sections. Lines that
/// are neither a header nor a key=value pair are skipped.
inline IniSections read_ini_file(const std::filesystem::path& file) {
  IniSections out;
  std::ifstream in(file);
  if (!in) return out;
  std::string line, section;
  while (std::getline(in, line)) {
    line = ini_trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      const auto close = line.find(']');
      if (close == std::string::npos) continue;
      section = ini_trim(line.substr(1, close - 1));
      out[section];
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos || section.empty()) continue;
    out[section][ini_trim(line.substr(0, eq))] = ini_trim(line.substr(eq + 1));
  }
  return out;
}

/// Whole-number value of a key, or `def` when absent or not a number.
inline int ini_int(const std::map<std::string, std::string>& sec, const std::string& key, int def) {
  const auto it = sec.find(key);
  if (it == sec.end()) return def;
  try {
    std::size_t used = 0;
    const int v = std::stoi(it->second, &used);
    return used == it->second.size() ? v : def;
  } catch (...) {
    return def;
  }
}

}  // namespace ok::detail
