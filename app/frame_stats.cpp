/*
 * Measures nothing itself: it shows and logs the frame times the engine keeps. install registers a
 * drawing callback that returns at once until F3 has switched the overlay on. frame_done, run
 * after a frame, flips that switch and appends a log line if open_log succeeded, so a key press
 * shows from the next drawing on.
 */
#include "app/frame_stats.h"

#include <cstdio>

#include "app/frame_stats_texts.h"
#include "platform/engine.h"
#include "state/game_state.h"
#include "state/language.h"

namespace ok {
namespace {

constexpr Key kToggleKey = Key::F3;
constexpr double kTextScale = 0.3;
constexpr double kLeft = 5, kTop = 84, kPad = 4;

std::string fmt(const char* f, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

}  // namespace

bool FrameStats::open_log(const std::filesystem::path& file) {
  log_ = std::make_unique<std::ofstream>(file, std::ios::trunc);
  if (!*log_) {
    // frame_done and flush take a null log_ to mean no logging, so a stream that failed to open
    // must not stay behind.
    log_.reset();
    return false;
  }
  *log_ << kLogHeader << "\n";
  return true;
}

void FrameStats::install(Engine& e) {
  // The callback keeps this and e by reference; both must exist whenever the overlay is drawn.
  e.set_top_overlay([this, &e] {
    if (!shown_) return;
    Gfx& g = e.gfx();
    const bool ko = lang_ko();
    const Rgb colour = g.color();
    const double alpha = g.alpha();
    const FontId font = g.font();
    g.set_font(ko ? FontId::Korean : FontId::Def);
    g.set_halign(HAlign::Left);
    g.set_valign(VAlign::Top);
    const std::string text = overlay_text(e.frame_times(), ko);
    // Under the minimap, clear of the score and the pause button.
    const double w = g.text_width(text, kTextScale), h = g.text_height(text, kTextScale);
    g.set_color(kBlack);
    g.set_alpha(0.6);
    // Padding counts on both sides: text 100 wide gets a box from 5 to 113 and starts at 9.
    g.draw_rect(kLeft, kTop, kLeft + w + 2 * kPad, kTop + h + 2 * kPad);
    g.set_color(kWhite);
    g.set_alpha(1);
    g.draw_text(kLeft + kPad, kTop + kPad, text, kTextScale, kTextScale);
    g.set_color(colour);
    g.set_alpha(alpha);
    g.set_font(font);
  });
}

void FrameStats::frame_done(Engine& e) {
  if (e.input().key_pressed(kToggleKey)) shown_ = !shown_;
  if (log_) *log_ << log_line(e.frame_times()) << "\n";
}

void FrameStats::flush() {
  if (log_) log_->flush();
}

std::string FrameStats::overlay_text(const FrameTimes& t, bool korean) {
  auto label = [korean](int i) { return std::string(kFrameStatsLabels[i].in(korean)) + " "; };
  return label(0) + fmt("%.1f ms", t.frame_ms) + "#" + label(1) + fmt("%.2f ms", t.logic_ms) + "#" +
         label(2) + fmt("%.2f ms", t.draw_ms) + "#" + label(3) + std::to_string(t.skipped);
}

std::string FrameStats::log_line(const FrameTimes& t) {
  char buf[128];
  // Fields follow the order of kLogHeader, for example 12,16.700,2.500,4.000,1,0 for a drawn frame
  // 12.
  std::snprintf(buf, sizeof buf, "%lld,%.3f,%.3f,%.3f,%d,%lld", t.frame, t.frame_ms, t.logic_ms,
                t.draw_ms, t.drawn ? 1 : 0, t.skipped);
  return buf;
}

}  // namespace ok
