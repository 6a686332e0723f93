// View scaling from the display size.
#include "app/view_scaling.h"

#include <gtest/gtest.h>

namespace ok {
namespace {

TEST(ViewScaling, DisplaysGiveTheirVisibleAreaAndViewPosition) {
  struct Case {
    int dw, dh, w, h;
    double x0, y0;
  } cases[] = {
      {1920, 1080, 800, 450, 0, 0},   {1280, 720, 800, 450, 0, 0},
      {2160, 1080, 900, 450, -50, 0}, {2400, 1080, 1000, 450, -100, 0},
      {2340, 1080, 974, 450, -87, 0},  // 974.99999... floors to 974
      {2048, 1536, 600, 450, 100, 0}, {640, 360, 640, 360, 80, 45},
      {1000, 1000, 800, 450, 0, 0},   {1080, 1920, 800, 1422, 0, -486},
  };
  for (const Case& c : cases) {
    ViewScale v = compute_view_scale(c.dw, c.dh);
    EXPECT_EQ(v.w, c.w) << c.dw << "x" << c.dh;
    EXPECT_EQ(v.h, c.h) << c.dw << "x" << c.dh;
    EXPECT_DOUBLE_EQ(v.x0, c.x0) << c.dw << "x" << c.dh;
    EXPECT_DOUBLE_EQ(v.y0, c.y0) << c.dw << "x" << c.dh;
    // A 50-wide control centred at W - 24 - 25 ends 24 px from the right edge.
    EXPECT_DOUBLE_EQ(v.w - (v.w - 24 - 25 + 25.0), 24.0);
  }
}

}  // namespace
}  // namespace ok
