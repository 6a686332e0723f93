// Scripts and recordings: one event per line, "FRAME COMMAND ARGS...", '#'
// starts a comment. The same format is read by --script and written by
// --record, so a recording replays a session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events.h"

namespace ok {

struct ScriptLine {
  enum class Cmd { Input, Screenshot, Dump, Quit, Check };
  long long frame = 1;
  Cmd cmd = Cmd::Input;
  InputEvent event;            ///< for Cmd::Input
  std::string file;            ///< for Screenshot and Dump
  std::uint64_t checksum = 0;  ///< for Check: the recorded run's state checksum
  int line_no = 0;
};

struct Script {
  std::vector<ScriptLine> lines;
  /// From a recording's header: the seed and display of the recorded run.
  std::optional<std::uint64_t> seed;
  std::optional<std::string> display;
};

/// Parses a script; on a bad line returns nullopt with "line N: why" in *error.
std::optional<Script> parse_script(std::string_view text, std::string* error);

/// One recording line for an event applied at `frame`.
std::string format_event(long long frame, const InputEvent& e);
/// A recording's checksum line ("# check FRAME HASH"): a comment to anything
/// else, checked on replay so a divergence shows where it began.
std::string format_check(long long frame, std::uint64_t checksum);

/// The first line of a recording.
std::string recording_header(std::uint64_t seed, const std::string& display);

}  // namespace ok
