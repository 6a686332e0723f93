// The system screen's star map drawn from shapes at run time, so that it
// stays sharp at every zoom and follows the anti-aliasing option: the solar
// system (the sun's glow, ten orbits, the planets and the sun) and the frame
// around the map area.
#pragma once

namespace ok {

class Gfx;

/// Design size of the picture in map units.
inline constexpr double kSolarMapW = 100, kSolarMapH = 75;

/// Draws the picture with its top-left corner at (x, y), stretched to w x h
/// units of the current pass.
void draw_solar_map(Gfx& g, double x, double y, double w, double h);

/// The frame around the 300 x 450 map area centred at (cx, cy): two outlines,
/// ticks every 25 units and corner brackets, drawn from lines at run time
/// (a picture of it scaled up ten times close in costs far more than lines).
void draw_map_border(Gfx& g, double cx, double cy);

}  // namespace ok
