// The time server's reply: 14 digits YYYYMMDDHHMMSS read into a calendar
// time, its date value, and the calendar-day comparison of the daily reward.
// Pure functions, so that any reply can be tried on them.
#pragma once

#include <optional>
#include <string_view>

namespace ok {

/// A calendar time as the time server sent it.
struct ServerTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

/// Reads exactly 14 decimal digits YYYYMMDDHHMMSS naming a real time of day
/// on a real date from 1900 to 9999 (leap years counted). Anything else,
/// surrounding spaces or a line break included, gives nothing.
std::optional<ServerTime> parse_server_time(std::string_view body);

/// The date value (days since 30 December 1899) of a server time, with no
/// time-zone conversion.
double server_date_value(const ServerTime& t);

/// True when date value `t` falls on a later calendar day than `last`
/// (a later year, or the same year and a later day of the year).
bool later_calendar_day(double t, double last);

}  // namespace ok
