// The sprite set: named multi-frame images with an origin, written as PNG
// strips plus the sprites.ini index the game's loader reads.
#pragma once

#include <string>
#include <vector>

#include "image.h"
#include "sphere.h"

namespace ok::gen {

struct Sprite {
  std::string name;
  int xorig = 0, yorig = 0;
  std::vector<Image> frames;
};

inline Sprite centred(std::string name, std::vector<Image> frames) {
  Sprite s{std::move(name), 0, 0, std::move(frames)};
  s.xorig = s.frames.at(0).w() / 2;
  s.yorig = s.frames.at(0).h() / 2;
  return s;
}

// Every frame of a sprite must have the same size; throws otherwise.
Image strip(const Sprite& s);

// The art groups; each returns its sprites in a fixed order.
std::vector<Sprite> make_planets();
std::vector<Sprite> make_balls();
std::vector<Sprite> make_match_ui();
std::vector<Sprite> make_glyphs();  // white, tintable
std::vector<Sprite> make_icons();   // coloured
std::vector<Sprite> make_menu_art();

// The surface of planet kind 0..14 (0 EARTH), as the planet sprites draw it.
SphereDef planet_def(int kind);

// Desktop icons under DIR/hicolor/NxN/apps/orbitkick.png at the usual sizes.
void write_app_icons(const std::string& dir);

// Pitch images 2100 x 1250: 0 handball stadium, 1 fire stadium, 2 dark rink.
Image make_pitch(int kind);

// A labelled sheet of every sprite frame and the pitches, for review.
Image make_contact_sheet(const std::vector<Sprite>& sprites, const std::vector<Image>& pitches);

}  // namespace ok::gen
