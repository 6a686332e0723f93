// One run of a recording for the replay viewer, from its first frame, in a
// game context of its own and a scratch save folder holding the save files
// the recording carries: watching never touches the player's save. A
// viewer that jumps back starts a new run and hands the window over.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/script.h"
#include "platform/gfx.h"

namespace ok {

class Context;
class Engine;
class ScriptRun;
struct Settings;

class Playback {
 public:
  /// Starts `rec` from its beginning, drawing as `gc` says; when `window`
  /// holds a window (or surface) already, that one is taken instead of
  /// opening another. ok() tells whether it could start (`err` says why not).
  Playback(const Script& rec, const GfxConfig& gc, const Settings& settings, Gfx* window,
           std::string* err);
  /// Gives the window back to the `window` it came from (if any).
  ~Playback();
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  bool ok() const { return ok_; }
  Engine& eng() { return *eng_; }
  /// The last frame run.
  long long frame() const;
  /// The recording has ended (its quit) or the run was stopped.
  bool ended() const;
  /// A check of the recording did not match: what is shown is not what was played.
  bool diverged() const;
  /// Runs one frame, rasterised when `show`.
  void step(bool show);

 private:
  std::unique_ptr<Context> ctx_;
  std::filesystem::path dir_;
  std::unique_ptr<Engine> eng_;
  std::unique_ptr<ScriptRun> run_;
  Gfx* window_ = nullptr;
  bool ok_ = false;
};

}  // namespace ok
