#include "app/replay_viewer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "app/kept_matches.h"
#include "app/replay_clip.h"
#include "app/replay_panel.h"
#include "app/replay_playback.h"
#include "app/replay_texts.h"
#include "app/state_dump.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/sdl_events.h"
#include "platform/settings.h"
#include "platform/signals.h"
#include "state/game_state.h"
#include "ui/menu_kit.h"

namespace ok {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long a message stays in the bar, in display frames.
constexpr int kMessageFrames = 180;
// While playing, the whole bar shows this long after the last key, then
// shrinks to the timeline so nothing of the match stays hidden under it.
constexpr int kBarFrames = 180;
constexpr int kSpeedCount = static_cast<int>(std::size(kViewerSpeeds));
constexpr int kNormalSpeed = 2;

// The last frame a recording plays: its quit, or its last line.
long long last_frame(const Script& rec) {
  long long last = 1;
  for (const ScriptLine& l : rec.lines) last = std::max(last, l.frame);
  return last;
}

class Viewer {
 public:
  Viewer(const ViewerSetup& setup, Script rec, std::string text)
      : setup_(setup), rec_(std::move(rec)), text_(std::move(text)), settings_(settings()) {
    panel_.from = rec_.start.view_from > 0 ? rec_.start.view_from : 1;
    panel_.to = rec_.start.view_to > 0 ? rec_.start.view_to : last_frame(rec_);
    panel_.now = panel_.from;
    panel_.speed = kViewerSpeeds[speed_];
  }

  int run();

 private:
  bool start_over(long long at, std::string* err);
  bool seek(long long target);
  void scan_goals();
  void pump_while_busy(double done);
  void handle(const InputEvent& e, std::optional<long long>& back, bool& step_one);
  void advance(bool step_one);
  void show_panel();
  void after_lines(const std::vector<const ScriptLine*>& lines);
  void save_clip();
  void say(std::string text);
  void write_dump(const std::string& file);
  bool windowed() const { return !setup_.gfx.headless; }
  /// Playing undisturbed for a while, with nothing to tell: the strip will do.
  bool strip_will_do() const {
    return !panel_.paused && panel_.message.empty() && !panel_.diverged && idle_ > kBarFrames &&
           p_->frame() < panel_.to;
  }
  /// The exit code of a viewer left: ended by a signal, as shells expect.
  static int left() { return stop_signal() ? 128 + stop_signal() : 0; }

