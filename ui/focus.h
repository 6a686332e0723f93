// The one keyboard and gamepad focus of the menus: every frame a screen
// names the controls a tap can reach (focus_control); Tab or the arrow keys,
// the D-pad or the stick move a visible ring over them, and Enter, Space or
// the pad's A taps the one under the ring, through the screen's own tap code.
#pragma once

#include <string>
#include <vector>

#include "platform/nav.h"
#include "platform/object.h"

namespace ok {

/// The focus controller: persistent, so it follows the player into every
/// room; it keeps running under the pause menu.
class SysFocus : public Object {
 public:
  std::string_view name() const override { return "sys_focus"; }
  void on_create() override;
  void on_begin_step() override;
  void on_draw_overlay() override;

  /// Adds a control for this frame (screen coordinates). `preferred` marks
  /// where the ring starts when the screen is entered.
  void add(const NavRect& r, bool preferred);
  /// The screen uses Left and Right (keys and D-pad) itself this frame.
  void claim_sideways() { cur_sideways_ = true; }
  /// Index of the control under the ring in the last frame's list.
  int index() const { return index_; }
  /// The controls named in the last full frame.
  const std::vector<NavRect>& controls() const { return last_; }

 private:
  std::vector<NavRect> cur_, last_;
  int cur_preferred_ = -1, last_preferred_ = -1;
  bool cur_sideways_ = false, last_sideways_ = false;
  int index_ = 0;
  bool fresh_ = true;  ///< the room changed: the ring goes to the preferred control
  std::string room_;
  bool release_pending_ = false;
  double release_x_ = 0, release_y_ = 0;
};

/// Creates the focus controller once per run.
SysFocus& create_focus();
/// The focus controller, or nullptr when the run has none.
SysFocus* focus();

/// Names a control of this frame by its centre and size (screen
/// coordinates), in the order Tab walks them. Call it every frame the
/// control can be tapped.
void focus_control(double cx, double cy, double w, double h, bool preferred = false);
/// For a screen whose Left and Right keys (and D-pad) page through items:
/// the ring then moves sideways with the stick only, and with Tab.
void focus_claim_sideways();

}  // namespace ok
