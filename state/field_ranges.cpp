/*
 * Checks a value against a FieldRange and answers with an empty string or the reason it is
 * refused. A fixed list of values takes precedence over lo and hi, and a range of the wrong sort
 * for the overload, such as a number given for a nickname, is refused outright.
 */
#include "state/field_ranges.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/reals.h"

namespace ok {

namespace {

std::string number_text(double v) {
  char buf[32];
  // Fifteen digits print 4294967295 in full, where plain %g would give 4.29497e+09.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

bool ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string range_error(const FieldRange& r, double value) {
  if (r.kind == RangeKind::kNickname || r.kind == RangeKind::kLanguage)
    return "must be a text, not a number";
  if (r.count > 0) {
    std::string list;
    for (int i = 0; i < r.count; ++i) {
      if (feq(value, r.only[i])) return "";
      // For the values 0, 0.5 and 1 the separators build "0, 0.5 or 1".
      list += (i == 0 ? "" : i + 1 == r.count ? " or " : ", ") + number_text(r.only[i]);
    }
    return "must be " + list;
  }
  const bool whole = r.kind == RangeKind::kWhole;
  if (std::isfinite(value) && value >= r.lo && value <= r.hi &&
      (!whole || value == std::floor(value)))
    return "";
  // An upper limit at the largest double stands for no limit, so the text names the lower one
  // only.
  if (r.hi == std::numeric_limits<double>::max())
    return "must be " + number_text(r.lo) + " or more";
  return "must be " + std::string(whole ? "a whole number " : "") + number_text(r.lo) + " to " +
         number_text(r.hi);
}

std::string range_error(const FieldRange& r, std::string_view text) {
  if (r.kind == RangeKind::kNickname) {
    bool ok = !text.empty() && text.size() <= static_cast<std::size_t>(kNickMaxLen);
    for (const char c : text) ok = ok && ascii_alnum(c);
    return ok ? "" : "must be 1 to 8 ASCII letters or digits";
  }
  if (r.kind == RangeKind::kLanguage) {
    const bool ok = text.size() == 2 && ascii_letter(text[0]) && ascii_letter(text[1]);
    return ok ? "" : "must be a two-letter language code";
  }
  return "must be a number";
}

}  // namespace ok
