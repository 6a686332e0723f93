// The desktop icon: the player's EARTH with a ball held in its pull, drawn
// once large and shrunk to each hicolor size so small icons stay crisp.
#include <cmath>
#include <string>

#include "files.h"
#include "sprites.h"

namespace ok::gen {
namespace {

constexpr int kMaster = 1024;
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

Image ball_face(int size) {
  SphereDef d;
  d.orient = rot_z(-20);
  d.surface = [](V3 q, Surf& s) {
    s.albedo = mix(rgb8(250, 250, 245), rgb8(200, 70, 40), std::abs(q.y) < 0.12f ? 0.8f : 0.f);
    s.spec = 0.6f;
  };
  d.ambient = 0.35f;
  d.wrap = 0.4f;
  return render_sphere(size, size / 2.f - 1.f, d);
}

Image master_icon() {
  Image out(kMaster, kMaster);
  const int planet = static_cast<int>(kMaster * 0.80);
  out.over(render_sphere(planet, planet / 2.f - 2.f, planet_def(0)), 0, 0);
  const int ball = static_cast<int>(kMaster * 0.26);
  out.over(ball_face(ball), kMaster - ball - 8, kMaster - ball - 8);
  return out;
}

}  // namespace

void write_app_icons(const std::string& dir) {
  const Image master = master_icon();
  for (int s : kSizes) {
    const std::string sub =
        dir + "/hicolor/" + std::to_string(s) + "x" + std::to_string(s) + "/apps";
    make_dirs(sub);
    write_file(sub + "/orbitkick.png", encode_png(resize(master, s, s), true));
  }
  // The window's own icon, read by the game at start-up.
  write_file(dir + "/../icon.png", encode_png(resize(master, 64, 64), true));
}

}  // namespace ok::gen
