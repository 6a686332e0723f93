// The UI drawing kit.
#include "ui/kit.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine.h"
#include "support/headless_engine.h"

namespace ok {
namespace {

TEST(Commadraw, GroupsOfThreeFromTheRight) {
  struct {
    std::uint64_t v;
    const char* want;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1000, "1,000"},
               {100000, "100,000"},
               {1234567, "1,234,567"},
               {4294967295u, "4,294,967,295"}};
  for (auto c : cases) EXPECT_EQ(commadraw(c.v), c.want);
  // Digits already in text form are grouped the same way.
  EXPECT_EQ(commadraw(std::string_view("12345")), "12,345");
}

TEST(Maxmin, PicksByWhich) {
  EXPECT_EQ(maxmin(3, 7, 0), 7);
  EXPECT_EQ(maxmin(3, 7, 1), 3);
  // Swapped arguments show that the choice goes by value, not by position.
  EXPECT_EQ(maxmin(7, 3, 0), 7);
}

// Draws one thing in the overlay pass, in a colour at full opacity.
class Painter : public Object {
 public:
  // Inside the initialiser, paint names the parameter, so the move empties the argument and not
  // the member.
  Painter(Rgb c, std::function<void()> paint) : colour(c), paint(std::move(paint)) {}
  void on_draw_overlay() override {
    // The kit draws with the current colour and opacity, so both are set before paint runs.
    engine().gfx().set_color(colour);
    engine().gfx().set_alpha(1);
    paint();
  }
  Rgb colour;
  std::function<void()> paint;
};

// One drawn frame of a room holding a Painter.
void paint_frame(test::HeadlessEngine& h, Rgb c, std::function<void()> paint) {
  RoomDef d;
  d.name = "r";
  // Captured by value, since the room definition given to the engine can outlast this call's
  // arguments. The room must be started before the drawn frame, or there is no Painter to draw.
  d.create = [c, paint] { engine().create<Painter>(0, 0, c, paint); };
  h.engine().add_room(d);
  h.engine().start("r");
  h.run_drawn();
}

bool dark(Rgb c) {
  // Allows small deviations from black; the pure green and white used here fail it.
  return c.r < 8 && c.g < 8 && c.b < 8;
}

TEST(RoundRect, BoxCoversItsRectangleAndTheFillStaysInside) {
  test::HeadlessEngine h;
  paint_frame(h, Rgb{0, 255, 0}, [] { draw_roundrect_5_cp(100, 100, 50, 50, 1); });
  Gfx& g = h.engine().gfx();
  // ASSERT stops the test here, as the edge checks below mean nothing without the real frame
  // picture.
  ASSERT_FALSE(g.sprite_info(g.sprite("spr_roundrect")).stand_in) << "frame picture missing";
  // Frame from 75 to 125 (exclusive) on each side.
  EXPECT_TRUE(dark(g.pixel(74, 100)));
  EXPECT_FALSE(dark(g.pixel(75, 100)));
  EXPECT_FALSE(dark(g.pixel(124, 100)));
  EXPECT_TRUE(dark(g.pixel(125, 100)));
  EXPECT_TRUE(dark(g.pixel(100, 74)));
  EXPECT_FALSE(dark(g.pixel(100, 75)));
  EXPECT_TRUE(dark(g.pixel(100, 125)));
  // The fill runs from 80 to 120.
  EXPECT_EQ(g.pixel(80, 100), (Rgb{0, 255, 0}));
  EXPECT_EQ(g.pixel(100, 80), (Rgb{0, 255, 0}));
  EXPECT_EQ(g.pixel(119, 100), (Rgb{0, 255, 0}));
  // Pixel 79 is the last of the 5-pixel frame (75 to 79), so it must not have the fill colour.
  EXPECT_NE(g.pixel(79, 100), (Rgb{0, 255, 0}));
}

TEST(InverseCover, LeavesOnlyTheHoleOpen) {
  test::HeadlessEngine h;
  // Room "r" has no special cover area, so the cover spans the default 800 x 450 screen and its
  // last pixel is (799, 449).
  paint_frame(h, kWhite, [] { draw_rectangle_inverse_cp(400, 225, 100, 50); });
  Gfx& g = h.engine().gfx();
  // The hole is strictly inside L=350, R=450, T=200, B=250.
  EXPECT_TRUE(dark(g.pixel(400, 225)));
  // Opposite corners of the hole: the open pixels run from 351 to 449 across and from 201 to 249
  // down.
  EXPECT_TRUE(dark(g.pixel(351, 201)));
  EXPECT_TRUE(dark(g.pixel(449, 249)));
  EXPECT_FALSE(dark(g.pixel(350, 225)));
  EXPECT_FALSE(dark(g.pixel(450, 225)));
  EXPECT_FALSE(dark(g.pixel(400, 200)));
  EXPECT_FALSE(dark(g.pixel(400, 250)));
  EXPECT_FALSE(dark(g.pixel(0, 0)));
  EXPECT_FALSE(dark(g.pixel(799, 449)));
}

}  // namespace
}  // namespace ok
