// The result screen `rm_result` and its controller `sys_result`: the outcome
// banner, the count-up of the payout, the bonus badges and the four ways on
// (planet screen, rematch, inventory, market).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "rules/rewards.h"
#include "ui/menu_kit.h"

namespace ok {

inline constexpr const char* kResultRoom = "rm_result";
/// Tutorial step that explains this screen; the rematch button is inert then.
inline constexpr int kTutoResultStep = kTutoResult;

/// One of the four buttons along the bottom edge, rightmost first.
struct ResultButton {
  int icon;          ///< spr_icon50 frame
  bool red;          ///< tinted red, or drawn in the icon's own colours
  const char* room;  ///< where it leads
};
inline constexpr std::array<ResultButton, 4> kResultButtons{{
    {3, true, "rm_planet"},
    {4, true, "rm_ingame"},
    {0, true, "rm_inven"},
    {1, false, "rm_market"},
}};

class SysResult : public Object {
 public:
  static constexpr int kCoinTimer = 0;
  /// Frames before the coin sound: at 60 frames per second the count-up starts then.
  static constexpr int kCoinDelay = 100;
  static constexpr double kFadeStep = 0.025;
  static constexpr double kBannerTop = 1.5;
  static constexpr double kBadgeTop = 1.5;
  /// Index of the rematch button in kResultButtons.
  static constexpr int kRematchButton = 1;
  static constexpr int kLeftmostButton = 3;
  /// Text size of the analysis line and payout, and the least gap to the buttons.
  static constexpr double kPayoutScale = 0.5;
  static constexpr double kPayoutGap = 8;
  /// Text size of the watch-again hint over the buttons.
  static constexpr double kWatchHintScale = 0.1875;

  void on_create() override;
  void on_timer(int n) override;
  void on_step() override;
  void on_draw() override;
  void on_key_press(Key k) override;
  void on_room_end() override;
  std::string_view name() const override { return "sys_result"; }

  /// Button i (0 the rightmost): 50 x 50 centred at (W - 49 - 60 i, H - 49).
  static Box button_box(int i);
  /// The payout has been counted up in full; the buttons answer from now on.
  bool countup_done() const;
  /// One stage of the presentation, as a press or the Back key gives it.
  void skip();
  /// The analysis line and the payout line with `shown` Meteor.
  std::string payout_text(std::uint64_t shown) const;
  /// The same once counted up in full: what the layout is sized by.
  std::string final_payout_text() const;
  /// Text size of those lines: half size, or less where the buttons leave less room.
  double payout_scale() const;
  /// What button i does (the rematch stays put at the tutorial's result step).
  void press_button(int i);
  /// Opens the match just played in the replay viewer, when one was kept.
  static constexpr Key kWatchKey = Key::R;
  /// The same on a gamepad: X, which no other control of this screen uses.
  static constexpr Key kWatchPadButton = Key::PadX;

  double ralp = 0;         ///< banner fade, 0 to 1.5
  double analysisalp = 0;  ///< analysis line, payout and buttons, 0 to 1
  double balp = 0;         ///< badges, 0 to 1.5
  double rdraw = 0;        ///< payout counted so far
  double showtime = 0;     ///< length of the count-up in seconds
  std::vector<int> bdraw;  ///< badges to show, in order
  MatchOutcome outcome = MatchOutcome::kLoss;
  std::string lang_title, lang_banner, lang_analysis, lang_got;

 private:
  void rematch();
  void draw_badges(double ox, double oy);
  void draw_buttons(double ox, double oy);
  /// Above the buttons, or over the payout lines (drawn at `payout_size`)
  /// where they reach under it.
  void draw_watch_hint(double ox, double oy, double payout_size);
};

/// Fills the result room on entry.
void rm_result_create();

}  // namespace ok
