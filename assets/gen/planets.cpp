// The fifteen planet faces (spr_player, catalogue order) and the Saturn ring /
// Sun corona decorations (spr_player_deco).
#include <cmath>
#include <memory>
#include <thread>

#include "noise.h"
#include "sphere.h"
#include "sprites.h"

namespace ok::gen {
namespace {

constexpr int kSize = 192;
// Half a pixel less than half the frame, which leaves room for a soft edge.
constexpr float kRadius = 95.5f;

float lat_of(V3 q) {
  return q.y;
}  // -1 north .. 1 south (y points down)
// Zero along +z and growing toward +x; the value jumps between -pi and pi at the back, along -z.
float lon_of(V3 q) {
  return std::atan2(q.x, q.z);
}

// Large warped landmasses with ragged coasts.
float continents(V3 q) {
  // Built on the first call and then shared by later ones. The language guards this
  // initialisation, which matters because make_planets() runs the planets on several threads.
  static const Noise w(104), n(105);
  // Shifts the sample point by noise before the real lookup, which bends the coasts. Each axis
  // reads the coordinates in a different order, so one field yields three different offsets.
  V3 p{q.x + 0.45f * w.fbm(q.x * 1.2f, q.y * 1.2f, q.z * 1.2f, 3),
       q.y + 0.45f * w.fbm(q.y * 1.2f + 7, q.z * 1.2f, q.x * 1.2f, 3),
       q.z + 0.45f * w.fbm(q.z * 1.2f + 3, q.x * 1.2f, q.y * 1.2f, 3)};
  return n.fbm(p.x * 1.15f, p.y * 1.15f, p.z * 1.15f, 7) + 0.04f;
}

SphereDef earth() {
  // Being static, these outlive the call, and the lambdas below use them without capturing
  // anything. As plain locals they would be gone by the time the sphere is rendered.
  static const Noise n(101), m(102), c(103);
  SphereDef d;
  d.orient = mul(rot_y(150), rot_x(-12));
  d.surface = [](V3 q, Surf& s) {
    float cont = continents(q);
    float land = smooth(0.02f, 0.06f, cont);
    float lat = std::fabs(q.y);
    Col deep = rgb8(8, 38, 105), shallow = rgb8(28, 104, 168);
    // The water brightens as the continent value nears the coast at about 0.04, which gives pale
    // shelves around the land.
    Col ocean = mix(deep, shallow, smooth(-0.25f, 0.04f, cont));
    float moist = m.fbm(q.x * 2.5f + 3, q.y * 2.5f, q.z * 2.5f, 5);
    Col green = rgb8(46, 116, 44), forest = rgb8(28, 82, 36), desert = rgb8(196, 166, 104);
    Col ground = mix(green, forest, smooth(-0.1f, 0.4f, moist));
    // With the edges swapped, smooth() falls instead of rising: the latitude factor is 1 up to
    // 0.2, 0.5 at 0.475 and 0 from 0.75, so deserts stay near the equator.
    float dry = smooth(0.05f, 0.45f, -moist) * smooth(0.75f, 0.2f, lat);
    ground = mix(ground, desert, dry);
    float hills = n.ridge(q.x * 4, q.y * 4, q.z * 4, 4);
    ground = mix(ground, rgb8(120, 100, 78), smooth(0.55f, 0.85f, hills) * 0.6f);
    // Noise is added to the latitude rather than to the result, so the edge of the ice becomes
    // ragged while the cap stays solid.
    float ice = smooth(0.80f, 0.86f, lat + 0.05f * m.at(q.x * 6, q.y * 6, q.z * 6));
    ground = mix(ground, rgb8(238, 242, 246), std::max(ice, smooth(0.68f, 0.78f, lat) * 0.5f));
    s.albedo = mix(ocean, ground, land);
    s.albedo = mix(s.albedo, rgb8(235, 240, 245), ice);
    // Both factors remove the gloss, so that open water shines and land and ice do not.
    s.spec = (1 - land) * (1 - ice) * 0.55f;
    V3 w{q.x + 0.35f * c.at(q.x * 2, q.y * 2, q.z * 2), q.y * 1.6f,
         q.z + 0.35f * c.at(q.z * 2 + 5, q.y * 2, q.x * 2)};
    float cl = c.fbm(w.x * 3.2f, w.y * 3.2f, w.z * 3.2f, 6);
    s.cloud = smooth(0.2f, 0.65f, cl) * 0.85f;
  };
  d.height = [](V3 q) {
    float cont = continents(q);
    // The cut at 0.05 lies within the coast blend of surface(), so the sea stays flat. The ridge
    // sample is the one used for the hill colour, which keeps relief and colour in step.
    return std::max(0.f, cont - 0.05f) * 0.12f * n.ridge(q.x * 4, q.y * 4, q.z * 4, 4);
  };
  d.bump = 1.5f;
  d.atmo = rgb8(110, 175, 255);
  d.atmo_strength = 0.85f;
  d.ambient = 0.08f;
  return d;
}

// Common recipe for grey, airless bodies. The crater list and the noise depend on the arguments,
// so they cannot be function statics as in the other planets; the lambdas hold shared pointers
// instead and keep them alive after the return.
SphereDef cratered(uint64_t seed, int count, float rmin, float rmax, Col light, Col dark,
                   float maria, float bump) {
  SphereDef d;
  auto craters = std::make_shared<std::vector<Crater>>(crater_field(seed, count, rmin, rmax));
  auto nz = std::make_shared<Noise>(seed + 7);
  d.orient = rot_y(float(seed % 90));
  d.surface = [=](V3 q, Surf& s) {
    float m = nz->fbm(q.x * 1.4f, q.y * 1.4f, q.z * 1.4f, 5);
    // A larger maria means more dark ground. With 0.05 it begins where the noise drops below 0.05
    // and is full at -0.2; with 0.3 it begins at 0.3 and is full at 0.05.
    float mare = smooth(-maria, -maria + 0.25f, -m);
    float grain = nz->fbm(q.x * 9, q.y * 9, q.z * 9, 3) * 0.06f;
    Col base = mix(light, dark, mare);
    // This is the height that also drives the relief, so the tint lines up with the bumps. The
    // tint reaches its limit of 0.12 at a height of 0.048, which keeps deep craters from turning
    // black.
    float h = crater_height(*craters, q);
    // Crater floors a touch darker, fresh rims brighter.
    base = scale(base, 1 + grain + std::clamp(h * 2.5f, -0.12f, 0.12f));
    s.albedo = base;
  };
  d.height = [=](V3 q) {
    return crater_height(*craters, q) + 0.004f * nz->fbm(q.x * 12, q.y * 12, q.z * 12, 3);
  };
  d.bump = bump;
  d.ambient = 0.07f;
  d.wrap = 0.08f;
  return d;
}

SphereDef moon() {
  return cratered(201, 70, 0.04f, 0.32f, rgb8(176, 176, 172), rgb8(98, 100, 106), 0.05f, 1.6f);
}

SphereDef mercury() {
  SphereDef d =
      cratered(202, 140, 0.03f, 0.22f, rgb8(168, 150, 130), rgb8(120, 106, 94), 0.3f, 2.0f);
  return d;
}

SphereDef venus() {
  static const Noise n(301), w(302);
  SphereDef d;
  d.orient = rot_z(8);
  d.surface = [](V3 q, Surf& s) {
    // Only x and z are warped, while y is sampled at a higher rate. That squeezes features from
    // north to south and draws them out into streaks along the latitude.
    V3 p{q.x + 0.6f * w.fbm(q.x * 1.5f, q.y * 3, q.z * 1.5f, 4), q.y * 2.2f,
         q.z + 0.6f * w.fbm(q.z * 1.5f + 4, q.y * 3, q.x * 1.5f, 4)};
    float v = n.fbm(p.x * 2.2f, p.y * 2.2f, p.z * 2.2f, 6);
    float band = std::sin(q.y * 7 + v * 3);
    Col a = rgb8(246, 234, 176), b = rgb8(222, 190, 112), c = rgb8(196, 150, 80);
    Col col = mix(a, b, smooth(-0.6f, 0.6f, band));
    col = mix(col, c, smooth(0.2f, 0.8f, v) * 0.6f);
    s.albedo = col;
  };
  d.atmo = rgb8(255, 244, 200);
  d.atmo_strength = 0.7f;
  d.ambient = 0.1f;
  d.wrap = 0.3f;
  return d;
}

SphereDef mars() {
  static const Noise n(401), m(402);
  // Shared by surface and height, so that the crater tint and the crater relief come from the same
  // list.
  static const std::vector<Crater> craters = crater_field(403, 40, 0.03f, 0.16f);
  SphereDef d;
  d.orient = mul(rot_y(40), rot_x(-12));
  d.surface = [](V3 q, Surf& s) {
    float r = n.fbm(q.x * 1.8f, q.y * 1.8f, q.z * 1.8f, 6);
    Col rust = rgb8(196, 92, 52), dark = rgb8(112, 50, 34), light = rgb8(222, 140, 86);
    Col col = mix(rust, dark, smooth(0.0f, 0.35f, -r));
    col = mix(col, light, smooth(0.15f, 0.5f, r) * 0.7f);
    // A narrow bell curve around y = 0.12, wobbled by noise, makes the trench. The second factor
    // limits it to one side of the globe; otherwise it would circle the whole planet.
    float canyon =
        std::exp(-std::pow((q.y - 0.12f - 0.08f * m.at(q.x * 3, 0, q.z * 3)) / 0.025f, 2.f)) *
        smooth(0.2f, 0.6f, q.z + 0.3f * q.x);
    col = mix(col, rgb8(90, 38, 28), canyon * 0.8f);
    // y points down, so -q.y selects the north. The northern cap starts at 0.84 with a ragged
    // edge, the southern one at 0.9, which makes it smaller.
    float cap = smooth(0.84f, 0.9f, -q.y + 0.04f * m.at(q.x * 8, q.y * 8, q.z * 8));
    float cap2 = smooth(0.9f, 0.95f, q.y);
    col = mix(col, rgb8(245, 236, 230), std::max(cap, cap2));
    s.albedo = scale(col, 1 + std::clamp(crater_height(craters, q) * 2.f, -0.1f, 0.1f));
  };
  d.height = [](V3 q) {
    return crater_height(craters, q) * 0.8f + 0.01f * n.fbm(q.x * 6, q.y * 6, q.z * 6, 4);
  };
  d.bump = 1.4f;
  d.atmo = rgb8(255, 170, 140);
  d.atmo_strength = 0.35f;
  return d;
}

// Banded giants: a palette sampled by a turbulent latitude.
SphereDef banded(uint64_t seed, M3 orient, std::vector<Col> pal, float bands, float turb, Col atmo,
                 float atmo_s) {
  // Shared between copies of the surface lambda, which captures the palette and the settings by
  // value.
  auto n = std::make_shared<Noise>(seed);
  SphereDef d;
  d.orient = orient;
  d.surface = [=](V3 q, Surf& s) {
    float t = n->fbm(q.x * 5, q.y * 9, q.z * 5, 5);
    float w = n->fbm(q.x * 1.5f + 9, q.y * 4, q.z * 1.5f, 3);
    // Bending the latitude before the palette lookup makes the band edges swirl; turb sets how far
    // they stray.
    float lat = q.y + turb * t + turb * 0.5f * w;
    // The sine sweeps back and forth through the palette. With five colours and a sine of 0.5, f
    // is 0.75 x 4 = 3, which is the fourth colour unmixed.
    float f = (std::sin(lat * bands) * 0.5f + 0.5f) * (pal.size() - 1);
    // At a sine of 1, f equals the last index. Capping i one lower keeps pal[i + 1] in range and
    // the blend of 1 still gives the last colour. The palette therefore needs at least two
    // entries.
    int i = std::min(int(f), int(pal.size()) - 2);
    Col col = mix(pal[i], pal[i + 1], f - i);
    // The high rate in y alone gives thin streaks that run along the bands.
    float fine = n->at(q.x * 3, q.y * 40, q.z * 3) * 0.06f;
    s.albedo = scale(col, 1 + fine);
  };
  d.limb_dark = 0.35f;
  d.atmo = atmo;
  d.atmo_strength = atmo_s;
  d.ambient = 0.08f;
  d.wrap = 0.2f;
  return d;
}

SphereDef jupiter() {
  SphereDef d = banded(501, rot_z(-6),
                       {rgb8(242, 228, 204), rgb8(214, 178, 134), rgb8(160, 106, 72),
                        rgb8(226, 196, 156), rgb8(186, 134, 92)},
                       11, 0.05f, rgb8(240, 220, 190), 0.2f);
  // Keeps the banded surface before d.surface is replaced, and the new lambda holds it by value.
  // Calling d.surface from inside would not reach the old function.
  auto base = d.surface;
  d.surface = [base](V3 q, Surf& s) {
    base(q, s);
    // The great storm, an oval in longitude/latitude.
    float lon = lon_of(q) - 0.45f, lat = lat_of(q) - 0.36f;
    // Distance scaled by the half-axes, so e is 1 on the rim of an oval 0.26 wide in longitude and
    // 0.12 high in y.
    float e = std::sqrt(lon * lon / (0.26f * 0.26f) + lat * lat / (0.12f * 0.12f));
    float spot = smooth(1.0f, 0.75f, e);
    float ring = std::exp(-std::pow((e - 1.05f) / 0.12f, 2.f));
    s.albedo = mix(s.albedo, rgb8(245, 232, 210), ring * 0.6f);
    Col red = mix(rgb8(196, 88, 56), rgb8(226, 130, 84), smooth(0.0f, 0.7f, e));
    // The spot goes on after the pale ring, so the ring shows only around it, strongest at e =
    // 1.05.
    s.albedo = mix(s.albedo, red, spot);
  };
  return d;
}

SphereDef saturn() {
  // The tilt goes with saturn_ring(): that uses 14 degrees as well, and its squash of 0.37 is
  // close to the sine of 22 degrees. Change them together or the bands and the ring will no longer
  // agree.
  return banded(601, mul(rot_z(14), rot_x(-22)),
                {rgb8(238, 218, 168), rgb8(214, 186, 126), rgb8(196, 164, 110), rgb8(228, 206, 152),
                 rgb8(182, 160, 120)},
                13, 0.025f, rgb8(250, 230, 180), 0.2f);
}

SphereDef uranus() {
  // An almost featureless ice giant lying on its side: soft bands that run
  // top to bottom and a bright pole facing us.
  static const Noise n(701);
  SphereDef d;
  d.orient = rot_z(82);
  d.surface = [](V3 q, Surf& s) {
    // The small wobble keeps the bands from being ruler-straight while leaving them easy to
    // follow.
    float lat = q.y + 0.03f * n.fbm(q.x * 2, q.y * 3, q.z * 2, 3);
    float band = 0.5f + 0.5f * std::sin(lat * 9);
    Col col = mix(rgb8(150, 220, 230), rgb8(176, 236, 242), band * 0.6f);
    col = mix(col, rgb8(214, 250, 252), smooth(0.55f, 0.95f, -q.y) * 0.7f);
    s.albedo = col;
  };
  d.limb_dark = 0.25f;
  d.atmo = rgb8(200, 250, 255);
  d.atmo_strength = 0.7f;
  d.ambient = 0.08f;
  d.wrap = 0.25f;
  return d;
}

SphereDef neptune() {
  static const Noise n(801);
  SphereDef d =
      banded(802, rot_z(-10),
             {rgb8(36, 82, 196), rgb8(52, 116, 226), rgb8(28, 66, 170), rgb8(70, 136, 236)}, 8,
             0.04f, rgb8(130, 180, 255), 0.7f);
  auto base = d.surface;
  d.surface = [base](V3 q, Surf& s) {
    base(q, s);
    float lon = lon_of(q) + 0.35f, lat = lat_of(q) - 0.3f;
    float e = std::sqrt(lon * lon / (0.2f * 0.2f) + lat * lat / (0.1f * 0.1f));
    s.albedo = mix(s.albedo, rgb8(18, 36, 110), smooth(1.0f, 0.6f, e));
    float streak = n.ridge(q.x * 2, q.y * 14, q.z * 2, 3);
    float patchy = smooth(0.1f, 0.5f, n.fbm(q.x * 3 + 2, q.y * 3, q.z * 3, 3));
    // A thin bright cloud beside the dark spot. lat is measured from the centre of the spot and y
    // points down, so 0.15 lies just south of its rim at 0.1.
    float comp = std::exp(-std::pow((lat - 0.15f) / 0.03f, 2.f)) *
                 smooth(0.5f, 0.1f, std::fabs(lon - 0.05f));
    // Taking the larger value rather than the sum keeps the cover at 0.9 or less where streaks and
    // cloud meet.
    s.cloud = std::max(smooth(0.8f, 0.95f, streak) * patchy * 0.85f, comp * 0.9f);
  };
  return d;
}

SphereDef sun() {
  static const Noise n(901), g(902);
  SphereDef d;
  d.emissive = true;
  d.surface = [](V3 q, Surf& s) {
    // Folding the noise at zero turns its zero lines into bright crests, which form a fine net
    // over the disc.
    float gran = 1 - std::fabs(g.fbm(q.x * 16, q.y * 16, q.z * 16, 3));
    float big = n.fbm(q.x * 3, q.y * 3, q.z * 3, 4);
    Col hot = rgb8(255, 244, 170), mid = rgb8(255, 200, 60), cool = rgb8(240, 130, 24);
    // The weights 0.7 and 0.3 add up to 1, so the blend cannot overshoot the hot colour.
    Col col = mix(mid, hot, smooth(0.55f, 0.95f, gran) * 0.7f + smooth(0.1f, 0.6f, big) * 0.3f);
    col = mix(col, cool, smooth(0.1f, 0.6f, -big) * 0.5f);
    // A pair of sunspots with penumbra.
    auto spot = [&](V3 c, float r) {
      // For unit vectors the squared straight-line distance is 2 - 2 dot. Rounding can push that
      // slightly below zero, hence the max before the root.
      float dd = std::sqrt(std::max(0.f, 2 * (1 - dot(q, norm(c)))));
      // Returns the dark core and its wider border. For r = 0.05 the core is full up to 0.0275 and
      // ends at 0.05, and the border fades out at 0.09.
      return std::pair{smooth(r, r * 0.55f, dd), smooth(r * 1.8f, r, dd)};
    };
    for (auto [c, r] :
         {std::pair{V3{0.35f, -0.25f, 0.9f}, 0.05f}, std::pair{V3{0.42f, -0.2f, 0.88f}, 0.03f},
          std::pair{V3{-0.4f, 0.32f, 0.86f}, 0.04f}}) {
      auto [umbra, pen] = spot(c, r);
      // The border is laid down first, since it also covers the core area and would otherwise tint
      // the dark centre.
      col = mix(col, rgb8(200, 90, 20), pen * 0.7f);
      col = mix(col, rgb8(110, 36, 8), umbra);
    }
    s.albedo = col;
  };
  // Limb darkening is applied in image space by sun_face().
  return d;
}

SphereDef pluto() {
  static const Noise n(1001);
  static const std::vector<Crater> craters = crater_field(1002, 30, 0.03f, 0.14f);
  SphereDef d;
  d.orient = rot_y(0);
  d.surface = [](V3 q, Surf& s) {
    float r = n.fbm(q.x * 2, q.y * 2, q.z * 2, 6);
    Col beige = rgb8(206, 176, 146), dark = rgb8(118, 64, 42), mid = rgb8(170, 120, 88);
    Col col = mix(beige, mid, smooth(-0.1f, 0.3f, r));
    // The second factor is 0 above y = -0.3 and full from 0.1, which keeps the dark terrain away
    // from the north.
    col = mix(col, dark, smooth(0.25f, 0.55f, r) * smooth(-0.1f, 0.3f, q.y + 0.2f));
    // The bright heart-shaped plain.
    float hx = (q.x - 0.28f) / 0.36f, hy = -(q.y - 0.12f) / 0.36f + 0.15f;
    // Implicit heart curve, negative inside: its origin gives -1. hy is negated because y points
    // down, so that the lobes are at the top.
    float heart = std::pow(hx * hx + hy * hy - 1, 3.f) - hx * hx * hy * hy * hy;
    // The swapped edges turn negative values into 1, and the noise roughens the outline. The curve
    // looks at x and y alone, so the z factor is needed to remove the copy on the far side.
    float in = smooth(0.02f, -0.06f, heart + 0.04f * n.at(q.x * 10, q.y * 10, q.z * 10)) *
               smooth(0.0f, 0.3f, q.z);
    col = mix(col, rgb8(242, 230, 214), in);
    s.albedo = scale(col, 1 + std::clamp(crater_height(craters, q) * 2.f, -0.1f, 0.1f));
  };
  d.height = [](V3 q) { return crater_height(craters, q) * 0.7f; };
  d.bump = 1.2f;
  d.atmo = rgb8(190, 210, 255);
  d.atmo_strength = 0.25f;
  return d;
}

SphereDef scratch() {
  static const Noise n(1101);
  SphereDef d;
  d.orient = rot_z(-20);
  d.surface = [](V3 q, Surf& s) {
    float r = n.fbm(q.x * 2.5f, q.y * 2.5f, q.z * 2.5f, 6);
    Col a = rgb8(120, 40, 178), b = rgb8(62, 14, 104), c = rgb8(160, 90, 210);
    Col col = mix(a, b, smooth(-0.1f, 0.4f, r));
    col = mix(col, c, smooth(0.3f, 0.7f, -r) * 0.6f);
    s.albedo = col;
    // Three claw marks: narrow glowing grooves across the face.
    float glow = 0;
    for (int k = 0; k < 3; ++k) {
      // Centres the three marks at -0.22, 0 and 0.22 across the diagonal.
      float off = -0.22f + 0.22f * k;
      float along = q.x * 0.7f - q.y * 0.7f;
      // The squared term bows the marks slightly, and k in the length mask below shifts their
      // ends, so they do not look stamped.
      float across = q.x * 0.7f + q.y * 0.7f - off + 0.05f * along * along;
      float len = smooth(0.62f, 0.45f, std::fabs(along + 0.05f * k));
      float line = std::exp(-std::pow(across / 0.035f, 2.f)) * len;
      glow = std::max(glow, line);
    }
    float cracks = smooth(0.9f, 0.97f, n.ridge(q.x * 3 + 5, q.y * 3, q.z * 3, 3)) * 0.5f;
    glow = std::max(glow, cracks);
    // The ground is darkened by the same mask that drives the emission, so the grooves get their
    // colour from the glow and not from the lit surface.
    s.albedo = mix(s.albedo, rgb8(40, 0, 60), glow * 0.6f);
    s.emit = scale(rgb8(255, 110, 240), glow * 0.9f);
  };
  d.height = [](V3 q) { return 0.02f * n.fbm(q.x * 5, q.y * 5, q.z * 5, 4); };
  d.bump = 1.5f;
  d.atmo = rgb8(230, 120, 255);
  d.atmo_strength = 0.4f;
  return d;
}

SphereDef ganymede() {
  static const Noise n(1201);
  static const std::vector<Crater> craters = crater_field(1202, 50, 0.025f, 0.12f);
  SphereDef d;
  d.orient = rot_y(30);
  d.surface = [](V3 q, Surf& s) {
    float r = n.fbm(q.x * 1.7f, q.y * 1.7f, q.z * 1.7f, 6);
    Col dark = rgb8(98, 72, 50), light = rgb8(176, 156, 130);
    float lt = smooth(-0.05f, 0.15f, r);
    float grooves =
        0.5f + 0.5f * std::sin((q.x * 30 + q.y * 18) + 6 * n.at(q.x * 3, q.y * 3, q.z * 3));
    Col col = mix(dark, light, lt);
    // Multiplying by lt confines the grooves to the light terrain; the dark ground stays plain.
    col = scale(col, 1 - lt * grooves * 0.12f);
    float h = crater_height(craters, q);
    // Only raised ground whitens, since negative heights clamp to 0; the colour is full from a
    // height of 0.125.
    col = mix(col, rgb8(230, 224, 214), clamp01(h * 8));
    s.albedo = col;
  };
  d.height = [](V3 q) { return crater_height(craters, q) * 0.6f; };
  d.bump = 1.2f;
  return d;
}

SphereDef titan() {
  static const Noise n(1301);
  SphereDef d;
  d.orient = rot_z(10);
  d.surface = [](V3 q, Surf& s) {
    float v = n.fbm(q.x * 2, q.y * 4, q.z * 2, 4);
    Col a = rgb8(226, 168, 62), b = rgb8(200, 140, 48), c = rgb8(238, 190, 92);
    // The sine of the latitude is added to the noise before the blend, which leaves broad, blurred
    // bands.
    Col col = mix(a, b, smooth(-0.3f, 0.3f, v + std::sin(q.y * 5) * 0.3f));
    col = mix(col, c, smooth(0.75f, 0.95f, -q.y) * 0.6f);
    s.albedo = col;
  };
  d.atmo = rgb8(255, 200, 110);
  d.atmo_strength = 1.0f;
  d.ambient = 0.16f;
  d.wrap = 0.45f;
  return d;
}

// Europa's lineae: zero lines of two smooth noise fields are long continuous
// curves, like the cracks in its ice.
float lineae(const Noise& l, V3 q) {
  float a = std::fabs(l.at(q.x * 1.7f, q.y * 1.7f, q.z * 1.7f) +
                      0.15f * l.at(q.x * 6 + 9, q.y * 6, q.z * 6));
  // The large offsets move to a distant part of the same field, so the second net does not follow
  // the first.
  float b = std::fabs(l.at(q.x * 2.6f + 31, q.y * 2.6f, q.z * 2.6f + 7) +
                      0.15f * l.at(q.x * 7, q.y * 7 + 3, q.z * 7));
  // Lines are full within 0.006 of zero and gone at 0.026. The larger value wins, so crossings do
  // not become darker than the stronger line.
  return std::max(smooth(0.026f, 0.006f, a), smooth(0.022f, 0.005f, b) * 0.7f);
}

SphereDef europa() {
  static const Noise n(1401), l(1402);
  SphereDef d;
  d.orient = rot_y(-15);
  d.surface = [](V3 q, Surf& s) {
    float m = n.fbm(q.x * 2, q.y * 2, q.z * 2, 5);
    Col ice = rgb8(244, 238, 224), tan = rgb8(206, 178, 146);
    Col col = mix(ice, tan, smooth(0.1f, 0.5f, m) * 0.7f);
    col = mix(col, rgb8(160, 100, 70), lineae(l, q) * 0.7f);
    s.albedo = col;
    s.spec = 0.15f;
    s.shininess = 20;
  };
  // Uses the same function as the colour, so the relief sinks exactly along the brown lines.
  d.height = [](V3 q) { return -0.01f * lineae(l, q); };
  d.bump = 1.0f;
  d.atmo = rgb8(220, 235, 255);
  d.atmo_strength = 0.2f;
  return d;
}

// The numbers are the frame order of spr_player, so inserting a planet shifts those after it.
// Values outside 0..13 end up at the last entry.
SphereDef def_for(int kind) {
  switch (kind) {
    case 0:
      return earth();
    case 1:
      return moon();
    case 2:
      return mercury();
    case 3:
      return venus();
    case 4:
      return mars();
    case 5:
      return jupiter();
    case 6:
      return saturn();
    case 7:
      return uranus();
    case 8:
      return neptune();
    case 9:
      return sun();
    case 10:
      return pluto();
    case 11:
      return scratch();
    case 12:
      return ganymede();
    case 13:
      return titan();
    default:
      return europa();
  }
}

Image sun_face() {
  Image img = render_sphere(kSize, kRadius, sun());
  // Limb darkening and a warm edge, applied in image space.
  float c = kSize / 2.f;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      Px& p = img.at(x, y);
      if (p.a <= 0) continue;
      float r =
          std::sqrt((x + 0.5f - c) * (x + 0.5f - c) + (y + 0.5f - c) * (y + 0.5f - c)) / kRadius;
      // mu is 1 at the centre and 0 at the rim. At r = 0.8 it is 0.6, so the pixel keeps 91
      // percent of its brightness, and green loses a further 14 and blue 21 percent. The max
      // covers edge pixels that lie beyond the radius.
      float mu = std::sqrt(std::max(0.f, 1 - r * r));
      float k = 0.62f + 0.38f * std::pow(mu, 0.5f);
      float redden = (1 - mu) * 0.35f;
      p.r = p.r * k;
      p.g = p.g * k * (1 - redden);
      p.b = p.b * k * (1 - redden * 1.5f);
    }
  return img;
}

// Saturn's ring in a 384 frame, drawn over the 192 planet at the same scale:
// the part behind the globe is left out.
Image saturn_ring() {
  const int S = 384;
  const float c = S / 2.f, R = kRadius, tilt = 14 * float(M_PI) / 180, squash = 0.37f;
  Noise n(603);
  Image img(S, S);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      float acc_a = 0;
      Col acc{0, 0, 0};
      // 3x3 supersampling: the ring edges are thin.
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          float dx = x + (i + 0.5f) / 3 - c, dy = y + (j + 0.5f) / 3 - c;
          float u = dx * std::cos(tilt) + dy * std::sin(tilt);
          float v = -dx * std::sin(tilt) + dy * std::cos(tilt);
          // Undoing the tilt and then the squash turns the ellipse back into a circle, so r is the
          // ring radius in planet radii. The outer limit of 1.97 is about 188 px and fits the half
          // frame of 192.
          float r = std::sqrt(u * u + (v / squash) * (v / squash)) / R;
          if (r < 1.22f || r > 1.97f) continue;
          // Negative v is the far half of the ring. It is dropped only where it lies within the
          // globe's disc, so the front half still crosses the planet.
          bool behind = v < 0 && dx * dx + dy * dy < R * R;
          if (behind) continue;
          float a;
          Col col;
          if (r < 1.45f) {
            a = 0.35f + 0.2f * (r - 1.22f) / 0.23f, col = rgb8(150, 128, 100);
          } else if (r < 1.70f) {
            a = 0.92f, col = mix(rgb8(236, 214, 168), rgb8(214, 188, 140), (r - 1.45f) / 0.25f);
          } else if (r < 1.76f) {
            a = 0.12f, col = rgb8(120, 100, 80);
          } else {
            a = 0.78f, col = rgb8(204, 184, 146);
            if (std::fabs(r - 1.9f) < 0.008f) a = 0.2f;
          }
          // The noise is sampled by radius alone, which gives concentric ringlets instead of
          // blotches.
          a *= 0.82f + 0.18f * n.at(r * 60, 0.5f, 0.5f);
          // The globe's shadow falls on the ring behind it, away from the light.
          if (v < 0 && u > 0 && std::fabs(u) < R * 1.02f) col = scale(col, 0.45f);
          acc = add(acc, scale(col, a));
          acc_a += a;
        }
      if (acc_a <= 0) continue;
      // Skipped samples count as empty, so dividing by 9 gives soft edges. The colours were
      // already weighted by their alpha when added, so the pixel is premultiplied as it stands.
      img.at(x, y) = {acc.r / 9, acc.g / 9, acc.b / 9, acc_a / 9};
    }
  return img;
}

