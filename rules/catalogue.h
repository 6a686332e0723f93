// The planet catalogue: the fixed table of the 15 planet kinds (names,
// colours, stats, weights, prices, taglines), the three pitch kinds and the
// three ball kinds, and the lookups that copy them into the caller's fields
// (ptf, pdm, ppm, mtf, btf) or turn a weight into its display text (wc).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "platform/types.h"
#include "state/constants.h"

namespace ok {

/// One planet kind as the game ships it.
struct PlanetRow {
  Text name;
  Rgb colour;
  double spp, mxspp, gvp, fnsp, shtp;
  int weight;
  /// False for EARTH: never offered, the price lookup leaves the fields alone.
  bool sold;
  int price;                    ///< Meteor; -1 when only sold for Super Money
  int sprice;                   ///< Super Money
  std::optional<Text> tagline;  ///< none for a planet that has no saying
};

// clang-format off
inline constexpr std::array<PlanetRow, 15> kPlanets{{
  {{"EARTH",    "지구"},     {11, 115, 58},   1.5, 3,   3,   3,   3,   2006, false, 0,     0,   Text{"Proof That U're Alive.",    "당신이 살아있다는 증거!"}},
  {{"MOON",     "달"},       {115, 115, 115}, 1,   5,   1,   4,   3,   1070, true,  150,   4,   Text{"M00000N-walkin'",           "무ㅜㅜㅜㄴ워킹"}},
  {{"MERCURY",  "수성"},     {128, 116, 102}, 2,   5,   2,   5,   4,   1300, true,  500,   11,  Text{"Yeah, I exist.",            "ㅇ..얘들아? 나도 있는데.."}},
  {{"VENUS",    "금성"},     {229, 229, 129}, 2,   3,   3.5, 6,   6.5, 2005, true,  1000,  22,  Text{"S..l..o..w..f..o..o..d..",  "슬..로..우..푸..드.."}},
  {{"MARS",     "화성"},     {191, 40, 40},   2,   4,   3,   8,   5,   1600, true,  1200,  26,  Text{"Not rust. Just blushing.",  "녹슨 거 아니야. 부끄러운 거야."}},
  {{"JUPITER",  "목성"},     {191, 148, 105}, 4,   4,   7,   5,   8,   3002, true,  3000,  63,  Text{"Big bro is watching u.",    "난 대태양형님의 오른팔."}},
  {{"SATURN",   "토성"},     {115, 93, 76},   3,   5,   4.5, 10,  6,   2500, true,  4500,  95,  Text{"$￦AGGGGG",                 "$￦AGGGGG"}},
  {{"URANUS",   "천왕성"},   {51, 228, 255},  4.5, 6,   5,   11,  6.5, 2080, true,  10000, 210, Text{"Don't wake me up.",         "나 좀 깨우지마."}},
  {{"NEPTUNE",  "해왕성"},   {11, 117, 217},  6,   6.5, 6,   9,   9,   2100, true,  18000, 377, Text{"Just CHILLing-",            "캬 사이다-"}},
  {{"SUN",      "해"},       {255, 215, 49},  5,   5,   10,  10,  10,  4002, true,  30000, 625, Text{"Hoho, kids....",            "ㅎㅎ 내 애기들...."}},
  {{"PLUTO",    "명왕성"},   {138, 89, 56},   7,   7,   7,   7,   7,   1010, true,  15000, 330, Text{"I.D.G.A.F.",                "개썅마이웨이"}},
  {{"SCRATCH",  "스크래치"}, {109, 11, 179},  8,   8,   8,   3.5, 4.5, 3041, true,  -1,    200, Text{"Hey, be careful.",          "야, 조심해."}},
  {{"GANYMEDE", "가니메데"}, {89, 52, 24},    2,   2,   8.5, 7,   9.5, 1150, true,  -1,    165, Text{"it'ssotight.",              "으악나너무빡빡해"}},
  {{"TITAN",    "타이탄"},   {201, 183, 14},  3,   5.5, 3,   4.5, 3.5, 1135, true,  -1,    15,  std::nullopt},
  {{"EUROPA",   "유로파"},   {255, 250, 239}, 4,   7,   4,   7,   4,   1050, true,  -1,    50,  Text{"Soccer is my bread.",       "내 리그에 관심좀"}},}};
// clang-format on
static_assert(kPlanets.size() == kPlanetKinds, "one catalogue row per planet kind");

/// Planet kinds with their own look in the match.
inline constexpr int kSaturn = 6;
inline constexpr int kSun = 9;

/// A pitch kind: the UI colour of the match and the ball's damping and friction on it.
struct PitchRow {
  Rgb mapcol;
  double linear_damping, angular_damping, friction;
};
inline constexpr std::array<PitchRow, 3> kPitches{{
    {kWhite, 0.15, 0.15, 0.5},
    {kWhite, 0.1, 0.1, 0.45},
    {kBlack, 0.0001, 0.0001, 0.0001},
}};

/// A ball kind: rim colour, image frame of spr_ball, density and restitution.
struct BallRow {
  Rgb ballcol;
  int frame;
  double density, restitution;
};
inline constexpr std::array<BallRow, 3> kBalls{{
    {{255, 160, 64}, 0, 0.05, 0.55},
    {{184, 43, 0}, 1, 0.05, 0.55},
    {{255, 160, 64}, 2, 0.06, 0.0001},
}};

/// The planet record that ptf fills on its caller.
struct PlanetRecord {
  std::string title;
  Rgb titlecol;
  double spp = 0, mxspp = 0, gvp = 0, fnsp = 0, shtp = 0;
  int weight = 0;
};

/// Material of the ball's fixture, as mtf and btf set it.
struct BallFixture {
  double density = 0.05;
  double restitution = 0.55;
  double friction = 0.5;
  double linear_damping = 0.15;
  double angular_damping = 0.15;
};

/// The ball's look, as btf sets it.
struct BallLook {
  Rgb ballcol{255, 160, 64};
  int image_frame = 0;
};

bool valid_kind(int kind);
/// The planet's name in the profile language.
std::string_view planet_name(int kind);

/// Fills name (profile language), colour, the five base stats and weight.
/// A kind outside 0..14 leaves the record unchanged and returns false.
/// (A planet body in the match also gets its training bonus and a new
/// fixture: see the overload in match/par_player.h.)
bool ptf(int kind, PlanetRecord& rec);
/// The planet's tagline in the profile language; "" outside 0..14.
std::string pdm(int kind);
/// Sets the Meteor and Super Money prices; EARTH and kinds outside 0..14
/// leave both unchanged (false).
bool ppm(int kind, int& price, int& sprice);
/// Sets gs().mapcol and the fixture's damping and friction for a pitch kind;
/// a kind outside 0..2 changes nothing (false).
bool mtf(int pitch, BallFixture& fix);
/// Sets the ball's colour, image frame and the fixture's density and
/// restitution; a kind outside 0..2 changes nothing (false).
bool btf(int ball, BallLook& look, BallFixture& fix);
/// A planet's weight as display text: "50Zg", "6,000Yg", "123 × 10^12Yg".
std::string wc(int weight);

}  // namespace ok
