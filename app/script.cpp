/*
 * Turns script text into a Script and turns events back into lines, in one shared format, so a
 * change to a formatter needs the same change in parse_script. The parser takes each line in turn:
 * first the recording header, then the '#' lines that carry data, then plain comments, and last
 * FRAME COMMAND. Frame numbers may repeat but not fall, and accepted checks count in that order
 * too. Field names must come before the checks whose digests they explain. A bad command line ends
 * the parse with no partial script.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/base64.h"
#include "platform/files.h"

namespace ok {
namespace {

// A stray carriage return separates words too: left in a file name, a
// recording could not write it back.
bool word_gap(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// The words are views into `s` and live only as long as its text, so parse_script copies what it
// keeps. Runs of gaps give no empty words: " 5  quit " yields "5" and "quit".
std::vector<std::string_view> split_ws(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && word_gap(s[i])) ++i;
    std::size_t j = i;
    while (j < s.size() && !word_gap(s[j])) ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Succeeds only when the number fills the whole word: "12" passes, while "12x" and "+12" fail.
// `out` can change even on failure, as "12x" leaves 12 in it, so callers must go by the result.
template <class T>
bool parse_num(std::string_view s, T& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// from_chars also reads "inf" and "nan". Without the finite check a nan would pass range tests
// such as -1 to 1, because every comparison with it is false.
bool parse_real(std::string_view s, double& out) {
  if (!parse_num(s, out)) return false;
  return std::isfinite(out);
}

// The rest of the line after the first `skip` words, for free text.
std::string_view rest_after(std::string_view line, int skip) {
  std::size_t i = 0;
  for (int w = 0; w < skip; ++w) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
  }
  // Just one gap character is dropped, so further spaces belong to the text: "5 type  hi" gives "
  // hi". With nothing after the command, `i` equals the line's size and the result is empty.
  if (i < line.size()) ++i;  // the one separator
  return i <= line.size() ? line.substr(i) : std::string_view{};
}

// A Base64 text, "-" for an empty one.
bool parse_body(std::string_view s, std::string& out) {
  if (s == "-") {
    out.clear();
    return true;
  }
  // `out` is replaced only after the whole text has decoded; a failed decode leaves it as it was.
  auto text = base64::decode_text(s);
  if (!text) return false;
  out = std::move(*text);
  return true;
}

// The dash keeps the word count fixed. An empty body written as nothing would vanish in split_ws,
// and the line would fail its count check on reading.
std::string body_text(const std::string& body) {
  return body.empty() ? "-" : base64::encode(body);
}

// Events from the outside world a recording may hold, by name.
constexpr std::pair<std::string_view, AsyncEvent::Kind> kOutsideKinds[] = {
    {"link", AsyncEvent::Kind::Link},
};

// Reading and writing search the same table, so one new row there makes a kind known in both
// directions.
std::optional<AsyncEvent::Kind> outside_kind(std::string_view name) {
  for (const auto& [n, k] : kOutsideKinds)
    if (n == name) return k;
  return std::nullopt;
}

std::string_view outside_name(AsyncEvent::Kind kind) {
  for (const auto& [n, k] : kOutsideKinds)
    if (k == kind) return n;
  return "link";
}

// 17 significant digits are enough to bring any finite double back exactly, so a replay sees the
// same coordinates: 0.1 is written as 0.10000000000000001.
std::string fmt_real(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// "# file", "# start" and "# view" lines: nullopt when the line is none of
// them, else whether it was well formed.
std::optional<bool> parse_start_line(const std::vector<std::string_view>& w, RecordedStart& st) {
  // The '#' must stand alone as a word, so "#file" stays an ordinary comment. A hand-written
  // comment opening with "# file", "# start" or "# view" is taken as data and has to be well
  // formed.
  if (w.size() < 2 || w[0] != "#") return std::nullopt;
  if (w[1] == "file") {
    std::string bytes;
    // Only plain names: a recording never places a file outside its folder.
    if (w.size() != 4 || !files::valid_name(w[2]) || !parse_body(w[3], bytes)) return false;
    st.files.emplace_back(std::string(w[2]), std::move(bytes));
    return true;
  }
  if (w[1] == "view") {
    // Both ends are inclusive of equality and start at 1: "# view 100 100" passes, "# view 0 50"
    // and "# view 100 50" do not.
    return w.size() == 4 && parse_num(w[2], st.view_from) && parse_num(w[3], st.view_to) &&
           st.view_from >= 1 && st.view_to >= st.view_from;
  }
  if (w[1] != "start") return std::nullopt;
  if (w.size() == 4 && w[2] == "room") {
    st.room = std::string(w[3]);
    return true;
  }
  if (w.size() == 4 && w[2] == "language") {
    st.language = std::string(w[3]);
    return true;
  }
  std::string value;
  // The value travels as one Base64 word, so it may hold spaces or newlines. A wrong word count or
  // a failed decode falls through to the final false.
  if (w.size() == 5 && w[2] == "set" && parse_body(w[4], value)) {
    st.sets.emplace_back(std::string(w[3]), std::move(value));
    return true;
  }
  return false;
}

}  // namespace

std::optional<Script> parse_script(std::string_view text, std::string* error) {
  Script sc;
  // Starts at 0 so that outside events before the first frame pass the order test.
  long long last_frame = 0;
  int line_no = 0;
  // `error` may be null. line_no is captured by reference, so the message names the line being
  // read at that moment.
  auto fail = [&](const std::string& why) -> std::optional<Script> {
    if (error) *error = "line " + std::to_string(line_no) + ": " + why;
    return std::nullopt;
  };
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? text.npos : nl - pos);
    // Going one past the end stops the loop after a last line without a newline. Text ending in a
    // newline yields one more empty line, which is skipped as having no words.
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Header of a recording: "# orbitkick recording V seed=N display=WxH".
    if (line.rfind("# orbitkick recording", 0) == 0) {
      const auto head = split_ws(line);
      // The version is the fourth word, after "#", "orbitkick" and "recording". It is checked
      // before anything else in the header, so a newer format is refused and not half understood.
      if (head.size() < 4 || !parse_num(head[3], sc.version) || sc.version < 1)
        return fail("a recording header needs its version");
      if (sc.version > kRecordingVersion)
        return fail("recording version " + std::to_string(sc.version) +
                    " is newer than this game reads (" + std::to_string(kRecordingVersion) + ")");
      for (auto w : head) {
        std::uint64_t seed = 0;
        // The seed is parsed into a local first, so an unreadable one leaves sc.seed unset.
        if (w.rfind("seed=", 0) == 0 && parse_num(w.substr(5), seed)) sc.seed = seed;
        if (w.rfind("display=", 0) == 0) sc.display = std::string(w.substr(8));
      }
      continue;
    }
    auto words = split_ws(line);
    // Three outcomes: no value means the line is something else and parsing goes on below, false
    // ends the parse, and true means sc.start already holds the data.
    if (const auto start = parse_start_line(words, sc.start)) {
      if (!*start) return fail("a damaged file, start or view line");
      continue;
    }
    if (words.size() >= 2 && words[0] == "#" && words[1] == "fields") {
      // Each "# fields" line adds a set and leaves the earlier ones in place, because checks
      // already read refer to them by index.
      sc.field_sets.emplace_back(words.begin() + 2, words.end());
      continue;
    }
    if ((words.size() == 4 || words.size() == 5) && words[0] == "#" && words[1] == "check") {
      ScriptLine sl;
      sl.line_no = line_no;
      sl.cmd = ScriptLine::Cmd::Check;
      // Unlike a command, a check that does not parse or that goes back in frames is dropped
      // without an error, and last_frame stays as it was.
      if (parse_num(words[2], sl.frame) && parse_num(words[3], sl.checksum) &&
          sl.frame >= last_frame) {
        last_frame = sl.frame;
        // Digests count only when they match the field names before them.
        if (words.size() == 5 && !sc.field_sets.empty() &&
            words[4].size() == 4 * sc.field_sets.back().size()) {
          // Each field takes four characters, so three names need a digest word of 12. The stored
          // index is that of the latest set: with two sets read, it is 1. Otherwise the check
          // keeps its checksum alone and `fields` stays -1.
          sl.digests = std::string(words[4]);
          sl.fields = static_cast<int>(sc.field_sets.size()) - 1;
        }
        sc.lines.push_back(std::move(sl));
      }
      continue;
    }
    // Comments: '#' at the start of a word. Free-text commands keep theirs.
    if (words.empty() || words[0][0] == '#') continue;
    if (words.size() < 2) return fail("expected FRAME COMMAND");
    ScriptLine sl;
    sl.line_no = line_no;
    const bool outside = words[1] == "http" || words[1] == "date" || words[1] == "event";
    // Recorded replies, dates and events may stand at frame 0; input and the other commands begin
    // at 1.
    if (!parse_num(words[0], sl.frame) || sl.frame < (outside ? 0 : 1))
      return fail("bad frame number");
    if (sl.frame < last_frame) return fail("frames must not decrease");
    last_frame = sl.frame;
    std::string_view cmd = words[1];
    // Drop a trailing comment for commands without free text.
    std::vector<std::string_view> args;
    // Arguments end at the first word that starts with '#', so no file or key name can begin with
    // one. A '#' inside a word is kept.
    for (std::size_t i = 2; i < words.size() && words[i][0] != '#'; ++i) args.push_back(words[i]);
    auto need = [&](std::size_t n) { return args.size() == n; };
    InputEvent& e = sl.event;
    using K = InputEvent::Kind;
    if (cmd == "touch_down" || cmd == "touch_move" || cmd == "touch_up") {
      if (!need(3)) return fail(std::string(cmd) + " needs F X Y");
      if (!parse_num(args[0], e.finger) || e.finger < 0 || e.finger > 2)
        return fail("finger must be 0, 1 or 2");
      if (!parse_real(args[1], e.x) || !parse_real(args[2], e.y)) return fail("bad coordinate");
      e.kind = cmd == "touch_down" ? K::TouchDown : cmd == "touch_move" ? K::TouchMove : K::TouchUp;
    } else if (cmd == "key_down" || cmd == "key_up") {
      if (!need(1)) return fail(std::string(cmd) + " needs a key name");
      auto k = key_from_name(args[0]);
      if (!k) return fail("unknown key " + std::string(args[0]));
      e.kind = cmd == "key_down" ? K::KeyDown : K::KeyUp;
      e.key = *k;
    } else if (cmd == "pad_button") {
      if (!need(2) || (args[1] != "down" && args[1] != "up"))
        return fail("pad_button needs NAME down|up");
      auto k = pad_button_from_name(args[0]);
      if (!k) return fail("unknown gamepad button " + std::string(args[0]));
      // Gamepad buttons share the key event kinds and differ only in the key value, which is how
      // format_event later tells them apart.
      e.kind = args[1] == "down" ? K::KeyDown : K::KeyUp;
      e.key = *k;
    } else if (cmd == "pad_axis") {
      if (!need(2)) return fail("pad_axis needs NAME VALUE");
      auto a = pad_axis_from_name(args[0]);
      if (!a) return fail("unknown gamepad axis " + std::string(args[0]));
      if (!parse_real(args[1], e.x) || e.x < -1 || e.x > 1)
        return fail("pad_axis value must be -1 to 1");
      e.kind = K::PadAxis;
      e.axis = *a;
    } else if (cmd == "pad_add" || cmd == "pad_remove") {
      if (!need(0)) return fail(std::string(cmd) + " takes no arguments");
      e.kind = cmd == "pad_add" ? K::PadAdded : K::PadRemoved;
    } else if (cmd == "wheel_up" || cmd == "wheel_down") {
      if (!need(0)) return fail(std::string(cmd) + " takes no arguments");
      e.kind = cmd == "wheel_up" ? K::WheelUp : K::WheelDown;
    } else if (cmd == "answer") {
      if (!need(1) || (args[0] != "yes" && args[0] != "no")) return fail("answer yes or answer no");
      e.kind = args[0] == "yes" ? K::AnswerYes : K::AnswerNo;
    } else if (cmd == "answer_text" || cmd == "type") {
      e.kind = cmd == "type" ? K::Text : K::AnswerText;
      // Taken from the raw line and not from `args`, so inner spacing and '#' survive.
      e.text = std::string(rest_after(line, 2));
      if (cmd == "type" && e.text.empty()) return fail("type needs text");
      // A recording would write it back as the line's own end and lose it.
      if (!e.text.empty() && e.text.back() == '\r')
        return fail(std::string(cmd) + " text must not end in a carriage return");
    } else if (cmd == "answer_cancel" || cmd == "dismiss" || cmd == "quit") {
      if (!need(0)) return fail(std::string(cmd) + " takes no arguments");
      if (cmd == "quit") {
        // Quit is a command of its own and leaves the line's event unset.
        sl.cmd = ScriptLine::Cmd::Quit;
      } else {
        e.kind = cmd == "dismiss" ? K::Dismiss : K::AnswerCancel;
      }
    } else if (cmd == "focus_lost") {
      if (!need(0)) return fail("focus_lost takes no arguments");
      e.kind = K::FocusLost;
    } else if (cmd == "network") {
      if (!need(1) || (args[0] != "on" && args[0] != "off")) return fail("network on or off");
      e.kind = args[0] == "on" ? K::NetworkOn : K::NetworkOff;
    } else if (cmd == "stall") {
      if (!need(1) || !parse_num(args[0], e.ms) || e.ms < 0 || e.ms > 3600000)
        return fail("stall needs milliseconds (0 to 3600000)");
      e.kind = K::Stall;
    } else if (cmd == "http") {
      sl.cmd = ScriptLine::Cmd::Http;
      HttpReply& r = sl.reply;
      if (!need(4) || !parse_num(args[0], r.handle) || r.handle < 1 ||
          (args[1] != "ok" && args[1] != "fail") || !parse_num(args[2], r.status) ||
          !parse_body(args[3], r.body))
        return fail("http needs HANDLE ok|fail STATUS BODY");
      r.ok = args[1] == "ok";
    } else if (cmd == "date") {
      sl.cmd = ScriptLine::Cmd::Date;
      if (!need(1) || !parse_real(args[0], sl.date) || sl.date <= 0)
        return fail("date needs a date value");
    } else if (cmd == "event") {
      sl.cmd = ScriptLine::Cmd::Event;
      AsyncEvent& a = sl.outside;
      auto kind = need(5) ? outside_kind(args[0]) : std::nullopt;
      if (!kind || !parse_num(args[2], a.handle) || !parse_num(args[3], a.status) ||
          !parse_body(args[4], a.text))
        return fail("event needs KIND WHAT HANDLE STATUS TEXT");
      a.kind = *kind;
      // A dash stands for an empty sub-kind, so `what` then keeps its empty default.
      if (args[1] != "-") a.what = std::string(args[1]);
    } else if (cmd == "screenshot" || cmd == "dump") {
      if (!need(1)) return fail(std::string(cmd) + " needs a file");
      sl.cmd = cmd == "dump" ? ScriptLine::Cmd::Dump : ScriptLine::Cmd::Screenshot;
      sl.file = std::string(args[0]);
    } else {
      return fail("unknown command " + std::string(cmd));
    }
    sc.lines.push_back(std::move(sl));
  }
  return sc;
}

std::string format_event(long long frame, const InputEvent& e) {
  using K = InputEvent::Kind;
  std::ostringstream o;
  o << frame << ' ';
  switch (e.kind) {
    case K::TouchDown:
    case K::TouchMove:
    case K::TouchUp:
      o << (e.kind == K::TouchDown   ? "touch_down "
            : e.kind == K::TouchMove ? "touch_move "
                                     : "touch_up ")
        << e.finger << ' ' << fmt_real(e.x) << ' ' << fmt_real(e.y);
      break;
    case K::KeyDown:
      // Pad buttons must go out as pad_button, the command whose reader looks names up among the
      // buttons.
      if (is_pad_button(e.key)) {
        o << "pad_button " << pad_button_name(e.key) << " down";
        break;
      }
      o << "key_down " << key_name(e.key);
      break;
    case K::KeyUp:
      if (is_pad_button(e.key)) {
        o << "pad_button " << pad_button_name(e.key) << " up";
        break;
      }
      o << "key_up " << key_name(e.key);
      break;
    case K::PadAxis: {
      // Six decimals bring the controller's own whole value back on replay.
      char v[32];
      std::snprintf(v, sizeof v, "%.6f", e.x);
      o << "pad_axis " << pad_axis_name(e.axis) << " " << v;
      break;
    }
    case K::PadAdded:
      o << "pad_add";
      break;
    case K::PadRemoved:
      o << "pad_remove";
      break;
    case K::WheelUp:
      o << "wheel_up";
      break;
    case K::WheelDown:
      o << "wheel_down";
      break;
    case K::Text:
      // A single space follows the command because rest_after removes exactly one; any more would
      // become part of the text.
      o << "type " << e.text;
      break;
    case K::AnswerYes:
      o << "answer yes";
      break;
    case K::AnswerNo:
      o << "answer no";
      break;
    case K::AnswerText:
      o << "answer_text " << e.text;
      break;
    case K::AnswerCancel:
      o << "answer_cancel";
      break;
    case K::Dismiss:
      o << "dismiss";
      break;
    case K::NetworkOn:
      o << "network on";
      break;
    case K::NetworkOff:
      o << "network off";
      break;
    case K::Stall:
      o << "stall " << e.ms;
      break;
    case K::Quit:
      o << "quit";
      break;
    case K::FocusLost:
      o << "focus_lost";
      break;
  }
  return o.str();
}

// With empty digests the line ends in a space and splits into four words, which the parser accepts
// as a check without fields.
std::string format_check(long long frame, std::uint64_t checksum, const std::string& digests) {
  return "# check " + std::to_string(frame) + " " + std::to_string(checksum) + " " + digests;
}

// Name order matters: the digests of the following checks are matched to it by position, four
// characters to a name.
std::string format_fields(const std::vector<std::string>& fields) {
  std::string out = "# fields";
  for (const std::string& f : fields) out += " " + f;
  return out;
}

std::string format_http(long long frame, const HttpReply& r) {
  return std::to_string(frame) + " http " + std::to_string(r.handle) + (r.ok ? " ok " : " fail ") +
         std::to_string(r.status) + " " + body_text(r.body);
}

std::string format_date(long long frame, double date) {
  return std::to_string(frame) + " date " + fmt_real(date);
}

std::string format_outside(long long frame, const AsyncEvent& e) {
  // The sub-kind is one word: a space would shift every field after it.
  std::string what = e.what.empty() ? "-" : e.what;
  // '#' is replaced as well, because a word starting with it would end the argument list on
  // reading. "a b" becomes "a_b" and is read back that way.
  for (char& ch : what)
    if (ch == ' ' || ch == '\t' || ch == '#') ch = '_';
  return std::to_string(frame) + " event " + std::string(outside_name(e.kind)) + " " + what + " " +
         std::to_string(e.handle) + " " + std::to_string(e.status) + " " + body_text(e.text);
}

// Empty room and language are left out, so the reader keeps its empty defaults. File bytes and set
// values are encoded, while names are written plain and must each be one word.
std::string format_start(const RecordedStart& start) {
  std::string out;
  for (const auto& [name, bytes] : start.files)
    out += "# file " + name + " " + body_text(bytes) + "\n";
  if (!start.room.empty()) out += "# start room " + start.room + "\n";
  if (!start.language.empty()) out += "# start language " + start.language + "\n";
  for (const auto& [field, value] : start.sets)
    out += "# start set " + field + " " + body_text(value) + "\n";
  return out;
}

std::string format_view(long long from, long long to) {
  return "# view " + std::to_string(from) + " " + std::to_string(to);
}

// The opening words must match the prefix parse_script looks for, and the version must stay
// fourth. `display` is read back up to the next gap, so it has to be a single word such as
// 640x360.
std::string recording_header(std::uint64_t seed, const std::string& display) {
  return "# orbitkick recording " + std::to_string(kRecordingVersion) +
         " seed=" + std::to_string(seed) + " display=" + display;
}

}  // namespace ok
