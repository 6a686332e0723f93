#include "app/replay_clip.h"

#include <charconv>

#include "app/script.h"

namespace ok {
namespace {

// The frame a line belongs to: its first word, or a check's; -1 for lines
// of no frame (header, files, field names, comments).
long long line_frame(std::string_view line) {
  std::string_view num = line;
  if (line.rfind("# check ", 0) == 0) num = line.substr(8);
  long long frame = -1;
  const auto r = std::from_chars(num.data(), num.data() + num.size(), frame);
  if (r.ec != std::errc() || r.ptr == num.data()) return -1;
  if (r.ptr != num.data() + num.size() && *r.ptr != ' ') return -1;
  return frame;
}

bool is_quit(std::string_view line) {
  const auto sp = line.find(' ');
  return sp != std::string_view::npos && line.substr(sp) == " quit";
}

}  // namespace

std::string cut_clip(std::string_view text, long long from, long long to,
                     const std::string& closing) {
  std::string out;
  bool first = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    const std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (line.rfind("# view ", 0) == 0 || is_quit(line)) continue;
    // Lines come in frame order: the first one after the cut ends the clip.
    if (line_frame(line) > to) break;
    out.append(line).push_back('\n');
    if (first) out += format_view(from, to) + "\n";
    first = false;
  }
  return out + closing;
}

}  // namespace ok
