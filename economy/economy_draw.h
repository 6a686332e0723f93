// Drawing helpers of the economy screens: framed boxes on whole pixels, texts
// in a font that has their glyphs, a text shrunk to fit a width, and the
// title and currency line at the top of the screen.
#pragma once

#include <string_view>

#include "economy/economy_frame.h"

namespace ok {

/// A framed box (black fill at the menu opacity) for layout box `b`, its
/// corners on whole pixels so the frame pieces meet without seams when the
/// layout is shrunk.
void draw_frame_box(const EconomyFrame& f, const Box& b);

/// The font for `text`: the profile language's, or the Korean font (which
/// also has the Latin letters) when the text holds glyphs the Latin font lacks.
FontId font_for(std::string_view text);

/// Draws `text` at drawing position (x, y) with the current font, colour and
/// alignment at `scale`, or smaller when it would be wider than `max_w`
/// drawing pixels.
void draw_text_fit(double x, double y, std::string_view text, double scale, double max_w);

/// The currency line at (10, 15) and the title centred at (W/2, 10), red-edged.
void draw_economy_header(const EconomyFrame& f, std::string_view title);

}  // namespace ok
