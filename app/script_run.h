// A scripted or recorded run around the frame loop: feeds a script's
// lines at the start of their frames, takes screenshots and dumps after
// them, checks a replay against the checks its recording carries, and writes
// a recording of every outside event (to a file, and to the kept matches).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/script.h"
#include "platform/files.h"

namespace ok {

class Engine;
class MatchKeeper;

class ScriptRun {
 public:
  /// `rec`, when given, receives the recording (header included);
  /// `headless` rasterises only the frames a script screenshots.
  ScriptRun(Engine& eng, Script script, files::OutputFile* rec, bool headless);
  ScriptRun(const ScriptRun&) = delete;
  ScriptRun& operator=(const ScriptRun&) = delete;

  /// Hooks the run into the engine; `last_frame` > 0 ends the run there. A
  /// recording begins with `start` (the save files and start-up choices),
  /// so that the replay viewer plays it from where the run began.
  void attach(long long last_frame, std::uint64_t seed, const std::string& display,
              const RecordedStart& start = {});
  /// Called after every frame, before the script's own after-frame lines.
  void set_after_frame(std::function<void()> f) { after_frame_hook_ = std::move(f); }
  /// Ends the run after this frame (a signal, the window closed) and says
  /// so in the recording, so that it replays on its own.
  void end_now();

  /// Hands every recording line and each frame's end to `keeper`, which
  /// keeps the run's matches (kept_matches.h). Call before attach().
  void keep_matches(MatchKeeper* keeper) { keeper_ = keeper; }
  /// Leaves rasterising to the caller (the replay viewer decides which
  /// frames are shown).
  void leave_drawing() { own_drawing_ = false; }
  /// True once a replay left its recording.
  bool diverged() const { return diverged_; }

  /// 0, or 3 once a replay left its recording.
  int exit_code() const { return diverged_ ? 3 : 0; }

 private:
  void feed(long long frame);
  /// Feeds the lines up to `frame`; true when one is a screenshot.
  bool feed_lines(long long frame);
  void done(long long frame);
  void note_check(long long frame);
  void emit(const std::string& line);
  bool recording() const { return rec_ || keeper_; }

  Engine& eng_;
  Script script_;
  files::OutputFile* rec_;
  MatchKeeper* keeper_ = nullptr;
  bool own_drawing_ = true;
  bool headless_;
  std::function<void()> after_frame_hook_;
  long long last_frame_ = 0;
  std::size_t next_line_ = 0;
  std::vector<const ScriptLine*> after_frame_;
  std::vector<InputEvent> pad_events_;
  bool diverged_ = false;
  bool quit_written_ = false;
  bool in_done_ = false;
  /// The field names of the last "# fields" line written.
  std::vector<std::string> fields_written_;
  std::optional<double> date_written_;
};

}  // namespace ok