// The Sun's corona in a 384 frame, drawn under the 192 planet.
Image sun_corona() {
  const int S = 384;
  const float c = S / 2.f, R = kRadius;
  Noise n(905), m(906);
  Image img(S, S);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      float dx = x + 0.5f - c, dy = y + 0.5f - c;
      float r = std::sqrt(dx * dx + dy * dy) / R;
      float th = std::atan2(dy, dx);
      // Sampling by cosine and sine instead of the angle avoids a seam where atan2 jumps from pi
      // to -pi.
      float cx = std::cos(th), cy = std::sin(th);
      float rays = 0.5f + 0.5f * n.fbm(cx * 4, cy * 4, r * 0.8f, 4);
      // Cubing keeps the strongest peaks and flattens the rest, which leaves a few narrow spikes.
      float spikes = std::pow(clamp01(0.5f + 0.8f * m.at(cx * 9, cy * 9, r * 0.3f)), 3.f);
      float falloff = std::exp(-(r - 1) * 3.4f);
      float glow =
          r < 1 ? 1 : falloff * (0.55f + 0.7f * rays) + spikes * std::exp(-(r - 1) * 1.6f) * 0.6f;
      // Fades to nothing at r = 2, which is 191 px, just before the edge of the frame, so the glow
      // is not cut off in a square.
      glow *= smooth(2.0f, 1.75f, r);
      float a = clamp01(glow);
      Col col = mix(rgb8(255, 246, 190), rgb8(255, 170, 40), smooth(1.0f, 1.35f, r));
      col = mix(col, rgb8(240, 80, 16), smooth(1.3f, 1.9f, r));
      img.at(x, y) = premul(col, a);
    }
  return img;
}

}  // namespace

SphereDef planet_def(int kind) {
  return def_for(kind);
}

std::vector<Sprite> make_planets() {
  // Sized before the threads start, so that each one writes its own slot and the vector does not
  // move under them.
  std::vector<Image> faces(15);
  std::vector<std::thread> ts;
  for (int k = 0; k < 15; ++k)
    ts.emplace_back([k, &faces] {
      // k is captured by value because the loop goes on changing it. Frame 9 takes the route
      // through sun_face(), which adds the limb darkening that planet_def(9) does not contain.
      faces[k] = k == 9 ? sun_face() : render_sphere(kSize, kRadius, def_for(k));
    });
  Image ring, corona;
  ts.emplace_back([&] { ring = saturn_ring(); });
  ts.emplace_back([&] { corona = sun_corona(); });
  // The threads write to faces, ring and corona by reference, so they must finish before the
  // images are moved into the sprites.
  for (auto& t : ts) t.join();
  std::vector<Sprite> out;
  out.push_back(centred("spr_player", std::move(faces)));
  // The order fixes the frames: the ring is 0 and the corona 1.
  out.push_back(centred("spr_player_deco", {std::move(ring), std::move(corona)}));
  return out;
}

}  // namespace ok::gen
