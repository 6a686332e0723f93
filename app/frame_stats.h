// Frame times for players and tests: an overlay that F3 toggles (frame,
// logic and draw time of the last frame, frames skipped so far) and
// `--frame-log FILE`, one line per frame.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace ok {

class Engine;
struct FrameTimes;

class FrameStats {
 public:
  static constexpr const char* kLogHeader = "frame,frame_ms,logic_ms,draw_ms,drawn,skipped";

  /// Starts the per-frame log; false when the file cannot be written.
  bool open_log(const std::filesystem::path& file);
  /// Draws the overlay through `e` while it is shown.
  void install(Engine& e);
  /// After every frame: F3 toggles the overlay; the log gets the frame's line.
  void frame_done(Engine& e);
  bool shown() const { return shown_; }
  void flush();

  /// The overlay's lines for these times ("FRAME 16.7 ms", ...).
  static std::string overlay_text(const FrameTimes& t, bool korean);
  /// The log line for these times.
  static std::string log_line(const FrameTimes& t);

 private:
  bool shown_ = false;
  std::unique_ptr<std::ofstream> log_;
};

}  // namespace ok
