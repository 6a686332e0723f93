// The private save directory and whole-file access to it: reads with a size
// cap, atomic replacement of one file or of several together, removal, and a
// small INI reader/writer. Names are plain file names inside the save
// directory; anything that could point elsewhere is refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ok::files {

/// Largest file read() returns whole; bigger files are refused.
inline constexpr std::size_t kMaxFileBytes = 8u << 20;

/// Makes `dir` the save directory, creating it when missing. Fails (and says
/// why in *error) when it cannot be created, is not a directory, or a file
/// cannot be created and removed inside it.
bool init_save_dir(const std::filesystem::path& dir, std::string* error = nullptr);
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

/// Several files of the save directory replaced together: every new content
/// is written and synced to its temp file first, and only when all of them
/// made it are they renamed into place. A failure while writing (a full
/// disk) therefore changes none of the files.
class WriteBatch {
 public:
  WriteBatch() = default;
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;
  ~WriteBatch();

  /// Queues a file; a later add() of the same name replaces the earlier one.
  void add(std::string_view name, std::vector<std::uint8_t> bytes);
  /// Writes everything; true when every file was replaced.
  bool commit();

 private:
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> items_;
};

/// What the last failing call above ran into (file and system message).
const std::string& last_error();

namespace testing {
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
