// The time server's reply: only 14 digits naming a real time are read, they
// read back to the same digits, and their date value orders calendar days.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/device.h"
#include "shell/server_time.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto t = ok::parse_server_time(body);
  if (!t) return 0;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%04d%02d%02d%02d%02d%02d", t->year, t->month, t->day,
                t->hour, t->minute, t->second);
  if (body != digits) std::abort();
  const double v = ok::server_date_value(*t);
  if (!std::isfinite(v) || v < 0) std::abort();
  // The same day never pays twice; the next day's midnight always does.
  const double midnight = ok::date_value(t->year, t->month, t->day, 0, 0, 0);
  if (ok::later_calendar_day(v, midnight) || ok::later_calendar_day(midnight, v)) std::abort();
  if (!ok::later_calendar_day(midnight + 1, v) || ok::later_calendar_day(v, midnight + 1))
    std::abort();
  return 0;
}
