// Several files replaced as one commit, and the start-up repair of a commit
// that a kill interrupted. The commit record lists each temp file and the
// file it replaces; it is in place (and the folder synced) only once every
// temp file is complete, so whoever finds it can finish the renames.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/detail/files_impl.h"

namespace ok::files {

namespace fs = std::filesystem;
using detail::fail;
using detail::state;

namespace {

constexpr std::string_view kRecordHead = "orbitkick commit 1\n";
constexpr std::string_view kRecordEnd = "end\n";
constexpr std::size_t kMaxRecordBytes = 64 * 1024;

struct Entry {
  std::string temp, target;
};

std::string record_text(const std::vector<std::pair<fs::path, fs::path>>& staged) {
  std::string text(kRecordHead);
  for (const auto& [tmp, target] : staged)
    text += tmp.filename().string() + '\t' + target.filename().string() + '\n';
  text += kRecordEnd;
  return text;
}

/// The entries of a whole, well-formed record; nullopt for anything else,
/// including a temp name that does not belong to its target.
std::optional<std::vector<Entry>> parse_record(std::string_view text) {
  if (text.substr(0, kRecordHead.size()) != kRecordHead) return std::nullopt;
  text.remove_prefix(kRecordHead.size());
  std::vector<Entry> out;
  while (!text.empty()) {
    if (text == kRecordEnd) return out;
    const std::size_t eol = text.find('\n');
    if (eol == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol + 1);
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    Entry e{std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))};
    if (!valid_name(e.target) || e.target == detail::kCommitRecord ||
        !detail::is_temp_name(e.temp, e.target))
      return std::nullopt;
    out.push_back(std::move(e));
  }
  return std::nullopt;  // no end line: not a record this program finished writing
}

bool is_probe_name(std::string_view name) {
  constexpr std::string_view kProbe = ".probe";
  if (name.size() <= kProbe.size() || name.substr(0, kProbe.size()) != kProbe) return false;
  for (const char c : name.substr(kProbe.size()))
    if (c < '0' || c > '9') return false;
  return true;
}

bool regular_file(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void drop(const std::vector<std::pair<fs::path, fs::path>>& staged) {
  for (const auto& [tmp, target] : staged) ::unlink(tmp.c_str());
}

}  // namespace

namespace detail {

Recovery recover_dir() {
  Recovery r;
  const fs::path dir = state().dir;
  if (dir.empty()) return r;
  const fs::path record = dir / std::string(kCommitRecord);
  struct stat st {};
  if (::lstat(record.c_str(), &st) == 0) {
    const auto bytes = read_path(record, kMaxRecordBytes);
    const auto entries = bytes ? parse_record(std::string_view(
                                     reinterpret_cast<const char*>(bytes->data()), bytes->size()))
                               : std::nullopt;
    if (entries) {
      // A temp file still there was not renamed yet; one that is gone was.
      for (const Entry& e : *entries) {
        const fs::path tmp = dir / e.temp;
        if (regular_file(tmp) && !rename_file(tmp, dir / e.target)) {
          r.ok = false;
          return r;
        }
      }
      r.finished_commit = true;
      // The renames are on disk before the record that would redo them goes.
      if (!sync_dir(dir)) {
        r.ok = false;
        return r;
      }
    } else {
      ++r.removed;  // damaged: its temp files go with the other leftovers below
    }
    if (!unlink_file(record) || !sync_dir(dir)) {
      r.ok = false;
      return r;
    }
  }
  DIR* d = ::opendir(dir.c_str());
  if (!d) {
    r.ok = fail("cannot list " + dir.string());
    return r;
  }
  std::vector<fs::path> leftovers;
  while (const dirent* ent = ::readdir(d)) {
    const std::string_view name = ent->d_name;
    if ((is_temp_name(name) || is_probe_name(name)) && regular_file(dir / std::string(name)))
      leftovers.push_back(dir / std::string(name));
  }
  ::closedir(d);
  for (const fs::path& p : leftovers) {
    if (unlink_file(p))
      ++r.removed;
    else
      r.ok = false;
  }
  if (!leftovers.empty() && !sync_dir(dir)) r.ok = false;
  return r;
}

}  // namespace detail

WriteBatch::~WriteBatch() = default;

void WriteBatch::add(std::string_view name, std::vector<std::uint8_t> bytes) {
  for (auto& [n, b] : items_) {
    if (n == name) {
      b = std::move(bytes);
      return;
    }
  }
  items_.emplace_back(std::string(name), std::move(bytes));
}

bool WriteBatch::commit() {
  if (items_.empty()) return true;
  const fs::path dir = state().dir;
  if (dir.empty()) return fail("no save directory", 0);
  for (const auto& [name, bytes] : items_)
    if (!valid_name(name) || name == detail::kCommitRecord)
      return fail("refused file name \"" + name + "\"", 0);
  const fs::path record = dir / std::string(detail::kCommitRecord);
  // An earlier commit of this run left unfinished goes first, or its files
  // and these would mix.
  if (regular_file(record) && !detail::recover_dir().ok) return false;

  std::vector<std::pair<fs::path, fs::path>> staged;  // temp, target
  for (const auto& [name, bytes] : items_) {
    const fs::path target = dir / name;
    const auto tmp = detail::write_temp(target, bytes);
    if (!tmp) {
      drop(staged);
      return false;
    }
    staged.emplace_back(*tmp, target);
  }
  if (staged.size() == 1) {
    // One rename is atomic by itself: no record needed.
    if (!detail::rename_file(staged[0].first, staged[0].second)) {
      drop(staged);
      return false;
    }
    items_.clear();
    return detail::sync_dir(dir);
  }

  const std::string text = record_text(staged);
  const auto record_tmp = detail::write_temp(
      record, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  if (!record_tmp) {
    drop(staged);
    return false;
  }
  if (!detail::rename_file(*record_tmp, record)) {
    ::unlink(record_tmp->c_str());
    drop(staged);
    return false;
  }
  // Until the record is surely on disk nothing is decided: undo, record first.
  if (!detail::sync_dir(dir)) {
    ::unlink(record.c_str());
    drop(staged);
    return false;
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    if (!detail::rename_file(staged[i].first, staged[i].second)) {
      if (i == 0) {
        ::unlink(record.c_str());
        drop(staged);
        return false;
      }
      // Part of the set is in place: the record finishes the rest at the next
      // commit or start, so the new contents stand.
      return true;
    }
  }
  items_.clear();
  // The record goes only once the renames are on disk; should either step
  // fail, the record stays and its redo finds nothing left to rename.
  if (detail::sync_dir(dir) && detail::unlink_file(record)) detail::sync_dir(dir);
  return true;
}

}  // namespace ok::files
