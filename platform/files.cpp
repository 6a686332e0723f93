#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace ok::files {

namespace fs = std::filesystem;

namespace {

fs::path g_dir;
std::string g_error;
int g_writes_left = -1;  // < 0: never fail
bool g_fail_removes = false;
unsigned g_temp_counter = 0;

bool fail(std::string what, int err = errno) {
  g_error = std::move(what);
  if (err != 0) {
    g_error += ": ";
    g_error += std::strerror(err);
  }
  return false;
}

/// One more write is about to happen; false when the test hook says it must fail.
bool write_allowed() {
  if (g_writes_left < 0) return true;
  if (g_writes_left == 0) return false;
  --g_writes_left;
  return true;
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool sync_dir(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail("cannot open folder " + dir.string());
  int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  // Some file systems cannot sync a folder at all; the rename still stands.
  if (rc != 0 && err != EINVAL && err != EBADF && err != EROFS)
    return fail("cannot sync folder " + dir.string(), err);
  return true;
}

/// Writes and syncs `bytes` to a fresh temp file beside `target`; returns its path.
std::optional<fs::path> write_temp(const fs::path& target, std::span<const std::uint8_t> bytes) {
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  const fs::path tmp = dir / ("." + target.filename().string() + ".tmp" +
                              std::to_string(::getpid()) + "-" + std::to_string(++g_temp_counter));
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    fail("cannot create " + tmp.string());
    return std::nullopt;
  }
  bool ok = true;
  if (!write_allowed()) {
    // As on a full disk: part of the data lands, then the write fails.
    (void)write_all(fd, bytes.first(bytes.size() / 2));
    ok = fail("cannot write " + target.string(), ENOSPC);
  } else if (!write_all(fd, bytes)) {
    ok = fail("cannot write " + target.string());
  } else if (::fsync(fd) != 0) {
    ok = fail("cannot sync " + target.string());
  }
  if (::close(fd) != 0 && ok) ok = fail("cannot close " + target.string());
  if (!ok) {
    ::unlink(tmp.c_str());
    return std::nullopt;
  }
  return tmp;
}

std::optional<fs::path> path_of(std::string_view name) {
  if (g_dir.empty()) {
    fail("no save directory", 0);
    return std::nullopt;
  }
  if (!valid_name(name)) {
    fail("refused file name \"" + std::string(name) + "\"", 0);
    return std::nullopt;
  }
  return g_dir / std::string(name);
}

}  // namespace

