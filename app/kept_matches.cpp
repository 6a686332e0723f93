/*
 * Keeps recordings as numbered .rec files in one folder and assembles each match's recording from
 * the lines of a run. The next number is worked out from the files present, so no counter is
 * stored. MatchKeeper gathers text through header() and line(), while frame_done() notices the
 * match room opening and closing. A close, or finish() during a match, passes the whole run so far
 * to keep_match_file(), which then prunes old matches. Clips share the numbering and writing code
 * but are not pruned.
 */
#include "app/kept_matches.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <system_error>
#include <utility>

#include "app/state_dump.h"
#include "platform/files.h"

namespace ok {
namespace {

namespace fs = std::filesystem;

// Save files are a few kilobytes; anything bigger in the folder is not one.
constexpr std::uintmax_t kMaxSaveFile = 256 * 1024;

// "PREFIX-N.rec" files in `dir` by N, oldest first.
std::vector<std::pair<long long, fs::path>> numbered(const fs::path& dir,
                                                     const std::string& prefix) {
  std::vector<std::pair<long long, fs::path>> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix + "-", 0) != 0 || entry.path().extension() != ".rec") continue;
    // The 5 counts the dash and the four characters of ".rec": for "match-12.rec" with prefix
    // "match" this takes 12 - 5 - 5 = 2 characters from position 6, "12".
    const std::string digits = name.substr(prefix.size() + 1, name.size() - prefix.size() - 5);
    // At most twelve digits, all plain, so std::stoll below can neither overflow nor throw.
    if (digits.empty() || digits.size() > 12 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    out.emplace_back(std::stoll(digits), entry.path());
  }
  // Sorting by number rather than by name puts match-10 after match-9; the pruning and the next
  // number both rely on this order.
  std::sort(out.begin(), out.end());
  return out;
}

// Temp files of kept matches and clips whose writer was killed before the
// rename (".match-3.rec.tmpPID-N"): the writing process is gone.
void remove_stale_temps(const fs::path& dir) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    const auto tmp = name.find(".rec.tmp");
    if (tmp == std::string::npos || (name.rfind(".match-", 0) != 0 && name.rfind(".clip-", 0) != 0))
      continue;
    // Skips the 8 characters of ".rec.tmp"; strtol then stops at the dash after the PID.
    const long pid = std::strtol(name.c_str() + tmp + 8, nullptr, 10);
    // Signal 0 just probes. A PID of 0 or below would address process groups, and an error other
    // than ESRCH (such as EPERM) means the process exists, so its file stays.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      fs::remove(entry.path(), ec);
  }
}

fs::path write_next(const fs::path& dir, const std::string& prefix, const std::string& text) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  remove_stale_temps(dir);
  const auto have = numbered(dir, prefix);
  // One above the highest number, so gaps are not refilled: with 3 to 7 present the next is 8.
  const long long next = have.empty() ? 1 : have.back().first + 1;
  const fs::path path = dir / (prefix + "-" + std::to_string(next) + ".rec");
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (!files::write_atomic_path(path, std::span(bytes, text.size()))) return {};
  return path;
}

}  // namespace

fs::path replays_dir(const fs::path& save_dir) {
  return save_dir / "replays";
}

std::vector<std::pair<std::string, std::string>> save_files_now(const fs::path& save_dir) {
  std::vector<std::pair<std::string, std::string>> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(save_dir, ec)) {
    const std::string name = entry.path().filename().string();
    // Temp files of a write in progress start with a dot.
    if (name.empty() || name[0] == '.' || !files::valid_name(name)) continue;
    // When the size cannot be read, file_size() returns the largest value, so such a file is
    // skipped too.
    if (!entry.is_regular_file(ec) || entry.file_size(ec) > kMaxSaveFile) continue;
    if (auto bytes = files::read_path(entry.path(), kMaxSaveFile))
      out.emplace_back(name, std::string(bytes->begin(), bytes->end()));
  }
  // Directory order is unspecified; sorting gives the same list for the same files.
  std::sort(out.begin(), out.end());
  return out;
}

fs::path keep_match_file(const fs::path& dir, const std::string& text) {
  const fs::path path = write_next(dir, "match", text);
  if (path.empty()) return path;
  const auto have = numbered(dir, "match");
  std::error_code ec;
  // Adding on the left avoids an unsigned underflow with few files: with 7 files indexes 0 and 1
  // go, with 3 none do.
  for (std::size_t i = 0; i + kKeptMatches < have.size(); ++i) fs::remove(have[i].second, ec);
  return path;
}

fs::path keep_clip_file(const fs::path& dir, const std::string& text) {
  return write_next(dir, "clip", text);
}

MatchKeeper::MatchKeeper(fs::path dir, RecordedStart start)
    : dir_(std::move(dir)), start_(std::move(start)) {}

void MatchKeeper::line(const std::string& line) {
  if (too_long_) return;
  lines_ += line;
  lines_ += '\n';
  if (lines_.size() + header_.size() > kMaxKeptBytes) {
    // This holds for the rest of the run: later lines, frames and finish() all return early.
    too_long_ = true;
    lines_.clear();
    from_ = 0;
    std::fprintf(stderr, "orbitkick: this run is too long to keep its matches to watch again\n");
  }
}

void MatchKeeper::frame_done(long long frame, bool in_match) {
  if (too_long_) return;
  // A room starts at the end of a frame: the match's first frame is the next.
  if (in_match && from_ == 0) from_ = frame + 1;
  if (in_match || from_ == 0) return;
  // The match room ended with this frame: the recording ends here too.
  write(frame, closing_lines(frame));
}

void MatchKeeper::finish(long long frame) {
  if (too_long_ || from_ == 0) return;
  write(frame, "");
}

void MatchKeeper::write(long long to, const std::string& closing) {
  const std::string text =
      header_ + "\n" + format_start(start_) + format_view(from_, to) + "\n" + lines_ + closing;
  // Ready for the next match. lines_ is kept, because that match's recording needs everything
  // before it as well.
  from_ = 0;
  const fs::path kept = keep_match_file(dir_, text);
  if (kept.empty()) {
    std::fprintf(stderr, "orbitkick: cannot keep the match in %s: %s\n", dir_.c_str(),
                 files::last_error().c_str());
  } else if (on_kept_) {
    on_kept_(kept);
  }
}

}  // namespace ok
