// The server's clock: the configured time zone and the text forms the endpoints answer with.
#pragma once

#include <chrono>
#include <ctime>
#include <string>
#include <string_view>

namespace ok {

/// An IANA zone name such as "Asia/Seoul" or "UTC": safe characters only and no "." or ".."
/// component, so it cannot point outside the zone database.
bool is_zone_name(std::string_view name);

/// True when the zone database (TZDIR or /usr/share/zoneinfo) holds a compiled zone of that name.
bool zone_exists(const std::string& name);

/// Makes name the process's local zone. Call once at start-up, before any thread starts:
/// the C library reads TZ without a lock.
void use_zone(const std::string& name);

/// Local time in the configured zone as 14 digits YYYYMMDDHHMMSS.
std::string local_digits(std::time_t t);

/// Local calendar date in the configured zone as YYYY-MM-DD.
std::string local_date(std::time_t t);

/// UTC with milliseconds, e.g. 2026-12-22T22:50:01.123Z.
std::string utc_iso(std::chrono::system_clock::time_point t);

}  // namespace ok
