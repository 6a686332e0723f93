// The system steps of every write in the save directory, each asked of the
// test hook first, so tests can fail or stop a write at any one of them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/context.h"
#include "platform/detail/files_impl.h"

namespace ok::files::detail {

namespace fs = std::filesystem;

// Looked up in the current Context on every call, so nothing here may keep the reference across a
// change of context.
State& state() {
  return Context::current().get<State>();
}

// Always returns false, so a caller can record the error and return in one statement. With err 0
// the text stays as given; otherwise the system's words for the number follow after a colon.
bool fail(std::string what, int err) {
  State& s = state();
  s.error = std::move(what);
  s.error_number = err;
  if (err != 0) {
    s.error += ": ";
    s.error += std::strerror(err);
  }
  return false;
}

// A refusal sets errno before returning false, as a failed system call does, so callers report
// both alike. The hook comes last and is not asked about a step already refused above it.
bool step_allowed(testing::Step step, const fs::path& file) {
  State& s = state();
  // A negative count means no limit. With 2 left, two writes pass and the third is refused as on a
  // full disk.
  if (step == testing::Step::kWrite && s.writes_left >= 0) {
    if (s.writes_left == 0) {
      errno = ENOSPC;
      return false;
    }
    --s.writes_left;
  }
  if (step == testing::Step::kRemove && s.fail_removes) {
    errno = EACCES;
    return false;
  }
  if (s.step_hook) {
    if (const int err = s.step_hook(step, file); err != 0) {
      errno = err;
      return false;
    }
  }
  return true;
}

// write() may take fewer bytes than asked: after 4096 of 10000, the next round asks for the other
// 5904. An empty span succeeds without a call.
bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // A signal came before any byte was written; the same range is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool sync_dir(const fs::path& dir) {
  if (!step_allowed(testing::Step::kSyncFolder, dir))
    return fail("cannot sync folder " + dir.string());
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail("cannot open folder " + dir.string());
  int rc = ::fsync(fd);
  // Kept now, because close() may overwrite errno.
  const int err = errno;
  ::close(fd);
  // Some file systems cannot sync a folder at all; the rename still stands.
  if (rc != 0 && err != EINVAL && err != EBADF && err != EROFS)
    return fail("cannot sync folder " + dir.string(), err);
  return true;
}

bool rename_file(const fs::path& from, const fs::path& to) {
  if (!step_allowed(testing::Step::kRename, to) || ::rename(from.c_str(), to.c_str()) != 0)
    return fail("cannot replace " + to.string());
  return true;
}

// A file that is already gone counts as removed, so a repeated clean-up still succeeds.
bool unlink_file(const fs::path& file) {
  if (!step_allowed(testing::Step::kRemove, file)) return fail("cannot remove " + file.string());
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) return fail("cannot remove " + file.string());
  return true;
}

// On success the caller owns the temp file and must rename or unlink it; on failure it is already
// gone. It lies beside the target, so the later rename stays within one folder.
std::optional<fs::path> write_temp(const fs::path& target, std::span<const std::uint8_t> bytes) {
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  State& s = state();
  fs::path tmp;
  int fd = -1;
  // A temp name left by an earlier run of the same process id is skipped.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = dir / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                 std::to_string(++s.temp_counter));
    // O_EXCL refuses a name that exists, and the loop then moves on to the next counter value.
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    fail("cannot create " + tmp.string());
    return std::nullopt;
  }
  bool ok = true;
  if (!step_allowed(testing::Step::kWrite, target)) {
    // As on a full disk: part of the data lands, then the write fails.
    const int err = errno;
    (void)write_all(fd, bytes.first(bytes.size() / 2));
    ok = fail("cannot write " + target.string(), err);
  } else if (!write_all(fd, bytes)) {
    ok = fail("cannot write " + target.string());
  } else if (!step_allowed(testing::Step::kSync, target) || ::fsync(fd) != 0) {
    // The bytes are synced before any rename can give them the target's name.
    ok = fail("cannot sync " + target.string());
  }
  // An earlier failure keeps its own message.
  if (::close(fd) != 0 && ok) ok = fail("cannot close " + target.string());
  if (!ok) {
    ::unlink(tmp.c_str());
    return std::nullopt;
  }
  return tmp;
}

// An empty target accepts any. For "a.dat", ".a.dat.tmp12-3" matches and ".a.dat.tmp12-" does not.
bool is_temp_name(std::string_view name, std::string_view target) {
  // "." + target + ".tmp" + digits + "-" + digits
  if (name.size() < 2 || name.front() != '.') return false;
  // The last ".tmp" counts, since the target's own name may contain one.
  const std::size_t at = name.rfind(".tmp");
  if (at == std::string_view::npos || at < 2) return false;
  if (!target.empty() && name.substr(1, at - 1) != target) return false;
  const std::string_view tail = name.substr(at + 4);
  const std::size_t dash = tail.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (i != dash && (tail[i] < '0' || tail[i] > '9')) return false;
  return true;
}

}  // namespace ok::files::detail
