// The range each settable field of the game state must stay within, as one
// table of data by field name: the saved widths and value sets of the
// profile, the options and the selection. The command line checks --set
// values against it; the save code checks whole records with it.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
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
  std::string_view name;
  RangeKind kind;
  double lo = 0;
  double hi = 0;
  /// When `count` > 0, only these values are allowed.
  std::array<double, 3> only{};
  int count = 0;
};

/// Dates before 30 December 1899 or after the year 9999 are corrupt.
inline constexpr double kMaxDateValue = 2958466.0;

inline constexpr double kN = kPlanetKinds;
inline constexpr std::array kFieldRanges{
    // Profile
    FieldRange{"lvlck", RangeKind::kWhole, kLevelLockMin, kLevelLockMax},
    FieldRange{"inv", RangeKind::kWhole, 0, 1},
    FieldRange{"stat", RangeKind::kWhole, 0, kStatMax},
    FieldRange{"meplanet", RangeKind::kWhole, 0, kN - 1},
    FieldRange{"wstreak", RangeKind::kWhole, 0, kU8Max},
    FieldRange{"review_written", RangeKind::kWhole, 0, 1},
    FieldRange{"tuto", RangeKind::kWhole, 0, kTutoDone},
    FieldRange{"nick", RangeKind::kNickname},
    FieldRange{"money", RangeKind::kWhole, 0, static_cast<double>(kMoneyMax)},
    FieldRange{"smoney", RangeKind::kWhole, 0, static_cast<double>(kSmoneyMax)},
    FieldRange{"lastaccess", RangeKind::kReal, 0, kMaxDateValue},
    FieldRange{"language", RangeKind::kLanguage},
    // Options
    FieldRange{"bgmvol", RangeKind::kWhole, 0, 1},
    FieldRange{"sfxvol", RangeKind::kWhole, 0, 1},
    FieldRange{"mainhnd", RangeKind::kWhole, 0, 1},
    FieldRange{"ctrler", RangeKind::kWhole, 0, 1},
    FieldRange{"aa", RangeKind::kReal, 0, 1, {0, 0.5, 1}, 3},
    FieldRange{"mmvs", RangeKind::kWhole, 0, 1},
    FieldRange{"UIstyle", RangeKind::kWhole, 0, 1},
    FieldRange{"nmtag", RangeKind::kWhole, 0, 1},
    FieldRange{"navi", RangeKind::kWhole, 0, 1},
    FieldRange{"cmspd", RangeKind::kReal, 5, 40},
    FieldRange{"gvran", RangeKind::kWhole, 0, 1},
    // Current selection
    FieldRange{"system", RangeKind::kWhole, 0, 1},
    FieldRange{"diff", RangeKind::kWhole, 0, 1},
    FieldRange{"planet", RangeKind::kWhole, 0, kN - 1},
    FieldRange{"lv", RangeKind::kWhole, 1, 3},
    FieldRange{"pitch", RangeKind::kWhole, 0, 2},
    FieldRange{"ball", RangeKind::kWhole, 0, 2},
    FieldRange{"selinv", RangeKind::kWhole, -1, kN - 1},
    FieldRange{"mode", RangeKind::kWhole, -1, 2, {-1, 0, 2}, 3},
    FieldRange{"state", RangeKind::kWhole, 0, 1},
    // Display
    FieldRange{"movebck", RangeKind::kReal, 0, std::numeric_limits<double>::max()},
};

/// The row of `name` (without indices), or nullptr for a field with no range.
const FieldRange* field_range(std::string_view name);
/// Whether a number lies in the row's range ("" when it does, else why not,
/// e.g. "must be 0 to 65535").
std::string range_error(const FieldRange& r, double value);
/// The same for a text field.
std::string range_error(const FieldRange& r, std::string_view text);
/// True when `name`'s value is in its range (a field with no row always is).
bool in_range(std::string_view name, double value);

}  // namespace ok