bool init_save_dir(const fs::path& dir, std::string* error) {
  auto bad = [&](std::string why) {
    if (error) *error = why;
    g_error = std::move(why);
    return false;
  };
  if (dir.empty()) return bad("empty save directory");
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return bad("cannot create save directory " + dir.string() + ": " + ec.message());
  if (!fs::is_directory(dir, ec)) return bad(dir.string() + " is not a directory");
  // Prove that files can be made and removed there before anything relies on it.
  const fs::path probe = dir / (".probe" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return bad("save directory " + dir.string() + " is not writable: " + std::strerror(errno));
  ::close(fd);
  if (::unlink(probe.c_str()) != 0)
    return bad("cannot remove files in " + dir.string() + ": " + std::strerror(errno));
  g_dir = fs::absolute(dir, ec);
  if (ec) g_dir = dir;
  return true;
}

bool set_save_dir(const fs::path& dir) {
  return init_save_dir(dir, nullptr);
}

const fs::path& save_dir() {
  return g_dir;
}

bool valid_name(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name.find("..") != std::string_view::npos)
    return false;
  for (const char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

bool exists(std::string_view name) {
  const auto p = path_of(name);
  if (!p) return false;
  struct stat st {};
  return ::lstat(p->c_str(), &st) == 0;
}

bool remove(std::string_view name) {
  const auto p = path_of(name);
  if (!p) return false;
  if (g_fail_removes) return fail("cannot remove " + p->string(), EACCES);
  if (::unlink(p->c_str()) != 0) {
    if (errno == ENOENT) return true;
    return fail("cannot remove " + p->string());
  }
  return sync_dir(g_dir);
}

std::optional<std::vector<std::uint8_t>> read_path(const fs::path& path, std::size_t max_bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    fail("cannot open " + path.string());
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fail(path.string() + " is not a regular file", 0);
    return std::nullopt;
  }
  std::vector<std::uint8_t> out;
  out.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), max_bytes));
  std::uint8_t chunk[16384];
  bool ok = true;
  while (out.size() < max_bytes) {
    const std::size_t want = std::min(sizeof chunk, max_bytes - out.size());
    const ssize_t n = ::read(fd, chunk, want);
    if (n < 0) {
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
  if (bytes && bytes->size() > kMaxFileBytes) {
    fail(p->string() + " is too large", 0);
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::vector<std::uint8_t>> read_prefix(std::string_view name, std::size_t max_bytes) {
  const auto p = path_of(name);
  if (!p) return std::nullopt;
  return read_path(*p, std::min(max_bytes, kMaxFileBytes));
}

bool write_atomic_path(const fs::path& path, std::span<const std::uint8_t> bytes) {
  const auto tmp = write_temp(path, bytes);
  if (!tmp) return false;
  if (::rename(tmp->c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp->c_str());
    return fail("cannot replace " + path.string(), err);
  }
  fs::path dir = path.parent_path();
  return sync_dir(dir.empty() ? fs::path(".") : dir);
}

bool write_atomic(std::string_view name, std::span<const std::uint8_t> bytes) {
  const auto p = path_of(name);
  if (!p) return false;
  return write_atomic_path(*p, bytes);
}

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
  std::vector<std::pair<fs::path, fs::path>> staged;  // temp, target
  auto drop_staged = [&] {
    for (const auto& [tmp, target] : staged) ::unlink(tmp.c_str());
  };
  for (const auto& [name, bytes] : items_) {
    const auto target = path_of(name);
    if (!target) {
      drop_staged();
      return false;
    }
    const auto tmp = write_temp(*target, bytes);
    if (!tmp) {
      drop_staged();
      return false;
    }
    staged.emplace_back(*tmp, *target);
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    if (::rename(staged[i].first.c_str(), staged[i].second.c_str()) != 0) {
      const int err = errno;
      for (std::size_t k = i; k < staged.size(); ++k) ::unlink(staged[k].first.c_str());
      return fail("cannot replace " + staged[i].second.string(), err);
    }
  }
  items_.clear();
  return staged.empty() || sync_dir(g_dir);
}

const std::string& last_error() {
  return g_error;
}

namespace testing {
void fail_writes_after(int n) {
  g_writes_left = n < 0 ? -1 : n;
}
void fail_removes(bool on) {
  g_fail_removes = on;
}
void reset() {
  g_writes_left = -1;
  g_fail_removes = false;
}
}  // namespace testing

}  // namespace ok::files

namespace ok {

namespace {

std::string_view trim(std::string_view s) {
  const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

Ini Ini::parse(std::string_view text) {
  Ini ini;
  Section* current = nullptr;
  auto section_named = [&](std::string_view name) -> Section* {
    for (auto& s : ini.sections_)
      if (s.name == name) return &s;
    ini.sections_.push_back(Section{std::string(name), {}});
    return &ini.sections_.back();
  };
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = trim(text.substr(0, eol));
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      if (close == std::string_view::npos) continue;
      current = section_named(trim(line.substr(1, close - 1)));
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = trim(line.substr(0, eq));
    std::string_view value = trim(line.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (key.empty()) continue;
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
  return parse(std::span<const std::uint8_t>(*bytes));
}

std::optional<Ini> Ini::load_save_file(std::string_view name) {
  const auto bytes = files::read(name);
  if (!bytes) return std::nullopt;
  return parse(std::span<const std::uint8_t>(*bytes));
}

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
  if (*first == '+') ++first;
  long long out = 0;
  const auto [ptr, ec] = std::from_chars(first, last, out);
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
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  set_string(section, key, ec == std::errc() ? std::string_view(buf, ptr - buf) : "0");
}

std::string Ini::serialise() const {
  std::string out;
  for (const auto& s : sections_) {
    if (!s.name.empty() || !out.empty()) {
      if (!out.empty()) out += '\n';
      out += '[' + s.name + "]\n";
    }
    for (const auto& [k, v] : s.entries) {
      // Quotes keep what reading would otherwise trim or unwrap.
      const bool quote =
          !v.empty() && (trim(v) != v || (v.size() >= 2 && v.front() == '"' && v.back() == '"'));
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
