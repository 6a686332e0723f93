// The last few matches kept as recordings in the save folder ("replays/"),
// for the player to watch again (orbitkick --replay FILE) and to cut clips
// from. A kept match is the whole run up to the match's end (a replay needs
// everything that came before), with the save files the run started from
// and a "# view" line naming the match's frames.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/script.h"

namespace ok {

/// How many matches are kept; the oldest goes when another comes.
inline constexpr int kKeptMatches = 5;
/// A run whose recording grows past this keeps no more matches (the viewer
/// reads a recording whole).
inline constexpr std::size_t kMaxKeptBytes = 8u << 20;

/// The folder of kept matches and clips inside a save folder.
std::filesystem::path replays_dir(const std::filesystem::path& save_dir);

/// The save files in `save_dir` as they are now (plain files only, none
/// larger than a save file can be), for a recording's "# file" lines.
std::vector<std::pair<std::string, std::string>> save_files_now(
    const std::filesystem::path& save_dir);

/// Writes `text` atomically as the newest match in `dir` ("match-N.rec") and
/// removes the oldest beyond kKeptMatches; its path, or empty when it cannot
/// be written.
std::filesystem::path keep_match_file(const std::filesystem::path& dir, const std::string& text);
/// Writes a clip ("clip-N.rec") next to the kept matches; its path, or empty.
std::filesystem::path keep_clip_file(const std::filesystem::path& dir, const std::string& text);

/// Collects a run's recording and writes each match of it out when the
/// match room ends (result, rematch, abandon) or the run does.
class MatchKeeper {
 public:
  /// `start`: what the run began from (see save_files_now()).
  MatchKeeper(std::filesystem::path dir, RecordedStart start);

  /// The recording's first line, then every line after it.
  void header(const std::string& line) { header_ = line; }
  void line(const std::string& line);
  /// After each frame: whether the match room is the room now.
  void frame_done(long long frame, bool in_match);
  /// The run ends after `frame`; its quit and last check are already in.
  void finish(long long frame);
  /// Told the path of each match kept.
  void on_kept(std::function<void(const std::filesystem::path&)> f) { on_kept_ = std::move(f); }

 private:
  void write(long long to, const std::string& closing);

  std::filesystem::path dir_;
  RecordedStart start_;
  std::string header_;
  std::string lines_;
  /// The first frame of the match now running; 0 when none.
  long long from_ = 0;
  bool too_long_ = false;
  std::function<void(const std::filesystem::path&)> on_kept_;
};

}  // namespace ok
