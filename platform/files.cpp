/*
 * Implements a private save folder on POSIX file calls, and an INI reader and writer on top of it.
 * Calls that reach a file by name get its path from path_of, so they fail until init_save_dir has
 * stored a folder; calls given a full path go straight to the disk. The folder, the last error and
 * the test switches are shared through state(). Replacing a file runs temp file, rename, folder
 * sync in that order. An Ini keeps its sections and entries in order in memory, and saving turns
 * them back into text for the atomic writers.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "platform/detail/files_impl.h"

namespace ok::files {

namespace fs = std::filesystem;
using detail::fail;
using detail::state;

namespace {

// Joins a checked name to the save folder. The 0 passed to fail() marks a refusal with no system
// error behind it.
std::optional<fs::path> path_of(std::string_view name) {
  const fs::path& dir = state().dir;
  if (dir.empty()) {
    fail("no save directory", 0);
    return std::nullopt;
  }
  if (!valid_name(name)) {
    fail("refused file name \"" + std::string(name) + "\"", 0);
    return std::nullopt;
  }
  return dir / std::string(name);
}

}  // namespace

bool init_save_dir(const fs::path& dir, std::string* error) {
  auto bad = [&](std::string why) {
    if (error) *error = why;
    state().error = std::move(why);
    return false;
  };
  if (dir.empty()) return bad("empty save directory");
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return bad("cannot create save directory " + dir.string() + ": " + ec.message());
  if (!fs::is_directory(dir, ec)) return bad(dir.string() + " is not a directory");
  // Prove that files can be made and removed there before anything relies on it.
  const fs::path probe = dir / (".probe" + std::to_string(::getpid()));
  // The process number in the probe's name keeps two programs starting at once from removing each
  // other's probe.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return bad("save directory " + dir.string() + " is not writable: " + std::strerror(errno));
  ::close(fd);
  if (::unlink(probe.c_str()) != 0)
    return bad("cannot remove files in " + dir.string() + ": " + std::strerror(errno));
  // Stored as an absolute path so that a later change of working directory does not move the save
  // folder. It is set before recover(), which takes no path of its own.
  state().dir = fs::absolute(dir, ec);
  if (ec) state().dir = dir;
  // A commit that cannot be finished leaves old and new files side by side:
  // loading them would mix the two, so the folder is left as it is for a
  // later start. Leftover temp files that will not go are only clutter.
  recover();
  if (fs::exists(dir / std::string(detail::kCommitRecord), ec))
    return bad("the last save in " + dir.string() + " could not be finished (" + last_error() +
               "); nothing was changed");
  return true;
}

bool set_save_dir(const fs::path& dir) {
  return init_save_dir(dir, nullptr);
}

const fs::path& save_dir() {
  return state().dir;
}

bool valid_name(std::string_view name) {
  // Two dots are refused anywhere, so "a..b" fails as well as "..", while a name with one leading
  // dot passes.
  if (name.empty() || name.size() > 255 || name == "." || name.find("..") != std::string_view::npos)
    return false;
  // A string_view may hold a NUL, but c_str() would end the path there and a different file would
  // be opened.
  for (const char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

bool exists(std::string_view name) {
  const auto p = path_of(name);
  if (!p) return false;
  struct stat st {};
  // lstat looks at a link itself, so a dangling link counts as existing.
  return ::lstat(p->c_str(), &st) == 0;
}

bool remove(std::string_view name) {
  const auto p = path_of(name);
  if (!p) return false;
  struct stat st {};
  // Only a missing file counts as already removed. After other lstat errors the unlink is still
  // tried, so that its result decides.
  if (::lstat(p->c_str(), &st) != 0 && errno == ENOENT) return true;
  if (!detail::unlink_file(*p)) return false;
  // The folder is synced because the removal is a change to the folder, not to the file.
  return detail::sync_dir(state().dir);
}

std::optional<std::vector<std::uint8_t>> read_path(const fs::path& path, std::size_t max_bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    fail("cannot open " + path.string());
    return std::nullopt;
  }
  struct stat st {};
  // The check uses the open descriptor, not the path, so it describes the very file that is read
  // even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fail(path.string() + " is not a regular file", 0);
    return std::nullopt;
  }
  std::vector<std::uint8_t> out;
  // The size is only a hint for the first allocation, capped so that a huge file cannot reserve
  // more than the caller asked for. The loop reads what is really there.
  out.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), max_bytes));
  std::uint8_t chunk[16384];
  bool ok = true;
  // Stopping at max_bytes is not an error, and the result does not tell whether more followed.
  // With max_bytes 20000 and full reads, the first asks for 16384 bytes and the second for 3616.
  while (out.size() < max_bytes) {
    const std::size_t want = std::min(sizeof chunk, max_bytes - out.size());
    const ssize_t n = ::read(fd, chunk, want);
    if (n < 0) {
      // A signal interrupted the read before any data arrived, so it is simply repeated.
      if (errno == EINTR) continue;
      ok = fail("cannot read " + path.string());
      break;
    }
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return out;
}

std::optional<std::vector<std::uint8_t>> read(std::string_view name) {
  const auto p = path_of(name);
  if (!p) return std::nullopt;
  // One byte more than allowed tells a file at the cap from a bigger one.
  auto bytes = read_path(*p, kMaxFileBytes + 1);
  // A file of 8388608 bytes passes; a longer one comes back as 8388609 bytes and is refused.
  if (bytes && bytes->size() > kMaxFileBytes) {
    fail(p->string() + " is too large", 0);
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::vector<std::uint8_t>> read_prefix(std::string_view name, std::size_t max_bytes) {
  const auto p = path_of(name);
  if (!p) return std::nullopt;
  // The cap is applied by shortening the request, so a file above it still yields its beginning
  // here, where read() would refuse it.
  return read_path(*p, std::min(max_bytes, kMaxFileBytes));
}

bool write_atomic_path(const fs::path& path, std::span<const std::uint8_t> bytes) {
  const auto tmp = detail::write_temp(path, bytes);
  if (!tmp) return false;
  // The target is touched only once the temp file is complete, so a reader finds either the old
  // contents or the new, not a part.
  if (!detail::rename_file(*tmp, path)) {
    ::unlink(tmp->c_str());
    return false;
  }
  fs::path dir = path.parent_path();
  // A bare name such as "a.ini" has an empty parent path, which stands for the current directory.
  return detail::sync_dir(dir.empty() ? fs::path(".") : dir);
}

bool write_atomic(std::string_view name, std::span<const std::uint8_t> bytes) {
  const auto p = path_of(name);
  if (!p) return false;
  return write_atomic_path(*p, bytes);
}

namespace {

/// True when something other than a regular file stands at `path`.
bool special_file(const fs::path& path) {
  // stat follows links, so a link to a device counts as special. A path that does not exist does
  // not, which lets callers create it.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace

bool write_output(const fs::path& path, std::span<const std::uint8_t> bytes) {
  // A link to a regular file is written through: the rename goes to its
  // target, so the link stays. A dangling one is replaced as a new file is.
  std::error_code ec;
  if (fs::is_symlink(path, ec)) {
    const fs::path target = fs::canonical(path, ec);
    // A link to a device falls through to the direct write below. A dangling link makes
    // canonical() fail and is handled as a new file.
    if (!ec && !special_file(target)) return write_atomic_path(target, bytes);
  }
  // A rename would replace the device or pipe itself with a regular file.
  if (!special_file(path)) return write_atomic_path(path, bytes);
  // No O_CREAT or O_TRUNC: this point is reached only when something other than a regular file
  // already stands there.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return fail("cannot open " + path.string());
  const bool ok = detail::write_all(fd, bytes);
  // Kept before close(), which may overwrite errno.
  const int err = errno;
  ::close(fd);
  return ok || fail("cannot write " + path.string(), err);
}

OutputFile::~OutputFile() {
  // The result is lost here, so a caller that must know whether the last text was written has to
  // call flush() itself first.
  flush();
  if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::open(const fs::path& path) {
  if (fd_ >= 0) ::close(fd_);
  const bool special = special_file(path);
  // The mode 0600 applies only when this call creates the file; an existing one is handled by the
  // fchmod below.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (special ? 0 : O_TRUNC), 0600);
  if (fd_ < 0) return fail("cannot open " + path.string());
  struct stat st {};
  // An older file of that name keeps its mode on open; what is typed may be private.
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0777) != 0600 &&
      ::fchmod(fd_, 0600) != 0) {
    fail("cannot make " + path.string() + " private");
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  // Failure is sticky in flush(), so a reopened object has to start afresh.
  ok_ = true;
  pending_.clear();
  return true;
}

void OutputFile::write(std::string_view text) {
  pending_ += text;
  // While a file is open, fewer than 65536 bytes are left waiting when this returns; a killed
  // process loses at most those.
  if (pending_.size() >= 64 * 1024) flush();
}

bool OutputFile::flush() {
  if (fd_ < 0) return false;
  if (!pending_.empty()) {
    // After one failed write, later text is dropped rather than written behind a gap. The buffer
    // is cleared either way, so it cannot grow without end.
    if (ok_ &&
        !detail::write_all(fd_, std::span(reinterpret_cast<const std::uint8_t*>(pending_.data()),
                                          pending_.size())))
      ok_ = fail("cannot write a recording");
    pending_.clear();
  }
  return ok_;
}

Recovery recover() {
  return detail::recover_dir();
}

const std::string& last_error() {
  return state().error;
}

int last_error_number() {
  return state().error_number;
}

namespace testing {
void fail_writes_after(int n) {
  // All negative values become -1, the value reset() uses for no limit; 0 makes the very next
  // write fail.
  state().writes_left = n < 0 ? -1 : n;
}
void fail_removes(bool on) {
  state().fail_removes = on;
}
void set_step_hook(StepHook hook) {
  state().step_hook = std::move(hook);
}
// Puts back the three test switches only; the save folder and the last error stay.
void reset() {
  state().writes_left = -1;
  state().fail_removes = false;
  state().step_hook = nullptr;
}
}  // namespace testing

}  // namespace ok::files

namespace ok {

namespace {

// Returns a view into the same text, so the result lives only as long as the input. Text of
// nothing but blanks gives an empty view.
std::string_view trim(std::string_view s) {
  const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

// Reads line by line and silently skips lines it cannot use. A repeated section continues the
// earlier one, and a repeated key keeps its place but takes the later value: "a=1", "[s]", "b=2",
// "[s]", "b=3" gives a=1 in the unnamed section and b=3 in s.
Ini Ini::parse(std::string_view text) {
  Ini ini;
  Section* current = nullptr;
  // Adding a section can move the others in memory, so a pointer from an earlier call may dangle.
  // Only `current` is kept, and it is replaced on each call.
  auto section_named = [&](std::string_view name) -> Section* {
    for (auto& s : ini.sections_)
      if (s.name == name) return &s;
    ini.sections_.push_back(Section{std::string(name), {}});
    return &ini.sections_.back();
  };
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    // Without a final newline, eol is npos and substr takes the rest. Trimming also drops the '\r'
    // of Windows line ends.
    std::string_view line = trim(text.substr(0, eol));
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      if (close == std::string_view::npos) continue;
      current = section_named(trim(line.substr(1, close - 1)));
      continue;
    }
    // The first '=' splits the line, so "k=a=b" gives key k and value "a=b".
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = trim(line.substr(0, eq));
    std::string_view value = trim(line.substr(eq + 1));
    // Removes one pair of quotes after trimming, so blanks inside them survive. The size check
    // keeps a lone quote as it is.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (key.empty()) continue;
    // Entries before any header go to a section with an empty name, created only when needed.
    if (!current) current = section_named("");
    bool replaced = false;
    for (auto& [k, v] : current->entries) {
      if (k == key) {
        v = std::string(value);
        replaced = true;
        break;
      }
    }
    if (!replaced) current->entries.emplace_back(std::string(key), std::string(value));
  }
  return ini;
}

Ini Ini::parse(std::span<const std::uint8_t> bytes) {
  return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<Ini> Ini::load(const std::filesystem::path& path) {
  const auto bytes = files::read_path(path);
  if (!bytes) return std::nullopt;
  // The Ini copies keys and values into its own strings, so the bytes may go once parsing is done.
  return parse(std::span<const std::uint8_t>(*bytes));
}

std::optional<Ini> Ini::load_save_file(std::string_view name) {
  const auto bytes = files::read(name);
  if (!bytes) return std::nullopt;
  return parse(std::span<const std::uint8_t>(*bytes));
}

// Matches exactly, including case. The pointer leads into sections_, so it must not be kept across
// a set_ call.
const std::string* Ini::find(std::string_view section, std::string_view key) const {
  for (const auto& s : sections_) {
    if (s.name != section) continue;
    for (const auto& [k, v] : s.entries)
      if (k == key) return &v;
  }
  return nullptr;
}

bool Ini::has(std::string_view section, std::string_view key) const {
  return find(section, key) != nullptr;
}

std::optional<std::string> Ini::get(std::string_view section, std::string_view key) const {
  const std::string* v = find(section, key);
  if (!v) return std::nullopt;
  return *v;
}

std::string Ini::get_string(std::string_view section, std::string_view key,
                            std::string_view fallback) const {
  const std::string* v = find(section, key);
  return v ? *v : std::string(fallback);
}

long long Ini::get_int(std::string_view section, std::string_view key, long long fallback) const {
  const std::string* v = find(section, key);
  if (!v || v->empty()) return fallback;
  const char* first = v->data();
  const char* last = v->data() + v->size();
  // from_chars accepts a leading '-' but not '+', so the plus is skipped here.
  if (*first == '+') ++first;
  long long out = 0;
  const auto [ptr, ec] = std::from_chars(first, last, out);
  // Both checks matter: ec catches overflow and text with no number, ptr catches leftovers. "+12"
  // gives 12, "12px" gives the fallback.
  if (ec != std::errc() || ptr != last) return fallback;
  return out;
}

double Ini::get_real(std::string_view section, std::string_view key, double fallback) const {
  const std::string* v = find(section, key);
  if (!v || v->empty()) return fallback;
  const char* first = v->data();
  const char* last = v->data() + v->size();
  if (*first == '+') ++first;
  double out = 0;
  const auto [ptr, ec] = std::from_chars(first, last, out);
  // from_chars also reads "inf" and "nan", which are turned into the fallback here.
  if (ec != std::errc() || ptr != last || !std::isfinite(out)) return fallback;
  return out;
}

void Ini::set_string(std::string_view section, std::string_view key, std::string_view value) {
  // Line breaks would split the entry when read back.
  std::string clean;
  for (const char c : value)
    if (c != '\n' && c != '\r') clean.push_back(c);
  Section* sec = nullptr;
  for (auto& s : sections_)
    if (s.name == section) sec = &s;
  if (!sec) {
    sections_.push_back(Section{std::string(section), {}});
    sec = &sections_.back();
  }
  // An existing key is changed in place, so it keeps its position when written back.
  for (auto& [k, v] : sec->entries) {
    if (k == key) {
      v = std::move(clean);
      return;
    }
  }
  sec->entries.emplace_back(std::string(key), std::move(clean));
}

void Ini::set_int(std::string_view section, std::string_view key, long long value) {
  set_string(section, key, std::to_string(value));
}

void Ini::set_real(std::string_view section, std::string_view key, double value) {
  char buf[64];
  // Gives the shortest text that reads back as the same double, with a '.' whatever the locale.
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  set_string(section, key, ec == std::errc() ? std::string_view(buf, ptr - buf) : "0");
}

std::string Ini::serialise() const {
  std::string out;
  for (const auto& s : sections_) {
    // The unnamed section needs no header at the top, since parse() puts leading entries there.
    // Further down it is written as "[]", or its entries would join the section before it.
    if (!s.name.empty() || !out.empty()) {
      if (!out.empty()) out += '\n';
      out += '[' + s.name + "]\n";
    }
    for (const auto& [k, v] : s.entries) {
      // Quotes keep what reading would otherwise trim or unwrap.
      const bool quote =
          !v.empty() && (trim(v) != v || (v.size() >= 2 && v.front() == '"' && v.back() == '"'));
      // A value that itself has quotes at both ends gets a second pair; parse() removes one pair,
      // so the original returns. An empty value is written as "k=" and reads back empty.
      out += k + '=' + (quote ? '"' + v + '"' : v) + '\n';
    }
  }
  return out;
}

bool Ini::save(const std::filesystem::path& path) const {
  const std::string text = serialise();
  return files::write_atomic_path(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                          text.size()));
}

bool Ini::save_save_file(std::string_view name) const {
  const std::string text = serialise();
  return files::write_atomic(
      name, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                          text.size()));
}

}  // namespace ok
