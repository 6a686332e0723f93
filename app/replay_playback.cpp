/*
 * Runs one recording in an engine set up to match the recorded start: its save files, display
 * size, seed, room and language. The constructor prepares all of this in order and sets ok_ last,
 * so an early return leaves ok() false. step() then advances one frame at a time, and the
 * destructor hands the window back and deletes the scratch folder.
 */
#include "app/replay_playback.h"

#include <cstdio>
#include <cstdlib>
#include <span>
#include <system_error>

#include "app/script_run.h"
#include "app/session.h"
#include "app/startup.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/settings.h"

namespace ok {

namespace fs = std::filesystem;

namespace {

// A fresh private folder under the system's temporary one; empty on failure.
fs::path scratch_dir() {
  std::error_code ec;
  std::string templ = (fs::temp_directory_path(ec) / "orbitkick-replay-XXXXXX").string();
  // mkdtemp() replaces the X characters inside templ itself, so templ holds the real path
  // afterwards.
  if (ec || !::mkdtemp(templ.data())) return {};
  return templ;
}

}  // namespace

Playback::Playback(const Script& rec, const GfxConfig& gc, const Settings& settings, Gfx* window,
                   std::string* err)
    : ctx_(std::make_unique<Context>()), window_(window) {
  // Qualified because the parameter of the same name hides the function here.
  ok::settings() = settings;
  dir_ = scratch_dir();
  if (dir_.empty() || !files::set_save_dir(dir_)) {
    if (err) *err = "cannot make a scratch folder for the replay";
    return;
  }
  // The files must be in place before init_session() and the first room run.
  for (const auto& [name, bytes] : rec.start.files) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (!files::write_atomic(name, std::span(data, bytes.size()))) {
      if (err) *err = "cannot write " + name + " into the scratch folder";
      return;
    }
  }
  StartOptions& so = start_options();
  const std::string display = rec.display.value_or("1920x1080");
  // A size that does not parse or is out of range falls back as a pair: "800xabc" has already
  // stored 800, so both values are set again.
  if (std::sscanf(display.c_str(), "%dx%d", &so.display_w, &so.display_h) != 2 ||
      so.display_w < 16 || so.display_h < 16 || so.display_w > 16384 || so.display_h > 16384) {
    so.display_w = 1920;
    so.display_h = 1080;
  }
  so.seed = rec.seed.value_or(1);
  so.room = rec.start.room;
  so.sets = rec.start.sets;

  eng_ = std::make_unique<Engine>();
  Device& dev = eng_->device();
  dev.display_w = so.display_w;
  dev.display_h = so.display_h;
  dev.set_language(rec.start.language.empty() ? "en" : rec.start.language);
  eng_->set_wait_for_network(true);
  // Handed over before init_session(), so that the session finds a window instead of opening
  // another.
  if (window_ && window_->ready()) window_->hand_over(eng_->gfx());
  // Silent: a replay runs at many speeds and skips ahead.
  if (!init_session(*eng_, gc, err, false)) return;
  // The recorded run's time, in a window too: the game sees frames, not the wall clock.
  dev.set_virtual_clock(true);
  dev.allow_launch = false;
  eng_->pads().init(true);
  eng_->input().set_dead_zone(ok::settings().pad_dead_zone);
  if (!so.room.empty() && !eng_->room_def(so.room)) {
    if (err) *err = "the recording starts in a screen this game does not have (" + so.room + ")";
    return;
  }
  run_ = std::make_unique<ScriptRun>(*eng_, rec, nullptr, true);
  run_->leave_drawing();
  run_->attach(0, *so.seed, display);
  // Drawing stays off until step() decides for its frame.
  eng_->gfx().set_rasterize(false);
  eng_->start("rm_init");
  ok_ = true;
}

Playback::~Playback() {
  // The script run was built on the engine, so it goes first. The window must be handed back
  // before the engine that owns its Gfx is destroyed, and the context outlives both.
  run_.reset();
  if (eng_) {
    eng_->pads().shutdown();
    eng_->audio().shutdown();
    if (window_ && eng_->gfx().ready())
      eng_->gfx().hand_over(*window_);
    else
      eng_->gfx().shutdown();
  }
  eng_.reset();
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
  ctx_.reset();
}

long long Playback::frame() const {
  // Needs an engine, as do ended() and step(); there is none when the constructor stopped at the
  // scratch folder or its files, so callers check ok() first.
  return eng_->frame();
}

bool Playback::ended() const {
  return eng_->quit_requested();
}

bool Playback::diverged() const {
  return run_ && run_->diverged();
}

void Playback::step(bool show) {
  eng_->gfx().set_rasterize(show);
  eng_->run_frame();
}

}  // namespace ok
