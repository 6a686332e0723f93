// Inside the file layer: its state (save directory, last error, test hooks)
// and the steps every write is made of, shared by the single-file writes and
// the commit of several files.
#pragma once

#include <cerrno>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/files.h"

namespace ok::files::detail {

struct State {
  std::filesystem::path dir;
  std::string error;
  int error_number = 0;
  int writes_left = -1;  // < 0: never fail
  bool fail_removes = false;
  unsigned temp_counter = 0;
  testing::StepHook step_hook;
};
State& state();

/// Records a failure (with the system message of `err` unless it is 0); false.
bool fail(std::string what, int err = errno);
/// Asks the test hook whether `step` on `file` may run; false sets errno as
/// the failing system call would.
bool step_allowed(testing::Step step, const std::filesystem::path& file);

/// write(2) until all of `bytes` is written; false on an error (errno set).
bool write_all(int fd, std::span<const std::uint8_t> bytes);
bool sync_dir(const std::filesystem::path& dir);
/// rename(2) through the step hook.
bool rename_file(const std::filesystem::path& from, const std::filesystem::path& to);
/// unlink(2) through the step hook; a file already gone counts as removed.
bool unlink_file(const std::filesystem::path& file);
/// Writes and syncs `bytes` to a fresh temp file beside `target`; its path.
std::optional<std::filesystem::path> write_temp(const std::filesystem::path& target,
                                                std::span<const std::uint8_t> bytes);
/// True for a name write_temp() gives a temp file of `target` ("" for any target).
bool is_temp_name(std::string_view name, std::string_view target = {});

/// recover() for the save directory.
Recovery recover_dir();

/// Name of the commit record inside the save directory.
inline constexpr std::string_view kCommitRecord = ".commit";

}  // namespace ok::files::detail
