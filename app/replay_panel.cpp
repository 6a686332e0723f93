/*
 * Draws the replay bar at the bottom of the overlay from a ReplayPanel, holding no state of its
 * own. draw_replay_panel() lays out either the thin strip or the whole bar, and both use
 * draw_timeline() for the track, goals and current point. Text is placed from left to right by
 * measured widths, and the note at the right gets what room is left.
 */
#include "app/replay_panel.h"

#include <algorithm>
#include <cstdio>

#include "app/replay_texts.h"
#include "platform/gfx.h"
#include "ui/menu_kit.h"

namespace ok {
namespace {

constexpr Rgb kBar{18, 20, 32};
constexpr Rgb kTrack{70, 74, 96};
constexpr Rgb kPlayed{230, 60, 60};
constexpr Rgb kGoal{255, 210, 40};
constexpr Rgb kDim{170, 175, 195};
constexpr Rgb kWarn{255, 150, 60};
constexpr double kTextScale = 0.27, kSmallScale = 0.22;

}  // namespace

std::string replay_clock(long long frames) {
  // Part seconds are dropped and negative counts become 0: 3725 frames are 62 seconds, shown as
  // "1:02".
  const long long s = std::max(0LL, frames) / 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
  return buf;
}

namespace {

// The played part, the goals and the point now along `track`; `k` scales
// the marks (1 in the whole bar).
void draw_timeline(Gfx& g, const ReplayPanel& p, double x1, double x2, double track, double k) {
  // At least 1, so a view of a single frame does not divide by zero.
  const double span = static_cast<double>(std::max(1LL, p.to - p.from));
  auto at = [&](long long f) {
    // Maps a frame to an x along the track: with from 100 and to 700, frame 250 lies a quarter of
    // the way. Frames outside the view stick to the nearer end.
    return x1 + (x2 - x1) * std::clamp(static_cast<double>(f - p.from) / span, 0.0, 1.0);
  };
  g.set_color(kTrack);
  g.draw_rect(x1, track - 2, x2, track + 2);
  g.set_color(kPlayed);
  g.draw_rect(x1, track - 2, at(p.now), track + 2);
  g.set_color(kGoal);
  for (long long goal : p.goals) {
    const double gx = at(goal);
    // The strip passes 0.8 and so gets just the small upright mark, as it has no height for the
    // triangle.
    if (k >= 1) g.draw_triangle(gx - 5, track - 10, gx + 5, track - 10, gx, track - 3);
    g.draw_rect(gx - 1, track - 3 * k, gx + 1, track + 3 * k);
  }
  g.set_color(kWhite);
  g.draw_circle(at(p.now), track, 5 * k);
}

}  // namespace

void draw_replay_panel(Gfx& g, const ReplayPanel& p) {
  const double w = g.width(), h = g.height();
  const double x1 = 14, x2 = w - 14;
  const Rgb keep_col = g.color();
  const double keep_alpha = g.alpha();
  const FontId keep_font = g.font();
  g.set_alpha(1);
  g.set_color(kBar);
  if (p.compact) {
    g.draw_rect(0, h - kReplayStripHeight, w, h);
    draw_timeline(g, p, x1, x2, h - kReplayStripHeight / 2, 0.8);
    // Font and alignment have not been touched on this path, so colour and alpha are all there is
    // to put back.
    g.set_color(keep_col);
    g.set_alpha(keep_alpha);
    return;
  }
  const double top = h - kReplayPanelHeight;
  const double info = top + 11, track = top + 29, keys = top + 47;
  g.draw_rect(0, top, w, h);

  // Title, then the speed or the pause, then the time.
  g.set_font(text_font());
  g.set_valign(VAlign::Middle);
  g.set_halign(HAlign::Left);
  g.set_color(kPlayed);
  const std::string title(tr(kReplayTexts.title));
  g.draw_text(x1, info, title, kTextScale, kTextScale);
  double x = x1 + g.text_width(title, kTextScale) + 12;
  char speed[16];
  std::snprintf(speed, sizeof speed, "%gx", p.speed);
  // The end outranks the pause, so a replay paused on its last frame reads as ended.
  const bool at_end = p.now >= p.to;
  const std::string state = at_end     ? std::string(tr(kReplayTexts.end))
                            : p.paused ? std::string(tr(kReplayTexts.paused))
                                       : std::string(speed);
  g.set_color(kWhite);
  g.draw_text(x, info, state, kTextScale, kTextScale);
  // Reserves at least the width of "0.25x", so the clock stays put when the speed changes between
  // short labels. Both widths must be measured before the font changes below.
  x += std::max(g.text_width(state, kTextScale), g.text_width("0.25x", kTextScale)) + 12;
  g.set_color(kDim);
  g.set_font(FontId::Def);
  // Both times count from the start of the view, not from the start of the run.
  const std::string clock = replay_clock(p.now - p.from) + " / " + replay_clock(p.to - p.from);
  g.draw_text(x, info, clock, kTextScale, kTextScale);
  x += g.text_width(clock, kTextScale) + 16;

  // What just happened, else a warning, at the right of the same row;
  // shrunk to the room left.
  g.set_font(text_font());
  g.set_halign(HAlign::Right);
  const std::string_view note =
      p.diverged ? tr(kReplayTexts.diverged) : std::string_view(p.message);
  if (!note.empty()) {
    const double room = std::max(1.0, x2 - x);
    // Shrinks a long note but does not enlarge a short one: a note 400 wide with 300 of room gets
    // 0.22 * 300 / 400 = 0.165. The floor of 1 on the room keeps the scale above zero when the row
    // is full.
    const double scale =
        std::min(kSmallScale, kSmallScale * room / g.text_width(note, kSmallScale));
    g.set_color(p.diverged ? kWarn : kWhite);
    g.draw_text(x2, info, note, scale, scale);
  }

  draw_timeline(g, p, x1, x2, track, 1);

  // The keys.
  g.set_halign(HAlign::Center);
  g.set_color(kDim);
  const std::string_view hints = tr(kReplayTexts.hints);
  const double scale =
      std::min(kSmallScale, kSmallScale * (x2 - x1) / g.text_width(hints, kSmallScale));
  g.draw_text(w / 2, keys, hints, scale, scale);

  // Alignment is set to left and top rather than to what it was before; font, colour and alpha get
  // their earlier values back.
  g.set_halign(HAlign::Left);
  g.set_valign(VAlign::Top);
  g.set_font(keep_font);
  g.set_color(keep_col);
  g.set_alpha(keep_alpha);
}

}  // namespace ok
