// The private save directory and whole-file access to it: reads with a size
// cap, atomic replacement of one file or of several together (one commit with
// a redo record, finished at the next start after a kill), removal, files the
// player names on the command line, and a small INI reader/writer. Names are
// plain file names inside the save directory; anything that could point
// elsewhere is refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ok::files {

/// Largest file read() returns whole; bigger files are refused.
inline constexpr std::size_t kMaxFileBytes = 8u << 20;

/// Makes `dir` the save directory, creating it when missing, and puts it in
/// order before anything is read from it (recover()). Fails (and says why in
/// *error) when it cannot be created, is not a directory, or a file cannot be
/// created and removed inside it.
bool init_save_dir(const std::filesystem::path& dir, std::string* error = nullptr);

/// What recover() found.
struct Recovery {
  /// A commit interrupted after its record was in place was finished.
  bool finished_commit = false;
  /// Temp files (and an unusable commit record) of interrupted writes removed.
  int removed = 0;
  /// False when something could not be finished or removed (last_error() says what).
  bool ok = true;
};
/// Finishes a commit whose record is in the save directory (its temp files
/// are complete by then) and removes the temp files of writes that never got
/// that far, so the folder holds wholly the old or wholly the new files.
Recovery recover();
/// Same as init_save_dir without the message.
bool set_save_dir(const std::filesystem::path& dir);
/// The save directory; empty until one was set.
const std::filesystem::path& save_dir();

/// True for a plain, non-empty file name: no separator, no "..", not ".", no NUL.
bool valid_name(std::string_view name);

bool exists(std::string_view name);
/// Removes the file; true when it is gone afterwards (also when it never existed).
bool remove(std::string_view name);
/// The whole file, or nullopt when missing, unreadable, not a regular file or
/// larger than kMaxFileBytes.
std::optional<std::vector<std::uint8_t>> read(std::string_view name);
/// At most the first `max_bytes` bytes of the file (the file may be longer).
std::optional<std::vector<std::uint8_t>> read_prefix(std::string_view name, std::size_t max_bytes);
/// Replaces the file atomically: temp file in the same folder, write, fsync,
/// rename, fsync folder. On failure the old file is untouched and the temp
/// file removed.
bool write_atomic(std::string_view name, std::span<const std::uint8_t> bytes);

/// Whole-file access by full path, for files outside the save directory
/// (the settings file). Same rules as above.
std::optional<std::vector<std::uint8_t>> read_path(const std::filesystem::path& path,
                                                   std::size_t max_bytes = kMaxFileBytes);
bool write_atomic_path(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

/// A file the player named (a state dump, a screenshot): a regular file, or a
/// new one, is replaced atomically (created 0600); anything else that is
/// already there (a device such as the null device, a pipe) is written
/// directly and never replaced.
bool write_output(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

/// A file written bit by bit over a run (a recording): created 0600 (an
/// existing regular file is emptied and made 0600); a device or pipe is
/// written as it is.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();
  /// False (with last_error()) when the file cannot be opened for writing.
  bool open(const std::filesystem::path& path);
  bool is_open() const { return fd_ >= 0; }
  /// Queues text; written out when enough has gathered and on flush().
  void write(std::string_view text);
  /// False once any write failed.
  bool flush();

 private:
  int fd_ = -1;
  bool ok_ = true;
  std::string pending_;
};

/// Several files of the save directory replaced as one commit: every new
/// content is written and synced to its temp file, then one commit record
/// listing them is put in place, then the temp files are renamed over their
/// targets and the record removed. A kill at any moment leaves either the old
/// files or a record that recover() finishes at the next start.
class WriteBatch {
 public:
  WriteBatch() = default;
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;
  ~WriteBatch();

  /// Queues a file; a later add() of the same name replaces the earlier one.
  void add(std::string_view name, std::vector<std::uint8_t> bytes);
  /// Writes everything. True when the new contents are decided: in place,
  /// or (should a rename fail after the record was written) put in place by
  /// the next commit or start. False: every file is as it was.
  bool commit();

 private:
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> items_;
};

/// What the last failing call above ran into (file and system message).
const std::string& last_error();
/// The system error number of that failure (ENOSPC, EACCES, ...), 0 when none.
int last_error_number();

namespace testing {
/// The system steps a write is made of.
enum class Step { kWrite, kSync, kRename, kRemove, kSyncFolder };
/// Runs before each step of a write; 0 lets the step run, anything else makes
/// it fail with that system error number (ENOSPC, EACCES, EIO...). Tests use
/// it to fail, or end the process, at any step.
using StepHook = std::function<int(Step step, const std::filesystem::path& file)>;
void set_step_hook(StepHook hook);
/// The next `n` file writes succeed; every one after that stops half-way as
/// on a full disk, until reset(). A negative n never fails.
void fail_writes_after(int n);
/// Removals fail (the file stays) while set.
void fail_removes(bool on);
void reset();
}  // namespace testing

}  // namespace ok::files

namespace ok {

/// An INI text: "[section]" lines and "key=value" lines; ';' or '#' starts a
/// comment line. Sections and keys keep their order when written back.
class Ini {
 public:
  static Ini parse(std::string_view text);
  static Ini parse(std::span<const std::uint8_t> bytes);
  /// nullopt when the file is missing or unreadable.
  static std::optional<Ini> load(const std::filesystem::path& path);
  /// A file of the save directory; nullopt when missing or unreadable.
  static std::optional<Ini> load_save_file(std::string_view name);

  bool has(std::string_view section, std::string_view key) const;
  std::optional<std::string> get(std::string_view section, std::string_view key) const;
  std::string get_string(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  /// `fallback` when absent or not a whole decimal number.
  long long get_int(std::string_view section, std::string_view key, long long fallback) const;
  /// `fallback` when absent or not a finite decimal number.
  double get_real(std::string_view section, std::string_view key, double fallback) const;

  void set_string(std::string_view section, std::string_view key, std::string_view value);
  void set_int(std::string_view section, std::string_view key, long long value);
  void set_real(std::string_view section, std::string_view key, double value);

  std::string serialise() const;
  /// Atomic save to a full path, or to a file of the save directory.
  bool save(const std::filesystem::path& path) const;
  bool save_save_file(std::string_view name) const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  const std::string* find(std::string_view section, std::string_view key) const;
  std::vector<Section> sections_;
};

}  // namespace ok
