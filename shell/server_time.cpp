#include "shell/server_time.h"

#include <cmath>

#include "platform/device.h"

namespace ok {
namespace {

bool leap_year(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in_month(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap_year(y) ? 29 : kDays[m - 1];
}

/// The decimal number in body[at, at + len); the caller checked the digits.
int number(std::string_view body, std::size_t at, std::size_t len) {
  int v = 0;
  for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (body[i] - '0');
  return v;
}

}  // namespace

std::optional<ServerTime> parse_server_time(std::string_view body) {
  if (body.size() != 14) return std::nullopt;
  for (char c : body)
    if (c < '0' || c > '9') return std::nullopt;
  ServerTime t;
  t.year = number(body, 0, 4);
  t.month = number(body, 4, 2);
  t.day = number(body, 6, 2);
  t.hour = number(body, 8, 2);
  t.minute = number(body, 10, 2);
  t.second = number(body, 12, 2);
  // Before 1900 the date value would be negative, which no profile can hold.
  if (t.year < 1900) return std::nullopt;
  if (t.month < 1 || t.month > 12) return std::nullopt;
  if (t.day < 1 || t.day > days_in_month(t.year, t.month)) return std::nullopt;
  if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  return t;
}

double server_date_value(const ServerTime& t) {
  return date_value(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

bool later_calendar_day(double t, double last) {
  // The whole part of a date value numbers the calendar day, so ordering the
  // whole parts orders by year and then by day of the year. No tolerance
  // here: 23:59:59 and the next 00:00:00 are a second apart but a day apart.
  return std::isfinite(t) && std::isfinite(last) && std::floor(t) > std::floor(last);
}

}  // namespace ok