  const ViewerSetup& setup_;
  Script rec_;
  std::string text_;
  Settings settings_;
  /// Holds the window while one run of the recording ends and the next starts.
  Gfx window_;
  std::unique_ptr<Playback> p_;
  ReplayPanel panel_;
  int speed_ = kNormalSpeed;
  double carry_ = 0;
  int message_left_ = 0;
  bool leave_ = false;
  /// A frame was drawn this display frame (the bar is on it).
  bool drawn_ = false;
  /// This display frame jumped (or opened): it shows the frame jumped to.
  bool jumped_ = false;
  /// Headless, frames are drawn for real only when a screenshot wants them
  /// (drawing costs far more than running): this display frame takes one,
  /// and the last frame drawn for real.
  bool shoot_ = false;
  long long raster_frame_ = -1;
  long long display_frame_ = 0;
  /// Display frames since the last key.
  int idle_ = 0;
  std::size_t next_control_ = 0;
  Clock::time_point busy_shown_{};
};

// A new run of the recording, from its start, run up to `at` and shown there.
bool Viewer::start_over(long long at, std::string* err) {
  p_.reset();
  p_ = std::make_unique<Playback>(rec_, setup_.gfx, settings_, &window_, err);
  if (!p_->ok()) return false;
  p_->eng().set_over_hook([this](Gfx& g) {
    // Frames run undrawn (seeking, the skipped ones at speed) need no bar.
    if (!g.rasterize()) return;
    panel_.now = p_->frame();
    panel_.compact = strip_will_do();
    draw_replay_panel(g, panel_);
  });
  if (windowed()) p_->eng().gfx().set_keep_frames(true);
  return seek(at);
}

// Runs ahead to `target` (drawn there); a window shows how far it got and
// still answers. False when the player left meanwhile.
bool Viewer::seek(long long target) {
  const long long start = p_->frame();
  while (!p_->ended() && p_->frame() + 1 < target && !leave_) {
    p_->step(false);
    if (p_->frame() % 512 == 0)
      pump_while_busy(static_cast<double>(p_->frame() - start) /
                      static_cast<double>(std::max(1LL, target - start)));
  }
  if (leave_) return false;
  if (!p_->ended() && p_->frame() < target) {
    p_->step(true);
    raster_frame_ = p_->frame();
  }
  drawn_ = jumped_ = true;
  panel_.diverged = panel_.diverged || p_->diverged();
  return true;
}

// Between stretches of fast running: the window stays responsive (Esc and
// closing it leave) and shows the progress a few times a second.
void Viewer::pump_while_busy(double done) {
  if (stop_signal()) leave_ = true;
  if (!windowed()) return;
  std::vector<InputEvent> events;
  poll_sdl_events(p_->eng().gfx(), p_->eng().pads(), events);
  for (const InputEvent& e : events)
    if (e.kind == InputEvent::Kind::Quit ||
        (e.kind == InputEvent::Kind::KeyDown && e.key == Key::Escape))
      leave_ = true;
  const auto t = Clock::now();
  if (t - busy_shown_ < std::chrono::milliseconds(100)) return;
  busy_shown_ = t;
  ReplayPanel busy = panel_;
  busy.paused = true;
  busy.goals.clear();
  busy.now = busy.from + static_cast<long long>((busy.to - busy.from) * std::clamp(done, 0.0, 1.0));
  Gfx& g = p_->eng().gfx();
  g.set_rasterize(true);
  g.redraw_over([&] { draw_replay_panel(g, busy); });
}

// One pass over the recording finds the frames at which a goal counted (the
// sum of both scores went up in the match room) inside the part shown.
void Viewer::scan_goals() {
  int last = 0;
  while (!p_->ended() && p_->frame() < panel_.to && !leave_) {
    p_->step(false);
    const GameState& g = gs();
    const int sum = p_->eng().room() == "rm_ingame" ? g.point1 + g.point2 : 0;
    if (sum > last && p_->frame() >= panel_.from) panel_.goals.push_back(p_->frame());
    last = sum;
    if (p_->frame() % 512 == 0)
      pump_while_busy(static_cast<double>(p_->frame()) / static_cast<double>(panel_.to));
  }
}

void Viewer::say(std::string text) {
  panel_.message = std::move(text);
  message_left_ = kMessageFrames;
}

void Viewer::handle(const InputEvent& e, std::optional<long long>& back, bool& step_one) {
  if (e.kind == InputEvent::Kind::Quit) leave_ = true;
  if (e.kind != InputEvent::Kind::KeyDown) return;
  idle_ = 0;
  const long long now = p_->frame();
  switch (e.key) {
    case Key::Space:
    case Key::P:
      // At the end, play starts again from the beginning.
      if (now >= panel_.to)
        back = panel_.from;
      else
        panel_.paused = !panel_.paused;
      break;
    case Key::Up:
      speed_ = std::min(speed_ + 1, kSpeedCount - 1);
      break;
    case Key::Down:
      speed_ = std::max(speed_ - 1, 0);
      break;
    case Key::N:
      panel_.paused = true;
      step_one = true;
      break;
    case Key::Right: {
      const auto g = std::find_if(panel_.goals.begin(), panel_.goals.end(),
                                  [&](long long f) { return f > now; });
      if (g == panel_.goals.end()) {
        say(std::string(tr(kReplayTexts.no_goal)));
      } else {
        panel_.message.clear();
        seek(*g);
      }
      break;
    }
    case Key::Left: {
      const auto g = std::find_if(panel_.goals.rbegin(), panel_.goals.rend(),
                                  [&](long long f) { return f < now; });
      if (g == panel_.goals.rend())
        say(std::string(tr(kReplayTexts.no_goal)));
      else {
        panel_.message.clear();
        back = *g;
      }
      break;
    }
    case Key::C:
      save_clip();
      break;
    case Key::Escape:
    case Key::Backspace:
      leave_ = true;
      break;
    default:
      break;
  }
  panel_.speed = kViewerSpeeds[speed_];
}

// The frames of the recording this display frame shows, by the speed.
void Viewer::advance(bool step_one) {
  long long frames = 0;
  if (panel_.paused) {
    frames = step_one ? 1 : 0;
  } else {
    carry_ += kViewerSpeeds[speed_];
    frames = static_cast<long long>(carry_);
    carry_ -= static_cast<double>(frames);
  }
  frames = std::min(frames, panel_.to - p_->frame());
  const bool show = windowed() || shoot_;
  for (long long i = 0; i < frames && !p_->ended(); ++i) p_->step(show && i + 1 == frames);
  if (frames > 0 && show) {
    drawn_ = true;
    raster_frame_ = p_->frame();
  }
  if (p_->frame() >= panel_.to) panel_.paused = true;
  panel_.diverged = panel_.diverged || p_->diverged();
}

// A display frame that ran no frame of the game still shows the bar as it is now.
void Viewer::show_panel() {
  if (drawn_) return;
  Gfx& g = p_->eng().gfx();
  g.set_rasterize(true);
  panel_.now = p_->frame();
  // Drawn over the last frame, which may hold the whole bar: it may grow
  // back here, but only shrinks on a frame drawn anew.
  if (!strip_will_do()) panel_.compact = false;
  g.redraw_over([&] { draw_replay_panel(g, panel_); });
}

void Viewer::save_clip() {
  const long long now = p_->frame();
  const long long start = std::max(panel_.from, now - kClipFrames + 1);
  const fs::path path =
      keep_clip_file(replays_dir(setup_.save_dir), cut_clip(text_, start, now, closing_lines(now)));
  if (path.empty()) {
    std::fprintf(stderr, "orbitkick: cannot save the clip: %s\n", files::last_error().c_str());
    say(std::string(tr(kReplayTexts.clip_failed)));
    return;
  }
  std::fprintf(stderr, "orbitkick: clip saved to %s\n", path.c_str());
  say(std::string(tr(kReplayTexts.clip_saved)) + path.filename().string());
}

void Viewer::write_dump(const std::string& file) {
  nlohmann::json j = state_dump();
  j["replay"] = {{"from", panel_.from},       {"to", panel_.to},
                 {"goals", panel_.goals},     {"speed", panel_.speed},
                 {"paused", panel_.paused},   {"diverged", panel_.diverged},
                 {"message", panel_.message}, {"strip", strip_will_do()}};
  const std::string out = j.dump(2) + "\n";
  if (!files::write_output(
          file, std::span(reinterpret_cast<const std::uint8_t*>(out.data()), out.size())))
    std::fprintf(stderr, "orbitkick: cannot write dump %s\n", file.c_str());
}

void Viewer::after_lines(const std::vector<const ScriptLine*>& lines) {
  for (const ScriptLine* l : lines) {
    if (l->cmd == ScriptLine::Cmd::Screenshot && !p_->eng().gfx().save_png(l->file))
      std::fprintf(stderr, "orbitkick: cannot write screenshot %s\n", l->file.c_str());
    if (l->cmd == ScriptLine::Cmd::Dump) write_dump(l->file);
    if (l->cmd == ScriptLine::Cmd::Quit) leave_ = true;
  }
}

int Viewer::run() {
  std::string err;
  // The first run finds the goals; the one after it is watched.
  p_ = std::make_unique<Playback>(rec_, setup_.gfx, settings_, &window_, &err);
  if (!p_->ok()) {
    std::fprintf(stderr, "orbitkick: cannot play the replay: %s\n", err.c_str());
    return 1;
  }
  scan_goals();
  // The first pass met every check up to the end shown, or the bar says so from the start.
  panel_.diverged = p_->diverged();
  if (leave_) return left();
  if (!start_over(panel_.from, &err)) {  // the first display frame shows it
    if (leave_) return left();
    std::fprintf(stderr, "orbitkick: cannot play the replay: %s\n", err.c_str());
    return 1;
  }
  auto next = Clock::now();
  std::vector<InputEvent> events;
  std::vector<const ScriptLine*> after;
  while (!leave_) {
    ++display_frame_;
    events.clear();
    after.clear();
    if (windowed()) poll_sdl_events(p_->eng().gfx(), p_->eng().pads(), events);
    const auto& controls = setup_.controls.lines;
    while (next_control_ < controls.size() && controls[next_control_].frame <= display_frame_) {
      const ScriptLine& l = controls[next_control_++];
      if (l.cmd == ScriptLine::Cmd::Input)
        events.push_back(l.event);
      else
        after.push_back(&l);
    }
    drawn_ = display_frame_ == 1;
    ++idle_;
    shoot_ = std::any_of(after.begin(), after.end(),
                         [](const ScriptLine* l) { return l->cmd == ScriptLine::Cmd::Screenshot; });
    std::optional<long long> back;
    bool step_one = false;
    for (const InputEvent& e : events) handle(e, back, step_one);
    if (stop_signal()) leave_ = true;
    if (leave_) break;
    if (back) {
      panel_.paused = panel_.paused && *back != panel_.from;
      if (!start_over(*back, &err)) {
        if (leave_) break;
        std::fprintf(stderr, "orbitkick: cannot play the replay: %s\n", err.c_str());
        return 1;
      }
    } else if (!jumped_) {
      advance(step_one);
    }
    jumped_ = false;
    if (message_left_ > 0 && --message_left_ == 0) panel_.message.clear();
    // A screenshot of a frame that was run undrawn: run to it again, drawn.
    if (shoot_ && !windowed() && raster_frame_ != p_->frame() && !start_over(p_->frame(), &err)) {
      std::fprintf(stderr, "orbitkick: cannot play the replay: %s\n", err.c_str());
      return 1;
    }
    if (windowed() || shoot_) show_panel();
    after_lines(after);
    if (windowed()) {
      next += std::chrono::microseconds(1000000 / 60);
      const auto t = Clock::now();
      if (next > t)
        std::this_thread::sleep_until(next);
      else
        next = t;
    } else if (next_control_ >= controls.size()) {
      leave_ = true;  // a headless viewer ends with its controls
    }
  }
  p_.reset();
  window_.shutdown();
  return left();
}

}  // namespace

int run_viewer(const ViewerSetup& setup) {
  auto bytes = files::read_path(setup.file);
  if (!bytes) {
    std::fprintf(stderr, "orbitkick: cannot read replay %s\n", setup.file.c_str());
    return 2;
  }
  std::string text(bytes->begin(), bytes->end());
  std::string err;
  auto sc = parse_script(text, &err);
  if (!sc) {
    std::fprintf(stderr, "orbitkick: replay %s: %s\n", setup.file.c_str(), err.c_str());
    return 2;
  }
  if (sc->version < 1) {
    std::fprintf(stderr, "orbitkick: %s is not a recording\n", setup.file.c_str());
    return 2;
  }
  Viewer v(setup, std::move(*sc), std::move(text));
  return v.run();
}

}  // namespace ok
