/*
 * Checks and installs the process's time zone, and formats times in it or in UTC. A name has to
 * pass the syntax check before it is joined to the database directory and opened. The local
 * formatters depend on the zone that use_zone put into the C library, so it has to run before
 * them; utc_iso does not depend on it.
 */
#include "server/server_clock.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace ok {

bool is_zone_name(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/') return false;
  std::size_t start = 0;
  // Each pass takes one component. "Asia/Seoul" has size 10: the parts start at 0 and 5, then
  // start becomes 11 and the loop ends.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part.front() == '.' || part.front() == '-') return false;
    for (char c : part) {
      const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '+';
      if (!ok) return false;
    }
    start = end + 1;
  }
  return true;
}

bool zone_exists(const std::string& name) {
  if (!is_zone_name(name)) return false;
  const char* dir = std::getenv("TZDIR");
  const std::string base = dir && *dir ? dir : "/usr/share/zoneinfo";
  // A directory such as "Asia" passes the name check, so the file must also yield the four bytes
  // that open a compiled zone.
  std::ifstream in(base + "/" + name, std::ios::binary);
  char magic[4] = {};
  return in.read(magic, 4) && std::string_view(magic, 4) == "TZif";
}

void use_zone(const std::string& name) {
  setenv("TZ", name.c_str(), 1);
  tzset();
}

namespace {

std::tm local_tm(std::time_t t) {
  std::tm tm{};
  // The _r form fills the caller's struct; localtime would share one static buffer between
  // threads.
  localtime_r(&t, &tm);
  return tm;
}

}  // namespace

std::string local_digits(std::time_t t) {
  const std::tm tm = local_tm(t);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string local_date(std::time_t t) {
  const std::tm tm = local_tm(t);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

std::string utc_iso(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  // Whole milliseconds are split into seconds and a remainder: 1234567 gives 1234 s and .567.
  const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  const std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(ms % 1000));
  return buf;
}

}  // namespace ok
