#include "platform/reals.h"

#include <cfenv>

#include "platform/context.h"

namespace ok {
namespace {
struct RealTolerance {
  double eps = 0.001;
};
// nearbyint follows the current rounding mode; make sure it is to-nearest-even.
[[maybe_unused]] const int g_round_mode = std::fesetround(FE_TONEAREST);
}  // namespace

double real_tolerance() {
  return Context::current().get<RealTolerance>().eps;
}
void set_real_tolerance(double eps) {
  Context::current().get<RealTolerance>().eps = eps;
}

}  // namespace ok
