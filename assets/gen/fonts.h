// fonts.ini: which Debian font file backs each game font and at what size.
#pragma once

#include <string>

namespace ok::gen {

// Throws when a font file is missing (the game could not draw text).
void write_fonts_ini(const std::string& path);

}  // namespace ok::gen
