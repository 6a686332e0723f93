// Sound effects and music tracks, synthesised and written as 16-bit WAV.
#pragma once

#include <string>

namespace ok::gen {

void write_sounds(const std::string& dir);

}  // namespace ok::gen
