// The planet screen `rm_planet`: one opponent planet of the chosen system at
// a time, with its picture, name, stat bars, map and ball, its three AI
// levels with lock and cleared marks; arrows browse, VS starts the match.
#pragma once

#include <string>

#include "platform/object.h"
#include "rules/catalogue.h"
#include "ui/menu_kit.h"

namespace ok {

class SysPlanet : public Object {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_key_press(Key k) override;
  std::string_view name() const override { return "sys_planet"; }

  /// First and last planet of the system.
  int mnpln = 0, mxpln = 0;
  /// The shown planet's catalogue record.
  PlanetRecord rec;
  std::string lang_meteor, lang_smoney, lang_level, lang_map, lang_ball;

  // Screen boxes of the controls.
  static Box vs_box();
  static Box level_box(int i);
  static Box left_box();
  static Box right_box();
  static Box picture_box();
  static Box stat_box(int k);

  /// Pitch and ball names of the shown planet ("" outside system 1).
  std::string pitch_name() const;
  std::string ball_name() const;
  /// The map and ball lines in the top-right corner, right-aligned at
  /// (W - kMapBallRight, kMapBallTop).
  std::string map_ball_text() const;
  static constexpr double kMapBallRight = 10, kMapBallTop = 24, kMapBallScale = 0.1875;

 private:
  void vs();
  void level(int i);
  void browse(int step);
  int lock_of(int p) const;
};

/// The planet screen's texts.
struct PlanetTexts {
  Text level{"LEVEL", "레벨"};
  Text map{"Map", "맵"};
  Text ball{"Ball", "공"};
  Text stadium{"Handball Stadium", "핸드볼 스타디움"};
  Text sun_stadium{"Fire Handball Stadium", "불타는 핸드볼 스타디움"};
  Text handball{"Handball", "핸드볼"};
  Text sun_handball{"Fire Handball", "불타는 핸드볼"};
  Text planet_locked{
      "You cannot play against this planet unless you complete at least level 2 "
      "of the previous planet first.",
      "진행할 수 없습니다. 이전 행성의 최소 2레벨 이상을 먼저 완료하셔야 합니다."};
  Text level_locked{"You cannot challenge this level unless you complete the previous level.",
                    "도전할 수 없습니다. 이전 레벨을 먼저 완료하셔야 합니다."};
};
inline constexpr PlanetTexts kPlanetTexts{};

/// The match pitch and ball of an opponent in system 1: the SUN has its own.
struct Matchup {
  int pitch = 0, ball = 0;
};
Matchup matchup(int system, int planet);

}  // namespace ok
