// One commit for everything an action saves: while a SaveGroup is open, the
// save operations of state/saves.h queue their files, and the outermost group
// writes them all in one commit of the file layer, so a kill or a failed
// write leaves the files wholly before or wholly after the action. Failed
// commits are reported to the player once per failure episode.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ok {

enum class SaveResult { kOk, kFailed };

/// What stopped a save, for the text the player is shown.
enum class SaveFailure {
  kNoSpace,       ///< a full disk, or any failure without a more precise cause
  kNoPermission,  ///< the folder or its files may not be written
};

class SaveGroup {
 public:
  SaveGroup();
  /// Commits what is still queued (the outermost group only).
  ~SaveGroup();
  SaveGroup(const SaveGroup&) = delete;
  SaveGroup& operator=(const SaveGroup&) = delete;

  /// The outermost group writes everything queued so far as one commit and
  /// gives its outcome; a nested group only says kOk (its files go with the
  /// outermost one's). After a failure nothing queued is kept.
  SaveResult commit();

 private:
  bool done_ = false;
};

namespace save_detail {
/// Queues a whole file for the open group; a later one of the same name wins.
void stage(std::string_view name, std::vector<std::uint8_t> bytes);
/// The content queued for `name` in the open group, or nullptr.
const std::vector<std::uint8_t>* staged(std::string_view name);
/// Runs once the open group's commit succeeded.
void after_commit(std::function<void()> fn);
/// A failure outside any commit (an unknown coupon type): recorded, not shown.
SaveResult refuse(std::string why);
}  // namespace save_detail

/// File and system message of the last failed save; "" when none failed yet.
const std::string& last_save_error();
/// Why the last failed save failed.
SaveFailure last_save_failure();

/// Forgets the failure episode and the last error, as at a fresh start (tests).
void reset_save_reports();

}  // namespace ok
