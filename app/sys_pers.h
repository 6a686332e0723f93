// The background services that live for the whole run: the daily local
// notification, the one-time store review question, the music of every room
// and the developer keys F2 and F4 (only with the marker file "XV").
#pragma once

#include <string_view>

#include "platform/object.h"

namespace ok {

inline constexpr std::string_view kDailyAlertTag = "dailyalert";
inline constexpr std::string_view kDailyAlertTitle = "Orbitkick";
/// Marker file in the save directory that enables the developer keys.
inline constexpr std::string_view kDeveloperMarker = "XV";

class SysPers : public Object {
 public:
  static constexpr int kReviewTimer = 0;
  /// Six minutes of play before the question, and again after a no.
  static constexpr int kReviewFrames = 21600;
  /// In a match the question waits; it is tried again every second.
  static constexpr int kReviewRetryFrames = 60;
  static constexpr int kDevMoney = 5000;

  void on_create() override;
  void on_begin_step() override;
  void on_timer(int n) override;
  void on_room_start() override;
  void on_key_press(Key k) override;
  void on_async(const AsyncEvent& e) override;
  std::string_view name() const override { return "sys_pers"; }

  /// Started by the lobby while `review_written` is 0.
  void start_review_timer(int frames = kReviewFrames);

  /// Handle of the open review question, 0 for none.
  int review_dialog = 0;

 private:
  void ask_review();
};

/// The background services of this run, created once in the start-up room.
SysPers& create_sys_pers();
/// The background services, or nullptr before start-up made them.
SysPers* sys_pers();

/// Tomorrow at 12:00:00 local time, as a date value, from a date value `now`.
double next_daily_alert_time(double now);
/// Text of the daily notification in the device language.
std::string_view daily_alert_message(std::string_view device_language);
/// The review question in the profile language.
std::string_view review_question_text(std::string_view language);

}  // namespace ok
