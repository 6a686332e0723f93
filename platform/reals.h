// Comparing and rounding reals the one way the whole game does it: values
// closer than the tolerance (0.001 once start-up has run) are equal, and an
// exact half rounds to the even neighbour.
#pragma once

#include <cmath>

namespace ok {

/// Tolerance for every comparison of reals; start-up sets it to 0.001.
double real_tolerance();
void set_real_tolerance(double eps);

inline bool feq(double a, double b) {
  return std::fabs(a - b) < real_tolerance();
}
inline bool fne(double a, double b) {
  return !feq(a, b);
}
inline bool flt(double a, double b) {
  return a < b && !feq(a, b);
}
inline bool fgt(double a, double b) {
  return a > b && !feq(a, b);
}
inline bool fle(double a, double b) {
  return a < b || feq(a, b);
}
inline bool fge(double a, double b) {
  return a > b || feq(a, b);
}
/// True when |a| is zero under the tolerance.
inline bool fzero(double a) {
  return feq(a, 0.0);
}

/// Round to the nearest whole number, an exact half to the even one (2.5 -> 2, 3.5 -> 4).
inline double round_even(double x) {
  return std::nearbyint(x);
}
inline long long round_even_ll(double x) {
  return static_cast<long long>(std::nearbyint(x));
}

}  // namespace ok
