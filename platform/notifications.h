// Local notifications of this desktop build: scheduled by date value with a
// title, message and data tag, kept pending in "notifications.ini" in the
// save directory so they outlive the run, and delivered while the game runs
// as Notification events (what "local", text = the data tag).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ok {

struct LocalNotification {
  int id = 0;
  /// Date value (days since 1899-12-30 local) at which it is due.
  double when = 0;
  std::string title, message, tag;
};

class Notifications {
 public:
  static constexpr std::string_view kFile = "notifications.ini";

  /// Schedules one notification; returns its id (> 0), or 0 when the time is
  /// not finite, a text holds a line break, or the pending list could not be
  /// written (then nothing is scheduled).
  int schedule(double when, std::string_view title, std::string_view message, std::string_view tag);
  /// The pending notification due first (ties: the one scheduled first).
  std::optional<LocalNotification> first_pending();
  std::vector<LocalNotification> pending();
  /// Removes one pending notification; false when there was none with that id
  /// or the list could not be written (then it stays pending).
  bool cancel(int id);

  /// Delivers every pending notification due at `now`: each is removed from
  /// the list and posted to the engine as a Notification event with status 1,
  /// what "local", handle = its id and text = its tag. Returns how many.
  int deliver_due(double now);

  /// Reads the list again from the save directory. Entries already due at
  /// `now` came due while the game was not running: the system showed them
  /// then, so they are no longer pending.
  void reload(double now);

 private:
  void sync();
  bool save(const std::vector<LocalNotification>& list) const;
  std::filesystem::path dir_;
  bool loaded_ = false;
  std::vector<LocalNotification> list_;
  int next_id_ = 1;
};

/// The notification layer of this run (bound to the current save directory;
/// a new save directory is read on first use).
Notifications& notifications();

}  // namespace ok
