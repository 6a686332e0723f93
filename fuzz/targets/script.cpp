// Scripts and recordings: any text either parses or names its bad line, and
// a parsed script written out again as a recording reads back to the same
// lines (so whatever --record writes, --script replays).
#include "app/script.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using ok::ScriptLine;

std::string write_line(const ScriptLine& l) {
  const std::string f = std::to_string(l.frame);
  switch (l.cmd) {
    case ScriptLine::Cmd::Input:
      return ok::format_event(l.frame, l.event);
    case ScriptLine::Cmd::Screenshot:
      return f + " screenshot " + l.file;
    case ScriptLine::Cmd::Dump:
      return f + " dump " + l.file;
    case ScriptLine::Cmd::Quit:
      return f + " quit";
    case ScriptLine::Cmd::Check:
      return ok::format_check(l.frame, l.checksum, l.digests);
    case ScriptLine::Cmd::Http:
      return ok::format_http(l.frame, l.reply);
    case ScriptLine::Cmd::Date:
      return ok::format_date(l.frame, l.date);
    case ScriptLine::Cmd::Event:
      return ok::format_outside(l.frame, l.outside);
  }
  std::abort();
}

/// A script written out as a recording: the header, the save files, start
/// choices and view of a kept match, and each check's field names before it
/// whenever they change.
std::string write_script(const ok::Script& sc) {
  std::string out;
  if (sc.seed || sc.display)
    out = ok::recording_header(sc.seed.value_or(0), sc.display.value_or("")) + "\n";
  out += ok::format_start(sc.start);
  if (sc.start.view_from > 0) out += ok::format_view(sc.start.view_from, sc.start.view_to) + "\n";
  int fields = -1;
  for (const ScriptLine& l : sc.lines) {
    if (l.cmd == ScriptLine::Cmd::Check && l.fields != fields && l.fields >= 0 &&
        static_cast<std::size_t>(l.fields) < sc.field_sets.size()) {
      fields = l.fields;
      out += ok::format_fields(sc.field_sets[static_cast<std::size_t>(fields)]) + "\n";
    }
    out += write_line(l) + "\n";
  }
  return out;
}

bool same(const ScriptLine& a, const ScriptLine& b) {
  const ok::InputEvent &x = a.event, &y = b.event;
  if (a.cmd != b.cmd || a.frame != b.frame || a.file != b.file || a.checksum != b.checksum)
    return false;
  if (a.cmd != ScriptLine::Cmd::Input) return true;
  // Coordinates are written with all their digits: they come back bit for
  // bit. A stick's value keeps six decimals, enough for a controller's own.
  const bool same_x =
      x.kind == ok::InputEvent::Kind::PadAxis ? std::fabs(x.x - y.x) <= 5e-7 : x.x == y.x;
  return x.kind == y.kind && x.finger == y.finger && same_x && x.y == y.y && x.key == y.key &&
         x.axis == y.axis && x.text == y.text && x.ms == y.ms;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto script = ok::parse_script(text, &error);
  if (!script) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  long long last = 0;
  for (const ScriptLine& l : script->lines) {
    if (l.frame < last) std::abort();
    last = l.frame;
  }
  // Written out and read back, a script gives the same lines and writes the same again.
  const std::string again = write_script(*script);
  const auto back = ok::parse_script(again, &error);
  if (!back || back->lines.size() != script->lines.size()) std::abort();
  for (std::size_t i = 0; i < back->lines.size(); ++i)
    if (script->lines[i].cmd == ScriptLine::Cmd::Input && !same(back->lines[i], script->lines[i]))
      std::abort();
  if (write_script(*back) != again) std::abort();
  return 0;
}
