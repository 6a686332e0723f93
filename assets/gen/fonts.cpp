#include "fonts.h"

#include <filesystem>
#include <stdexcept>

#include "draw.h"
#include "files.h"

namespace ok::gen {

namespace {
struct FontEntry {
  const char* name;
  const char* file;
  int size;  // pixel size at 800 x 450; texts are drawn at 0.125 .. 1 of it
};
// 72 px keeps "THE SPACE" at scale 0.5 inside the 275 px mode panel and the
// smallest (0.125) texts at 9 px; Hangul needs a little more to stay legible.
// The score font at 60 px fits "10:10" in the 240 px board.
const FontEntry kFonts[] = {
    {"fnt_def", kFontSansBold, 72},
    {"fnt_korean", kFontKorean, 76},
    {"fnt_score", kFontMonoBold, 60},
};
}  // namespace

void write_fonts_ini(const std::string& path) {
  std::string ini = "; Font files (Debian fonts-dejavu-core, fonts-nanum) and pixel sizes\n";
  for (const FontEntry& f : kFonts) {
    if (!std::filesystem::exists(f.file))
      throw std::runtime_error(std::string("font file missing: ") + f.file);
    ini += "[" + std::string(f.name) + "]\nfile=" + f.file + "\nsize=" + std::to_string(f.size) +
           "\n\n";
  }
  write_text(path, ini);
}

}  // namespace ok::gen
