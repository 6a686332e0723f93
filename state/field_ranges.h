// What a range of a game-state field is (the saved widths and value sets of
// the profile, the options and the selection) and the check of a value
// against one. Each field's own range is in its row of state/game_fields.h.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "state/constants.h"

namespace ok {

enum class RangeKind {
  kWhole,     ///< a whole number from lo to hi
  kReal,      ///< a finite real from lo to hi
  kNickname,  ///< 1 to 8 ASCII letters or digits
  kLanguage,  ///< a two-letter language code
};

struct FieldRange {
  RangeKind kind;
  double lo = 0;
  double hi = 0;
  /// When `count` > 0, only these values are allowed.
  std::array<double, 3> only{};
  int count = 0;
};

/// Dates before 30 December 1899 or after the year 9999 are corrupt.
inline constexpr double kMaxDateValue = 2958466.0;

/// Whether a number lies in the row's range ("" when it does, else why not,
/// e.g. "must be 0 to 65535").
std::string range_error(const FieldRange& r, double value);
/// The same for a text field.
std::string range_error(const FieldRange& r, std::string_view text);

}  // namespace ok
