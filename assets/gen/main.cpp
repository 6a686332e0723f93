// okassetgen OUTDIR: draws and synthesises every image and sound of the game
// into OUTDIR (img/, snd/, the pitch files, fonts.ini, contact_sheet.png)
// and the desktop icons (icons/hicolor/..., icon.png for the window).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include "audio.h"
#include "files.h"
#include "fonts.h"
#include "parallel.h"
#include "sprites.h"

using namespace ok::gen;

namespace {
// OKGEN_TIMING=1 prints how long each stage takes.
void stage(const char* name) {
  static const bool on = std::getenv("OKGEN_TIMING") != nullptr;
  static auto last = std::chrono::steady_clock::now();
  auto now = std::chrono::steady_clock::now();
  if (on)
    std::fprintf(stderr, "%-12s %6.0f ms\n", name,
                 std::chrono::duration<double, std::milli>(now - last).count());
  last = now;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  try {
    make_dirs(out + "/img");
    make_dirs(out + "/snd");

    // Sound runs beside the pictures; both only write their own files.
    std::exception_ptr audio_err;
    std::thread audio([&] {
      try {
        write_sounds(out + "/snd");
      } catch (...) {
        audio_err = std::current_exception();
      }
    });

    std::vector<Image> pitches(3);
    std::vector<std::thread> pt;
    for (int k = 0; k < 3; ++k) pt.emplace_back([k, &pitches] { pitches[k] = make_pitch(k); });

    stage("start");
    std::vector<Sprite> all;
    for (auto* group :
         {&make_planets, &make_balls, &make_match_ui, &make_glyphs, &make_icons, &make_menu_art}) {
      for (Sprite& s : (*group)()) all.push_back(std::move(s));
      stage("group");
    }
    for (auto& t : pt) t.join();
    stage("pitches");

    // Encode the big pitch images and every sprite strip side by side.
    const int ns = static_cast<int>(all.size());
    parallel_for(ns + 3, [&](int i) {
      if (i < 3) {
        write_file(out + "/bck_pitch" + std::to_string(i) + ".orbk", encode_png(pitches[i], false));
      } else {
        const Sprite& s = all[static_cast<size_t>(i - 3)];
        write_file(out + "/img/" + s.name + ".png", encode_png(strip(s), true));
      }
    });
    std::string ini;
    for (const Sprite& s : all) {
      ini += "[" + s.name + "]\nframes=" + std::to_string(s.frames.size()) +
             "\nxorig=" + std::to_string(s.xorig) + "\nyorig=" + std::to_string(s.yorig) +
             "\nwidth=" + std::to_string(s.frames[0].w()) +
             "\nheight=" + std::to_string(s.frames[0].h()) + "\n\n";
    }
    write_text(out + "/img/sprites.ini", ini);
    stage("sprites");
    stage("pitch png");
    write_file(out + "/contact_sheet.png", encode_png(make_contact_sheet(all, pitches), false));
    stage("sheet");
    write_fonts_ini(out + "/fonts.ini");
    write_app_icons(out + "/icons");
    stage("icons");

    audio.join();
    stage("audio");
    if (audio_err) std::rethrow_exception(audio_err);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "okassetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
