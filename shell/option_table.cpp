/*
 * Reads and writes options as doubles through each row's member pointer. Sets are indexed by table
 * row, so capture, comparison and restore share one order.
 */
#include "shell/option_table.h"

#include <cmath>

#include "platform/reals.h"

namespace ok {

double option_value(const GameState& g, const OptionRow& row) {
  // The table's static_assert ensures exactly one pointer per row, so a null flag means real is
  // set.
  return row.flag ? static_cast<double>(g.*row.flag) : g.*row.real;
}

void set_option_value(GameState& g, const OptionRow& row, double v) {
  if (row.flag)
    g.*row.flag = static_cast<int>(round_even_ll(v));
  else
    g.*row.real = v;
}

double whole_down(double x) {
  const double near = round_even(x);
  // 20.6 rounds to 21, which is too far off, so floor gives 20.
  return feq(x, near) ? near : std::floor(x);
}

OptionSet capture_options(const GameState& g) {
  OptionSet out{};
  for (std::size_t i = 0; i < kOptionCount; ++i) out[i] = option_value(g, kOptionRows[i]);
  return out;
}

void restore_options(GameState& g, const OptionSet& set) {
  for (std::size_t i = 0; i < kOptionCount; ++i) set_option_value(g, kOptionRows[i], set[i]);
}

OptionSet default_options() {
  GameState d;
  set_default_options(d);
  return capture_options(d);
}

bool same_options(const GameState& g, const OptionSet& set) {
  for (std::size_t i = 0; i < kOptionCount; ++i) {
    const OptionRow& row = kOptionRows[i];
    double now = option_value(g, row), then = set[i];
    // Camera values 20.7 and 20.2 both become 20 and count as unchanged.
    if (row.id == OptionId::kCamera) {
      now = whole_down(now);
      then = whole_down(then);
    }
    if (!feq(now, then)) return false;
  }
  return true;
}

}  // namespace ok
