// The system screen `rm_system`: a small star map to pan, fling and zoom
// (wheel or pinch) that holds THE SOLAR SYSTEM. Tapping it or an arrow flies
// the camera there and selects it; JOIN enters the planet screen or explains
// the lock. Back first leaves the selection, then returns to the lobby.
#pragma once

#include <array>
#include <string>

#include "platform/object.h"
#include "ui/menu_kit.h"

namespace ok {

/// How many times finer than the screen the map's layer is drawn for an
/// anti-aliasing option `aa`: 1 at Low (0, hard edges) and at Medium (0.5,
/// edges feathered over a pixel), 2 at High (1, supersampled).
int map_layer_factor(double aa);

class SysSystem : public Object {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_draw_overlay() override;
  void on_key_press(Key k) override;
  void on_room_end() override;
  std::string_view name() const override { return "sys_system"; }

  // --- the map (world units are screen units of the fully zoomed-out map) ---
  /// View size as a multiple of W x H; smaller is closer.
  double zoom_ratio = 1.1;
  double mnzoom = 0.1, mxzoom = 1.1;
  /// The map area, centred on the screen: top-left (xx, yy), size ww x hh.
  double ww = 300, hh = 450, xx = 0, yy = 0;
  /// The solar system's hot spot, relative to (xx, yy).
  double solarx = 10, solary = 100, solarw = 100, solarh = 75;
  int sysnum = 1;
  /// Margin ratio: the camera may leave the map area by 1/mxrat of its size.
  double mxrat = 10;

  // --- flight and drag ---
  int selmove = 0, selwhat = 0;
  double selsp = 0.05;
  std::array<int, 2> press{};
  double startx = 0, starty = 0, endx = 0, endy = 0, pdis = 0, pdir = 0, press_zr = 0;
  double accel = 0, racc = 0, rdir = 0;
  double prvdis = 0, nowdis = 0;

  // --- locks of this visit ---
  int syslck = 0, mastery1 = 0;

  // --- texts ---
  std::string lang_easy, lang_hard, lang_desc, lang_mastery, lang_join;

  /// The hot spot of system s (1 .. sysnum) in world units.
  Box hot_spot(int s = 1) const;
  /// Screen boxes of the controls.
  Box join_box() const;
  Box desc_box() const;
  Box left_box() const;
  Box right_box() const;
  /// Centre of the view in world units.
  double view_cx() const;
  double view_cy() const;

 private:
  void join();
  void set_view(double cx, double cy);
  void apply_zoom();
  double touch_world_x(int f) const;
  double touch_world_y(int f) const;
  void free_camera();
  void fly();
  void pinch();
  void drag();
  /// The star picture tiled over the view, its drift in whole steps of 1 / px.
  void draw_stars(double px);
  long long last_us_ = 0;
};

/// The system map's texts.
struct SystemTexts {
  Text description{"DESCRIPTION", "설명"};
  Text mastery{"MASTERY", "정복도"};
  Text join{"JOIN", "입장"};
  Text solar_system{"THE SOLAR SYSTEM", "태양계"};
  Text solar_description{"Main Boss - 'Sun'#Stage - 10#Bonus Stage - 1",
                         "메인 보스 - '해'#스테이지 - 10#보너스 스테이지 - 1"};
  /// The two lock messages of JOIN.
  Text join_previous{"To join this system, you have to clear the previous system first.",
                     "이 행성계에 입장하시려면, 이전 행성계를 먼저 클리어하셔야 합니다."};
  Text join_easy{"To join this system, you have to clear the easy mode of it first.",
                 "이 행성계에 입장하시려면, 이 행성계의 쉬움 모드를 먼저 클리어하셔야 합니다."};
};
inline constexpr SystemTexts kSystemTexts{};

}  // namespace ok
