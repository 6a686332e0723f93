// Scripts and recordings: one event per line, "FRAME COMMAND ARGS...", '#'
// starts a comment. The same format is read by --script and written by
// --record, so a recording replays a session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/events.h"
#include "platform/http.h"

namespace ok {

struct ScriptLine {
  /// Http, Date and Event are what the outside world said in a recorded
  /// run; they may stand at frame 0 (before the first frame).
  enum class Cmd { Input, Screenshot, Dump, Quit, Check, Http, Date, Event };
  long long frame = 1;
  Cmd cmd = Cmd::Input;
  InputEvent event;            ///< for Cmd::Input
  std::string file;            ///< for Screenshot and Dump
  std::uint64_t checksum = 0;  ///< for Check: the recorded run's state checksum
  /// For Check (from version 2): the field digests of the recorded state,
  /// for the field names Script::field_sets[fields].
  std::string digests;
  int fields = -1;
  HttpReply reply;     ///< for Http: delivered in this frame
  double date = 0;     ///< for Date: the date value the game read in this frame
  AsyncEvent outside;  ///< for Event: delivered in this frame
  int line_no = 0;
};

/// What a kept match or a clip carries so that it replays on its own: the
/// save files and start-up choices of its run, and the part a viewer shows.
struct RecordedStart {
  /// "# file NAME DATA": a save file as the run found it (DATA in Base64).
  std::vector<std::pair<std::string, std::string>> files;
  /// "# start room NAME", "# start language XX", "# start set FIELD VALUE":
  /// --room, the device language and the --set list of the run.
  std::string room, language;
  std::vector<std::pair<std::string, std::string>> sets;
  /// "# view FROM TO": the frames a viewer shows; 0 for the whole run.
  long long view_from = 0, view_to = 0;
};

struct Script {
  std::vector<ScriptLine> lines;
  /// From a recording's header: the format version (0 for a hand-written
  /// script) and the seed and display of the recorded run.
  int version = 0;
  std::optional<std::uint64_t> seed;
  std::optional<std::string> display;
  /// The field names of the checks, as "# fields" lines gave them.
  std::vector<std::vector<std::string>> field_sets;
  RecordedStart start;
};

/// The version of the recordings this build writes; it reads every earlier one.
inline constexpr int kRecordingVersion = 2;

/// Parses a script; on a bad line returns nullopt with "line N: why" in *error.
std::optional<Script> parse_script(std::string_view text, std::string* error);

/// One recording line for an event applied at `frame`.
std::string format_event(long long frame, const InputEvent& e);
/// A recording's checksum line ("# check FRAME HASH DIGESTS"): a comment to
/// anything else, checked on replay so a divergence shows where it began and
/// in which field.
std::string format_check(long long frame, std::uint64_t checksum, const std::string& digests);
/// The field names the following checks' digests stand for ("# fields A B ...").
std::string format_fields(const std::vector<std::string>& fields);
/// "FRAME http HANDLE ok|fail STATUS BODY": a reply delivered in that frame,
/// its body in Base64 ("-" when empty).
std::string format_http(long long frame, const HttpReply& r);
/// "FRAME date VALUE": the date value the game read in that frame.
std::string format_date(long long frame, double date);
/// "FRAME event KIND WHAT HANDLE STATUS TEXT": an event from the outside
/// world (the link's) delivered in that frame, its text in Base64.
std::string format_outside(long long frame, const AsyncEvent& e);

/// The "# file" and "# start" lines of `start` (not its view), each ending
/// in a newline.
std::string format_start(const RecordedStart& start);
/// "# view FROM TO".
std::string format_view(long long from, long long to);

/// The first line of a recording.
std::string recording_header(std::uint64_t seed, const std::string& display);

}  // namespace ok
