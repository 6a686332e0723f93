#include "platform/reals.h"

#include <cfenv>

namespace ok {
namespace {
double g_tolerance = 0.001;
// nearbyint follows the current rounding mode; make sure it is to-nearest-even.
[[maybe_unused]] const int g_round_mode = std::fesetround(FE_TONEAREST);
}  // namespace

double real_tolerance() {
  return g_tolerance;
}
void set_real_tolerance(double eps) {
  g_tolerance = eps;
}

}  // namespace ok
