// The planet catalogue and the stat formulas, checked over the whole table.
#include "rules/catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "match/formulas.h"
#include "platform/context.h"
#include "rules/number_text.h"
#include "state/game_state.h"

namespace ok {
namespace {

// Checks the lookups by kind (ptf, ppm, pdm, mtf, btf), the weight text, the stat formulas and
// some geometry and number helpers against expected values. Most lookups fill variables passed by
// reference and return false for a kind they refuse; pdm returns the text itself. Language,
// training stats and the map colour live in gs(), so tests set gs().language before a lookup and
// read gs().mapcol after mtf.
class CatalogueTest : public ::testing::Test {
 protected:
  Context context_;  // a fresh game state per test
};

// The thousands pick the unit and the rest is the amount: below 1000 it is Zg, then each further
// thousand adds three zeros of Yg, so 3002 is 2 with six zeros. A rest of 0 counts as 1, as in
// 2000. From 4100 on the power is written out: 5123 is 123 times 10^12, since 3 * (5 - 1) = 12.
TEST_F(CatalogueTest, WeightTextAcrossItsThreeForms) {
  const struct {
    int w;
    const char* text;
  } cases[] = {
      {50, "50Zg"},
      {999, "999Zg"},
      {1000, "1Yg"},
      {1010, "10Yg"},
      {2000, "1,000Yg"},
      {2006, "6,000Yg"},
      {3002, "2,000,000Yg"},
      {4002, "2,000,000,000Yg"},
      {4099, "99,000,000,000Yg"},
      {4100, "100 \u00d7 10^9Yg"},
      {5123, "123 \u00d7 10^12Yg"},
      {6000, "1 \u00d7 10^15Yg"},
  };
  for (const auto& c : cases) EXPECT_EQ(wc(c.w), c.text) << c.w;
}

TEST_F(CatalogueTest, EveryPlanetWeightMatchesItsShownText) {
  const char* shown[] = {"6,000Yg",     "70Yg",         "300Yg",    "5,000Yg",   "600Yg",
                         "2,000,000Yg", "500,000Yg",    "80,000Yg", "100,000Yg", "2,000,000,000Yg",
                         "10Yg",        "41,000,000Yg", "150Yg",    "135Yg",     "50Yg"};
  // Entry k belongs to kPlanets[k], so a planet added or moved in the table needs the same change
  // in shown, which this loop indexes up to kPlanetKinds.
  for (int k = 0; k < kPlanetKinds; ++k) EXPECT_EQ(wc(kPlanets[k].weight), shown[k]) << k;
}

TEST_F(CatalogueTest, PtfFillsTheRecordInBothLanguages) {
  PlanetRecord r;
  ASSERT_TRUE(ptf(9, r));
  EXPECT_EQ(r.title, "SUN");
  EXPECT_EQ(r.titlecol, (Rgb{255, 215, 49}));
  EXPECT_DOUBLE_EQ(r.spp, 5);
  EXPECT_DOUBLE_EQ(r.gvp, 10);
  EXPECT_EQ(r.weight, 4002);
  gs().language = "ko";
  ASSERT_TRUE(ptf(7, r));
  EXPECT_EQ(r.title, "천왕성");
  EXPECT_DOUBLE_EQ(r.fnsp, 11);
  // Outside the match the training bonus is not added, whatever the profile holds.
  gs().language = "en";
  for (auto& s : gs().stat[0]) s = 10;
  ASSERT_TRUE(ptf(0, r));
  EXPECT_DOUBLE_EQ(r.spp, 1.5);
  EXPECT_DOUBLE_EQ(r.shtp, 3);
}

TEST_F(CatalogueTest, OutOfRangeKindsLeaveFieldsUnchanged) {
  // -1 and kPlanetKinds sit just outside the two ends of the valid range. The fields start at odd
  // values so that a reset to defaults would fail too.
  for (int bad : {-1, kPlanetKinds, 99}) {
    PlanetRecord r;
    r.title = "keep";
    r.spp = 42;
    EXPECT_FALSE(ptf(bad, r));
    EXPECT_EQ(r.title, "keep");
    EXPECT_DOUBLE_EQ(r.spp, 42);
    int price = 7, sprice = 8;
    EXPECT_FALSE(ppm(bad, price, sprice));
    EXPECT_EQ(price, 7);
    EXPECT_EQ(sprice, 8);
    EXPECT_EQ(pdm(bad), "");
  }
  // EARTH is never sold: its prices stay as they were.
  int price = 7, sprice = 8;
  EXPECT_FALSE(ppm(0, price, sprice));
  EXPECT_EQ(price, 7);
  for (int bad : {-1, 3}) {
    gs().mapcol = Rgb{1, 2, 3};
    BallFixture f;
    f.friction = 9;
    BallLook look;
    look.image_frame = 5;
    EXPECT_FALSE(mtf(bad, f));
    EXPECT_FALSE(btf(bad, look, f));
    EXPECT_EQ(gs().mapcol, (Rgb{1, 2, 3}));
    EXPECT_DOUBLE_EQ(f.friction, 9);
    EXPECT_EQ(look.image_frame, 5);
  }
}

TEST_F(CatalogueTest, PricesTaglinesPitchesAndBalls) {
  int price = 0, sprice = 0;
  ASSERT_TRUE(ppm(11, price, sprice));
  EXPECT_EQ(price, -1);
  EXPECT_EQ(sprice, 200);
  ASSERT_TRUE(ppm(9, price, sprice));
  EXPECT_EQ(price, 30000);
  EXPECT_EQ(sprice, 625);

  EXPECT_EQ(pdm(0), "Proof That U're Alive.");
  EXPECT_EQ(pdm(13), "");
  EXPECT_FALSE(pdm(4).empty());
  gs().language = "ko";
  EXPECT_EQ(pdm(6), "$￦AGGGGG");
  EXPECT_EQ(pdm(10), "개썅마이웨이");
  EXPECT_FALSE(pdm(4).empty());
  EXPECT_NE(pdm(4), kPlanets[4].tagline->en);

  // One fixture goes through mtf and then btf, so the last friction checked is the 0.45 that
  // mtf(1) set before btf filled density and restitution.
  BallFixture f;
  ASSERT_TRUE(mtf(2, f));
  EXPECT_EQ(gs().mapcol, kBlack);
  EXPECT_DOUBLE_EQ(f.linear_damping, 0.0001);
  ASSERT_TRUE(mtf(1, f));
  EXPECT_EQ(gs().mapcol, kWhite);
  EXPECT_DOUBLE_EQ(f.friction, 0.45);
  BallLook look;
  ASSERT_TRUE(btf(2, look, f));
  EXPECT_EQ(look.image_frame, 2);
  EXPECT_DOUBLE_EQ(f.density, 0.06);
  EXPECT_DOUBLE_EQ(f.restitution, 0.0001);
  EXPECT_DOUBLE_EQ(f.friction, 0.45);  // btf leaves the pitch's friction alone
}

TEST_F(CatalogueTest, TableInvariants) {
  std::set<std::string_view> names;
  for (const PlanetRow& p : kPlanets) {
    names.insert(p.name.en);
    for (double s : {p.spp, p.mxspp, p.gvp, p.fnsp, p.shtp}) {
      EXPECT_GE(s, 0) << p.name.en;
      EXPECT_LE(s, 20) << p.name.en;
    }
    EXPECT_GT(p.weight, 0);
    EXPECT_FALSE(p.name.ko.empty());
  }
  EXPECT_EQ(names.size(), kPlanets.size());
}

TEST_F(CatalogueTest, StatFormulasOfEarth) {
  const PlanetRow& e = kPlanets[0];
  EXPECT_NEAR(rpc(e.spp), 2.1213, 1e-4);
  EXPECT_DOUBLE_EQ(rpc(e.mxspp), 3);
  EXPECT_DOUBLE_EQ(gpc(e.gvp), 49);
  EXPECT_DOUBLE_EQ(fpc(e.fnsp), 31);
  EXPECT_DOUBLE_EQ(spc(e.shtp), 6);
  // The spread formula changes at 11: 11 gives 9, 10.9995 still the first branch.
  EXPECT_DOUBLE_EQ(fpc(11), 9);
  // These points fit 20 - s: 11 gives 9, 10 gives 10 and 12.5 gives 7.5. Earth's 31 would need s =
  // -11, below the table's minimum of 0, so it comes from the other branch.
  EXPECT_DOUBLE_EQ(fpc(10), 10);
  EXPECT_DOUBLE_EQ(fpc(12.5), 7.5);
}

TEST_F(CatalogueTest, GaugeFillsToExactlyOneHundredIn46Steps) {
  double g = 0;
  int steps = 0;
  // Six steps reach 60 and the other 40 steps cover the last 40. The loop ends only if charge_step
  // keeps rising until it reaches 100.
  while (g < 100) {
    g = charge_step(g);
    ++steps;
    if (steps == 6) {
      EXPECT_DOUBLE_EQ(g, 60);
    }
  }
  EXPECT_EQ(steps, 46);
  EXPECT_DOUBLE_EQ(g, 100);
  EXPECT_DOUBLE_EQ(charge_step(g), 100);
}

TEST_F(CatalogueTest, EscapeGaugeIsZeroOrOneForTheCatalogue) {
  for (const PlanetRow& p : kPlanets)
    for (double v : {0.0, 3.0, 6.0})
      for (double d : {0.0, 20.0, 60.0}) {
        const double g = sgagemin(v, d, p.shtp, p.gvp);
        EXPECT_TRUE(g == 0 || g == 1) << p.name.en << " " << v << " " << d << " " << g;
      }
}

TEST_F(CatalogueTest, GeometryHelpers) {
  // The third argument is the full side of a square centred on the first two, so it reaches 24
  // each way. 154 is 54 off, 30 beyond the edge; (127, 128) is 3 and 4 beyond, so 5 from the
  // corner.
  EXPECT_DOUBLE_EQ(square_distance(100, 100, 48, 110, 90), 0);
  EXPECT_DOUBLE_EQ(square_distance(100, 100, 48, 154, 100), 30);
  EXPECT_DOUBLE_EQ(square_distance(100, 100, 48, 127, 128), 5);
  EXPECT_DOUBLE_EQ(point_direction(0, 0, 10, 0), 0);
  // y grows downwards, so a target with a smaller y lies at 90 degrees and lengthdir_y(2, 90) is
  // negative.
  EXPECT_DOUBLE_EQ(point_direction(0, 0, 0, -10), 90);
  EXPECT_DOUBLE_EQ(point_direction(0, 0, -10, 0), 180);
  EXPECT_DOUBLE_EQ(point_direction(0, 0, 0, 10), 270);
  EXPECT_NEAR(lengthdir_y(2, 90), -2, 1e-12);
  EXPECT_EQ(commadraw(std::string_view("1234567")), "1,234,567");
  EXPECT_EQ(commadraw(std::string_view("123")), "123");
}

}  // namespace
}  // namespace ok
