// The pause object `pause`: the button in the match screen's top-right
// corner, the M and Back keys (and losing the window's focus), the menu with
// CONTINUE, REMATCH and ABANDON, the quit / rematch / abandon questions and
// what a Yes to them saves. It also brackets the match room: the watchdog
// `sys_frameskip` starts with the room and goes with it, together with the
// match music and the pitch image.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "match/match_hooks.h"
#include "match/par_ui.h"
#include "platform/input.h"

namespace ok {

class Pause : public ParUI {
 public:
  enum Button { kContinue = 0, kRematch = 1, kAbandon = 2 };
  static constexpr double kButtonW = 150, kButtonH = 50;
  /// Vertical offset of each menu button's centre from the middle of the view.
  static constexpr std::array<double, 3> kButtonDy{-125, 0, 125};

  /// 1 while the game is paused.
  int pause = 0;
  /// 1 while that finger, having touched down on the button, is still down.
  std::array<int, Input::kFingers> press{};
  /// A touch of the first finger began on CONTINUE, REMATCH, ABANDON.
  int prs1 = 0, prs2 = 0, prs3 = 0;
  /// Pending questions (0 = none): quit the game, rematch, abandon.
  int dialog1 = 0, dialog2 = 0, dialog3 = 0;
  std::string lang_paused, lang_continue, lang_rematch, lang_abandon;

  /// Suspends the match and opens the menu.
  void pause_game();
  /// CONTINUE: everything runs again and the watchdog's schedule restarts.
  void continue_game();
  /// The menu button under a point of the screen, or -1.
  int button_at(double sx, double sy) const;
  /// The pause button's image covers this point of the screen.
  bool on_button(double sx, double sy) const;

  std::string_view name() const override { return "pause"; }
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_async(const AsyncEvent& e) override;
  void on_room_start() override;
  void on_room_end() override;

 private:
  void menu_step();
  void button_step();
  void activate(int button);
  void answer_yes(int question);
  int& marked(int button);
  /// The objects the pause suspended.
  std::vector<ObjId> suspended_;
};

/// Creates the match's pause button (the controller's create_controls hook,
/// beside the touch controls).
Pause& create_pause_button(const ControlPositions& cp);
/// The pause object of this room, or nullptr.
Pause* pause_object();
/// The match is paused (the tutorial rests meanwhile).
bool match_paused();

}  // namespace ok
