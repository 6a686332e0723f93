// The opponent's six strength levels as one table: how long it holds back
// after a kick-off, how far its aim strays, which tactics it uses and from
// how far it decides to shoot. Index = diff * 3 + lv (1..6).
#pragma once

#include <array>

namespace ok {

struct AiLevel {
  /// Holds back after a kick-off, with the factor T = hold_base + U[hold_lo, hold_hi).
  bool hold_back;
  double hold_base, hold_lo, hold_hi;
  /// Aim error A: `error` is drawn from U[-A, A) on every re-aim; 0 = never re-aims.
  double aim_error;
  /// Hold grace: counts how long the other body has (not) held the ball and wanders meanwhile.
  bool hold_grace;
  /// Guard radius K around the own goal; 0 = never guards.
  double guard_radius;
  /// Cuts off the other body when ahead and it would reach the ball first.
  bool cut_off;
  /// Dodge factor k (veers away within k x the other body's range); 0 = never dodges.
  double dodge;
  /// Shooting radius D (`tmpdis`).
  double shoot_radius;
  /// Share of `error` added to the chase, cut-off, guard, goal and dodge directions.
  double err_chase, err_cut, err_guard, err_goal, err_dodge;
};

inline constexpr int kAiLevels = 6;

// clang-format off
inline constexpr std::array<AiLevel, kAiLevels> kAiLevelTable = {{
  //  hold  base   lo    hi    A    grace  K     cut   k    D      chase cut  guard goal dodge
  {true,  0.0,  0.0,  0.1, 135, true,  0,    false, 0,   600,  1,   0,   0,   0.5, 0   },  // E1
  {true,  0.25, -0.1, 0.1, 115, false, 0,    false, 0,   675,  1,   0,   0,   0.5, 0   },  // E2
  {true,  0.5,  -0.1, 0.1, 80,  false, 600,  false, 0,   825,  1,   0,   0.5, 0.5, 0   },  // E3
  {true,  0.75, -0.1, 0.1, 30,  false, 675,  true,  2.5, 1050, 1,   1,   0.5, 0.5, 0.25},  // H1
  {true,  1.0,  -0.1, 0.0, 0,   false, 825,  true,  4,   1275, 0,   0,   0,   0,   0   },  // H2
  {false, 0.0,  0.0,  0.0, 0,   false, 1050, true,  6.5, 1575, 0,   0,   0,   0,   0   },  // H3
}};
// clang-format on

/// The row of AI level L (1..6), or nullptr outside the table.
inline constexpr const AiLevel* ai_level(int l) {
  return l >= 1 && l <= kAiLevels ? &kAiLevelTable[static_cast<std::size_t>(l - 1)] : nullptr;
}

}  // namespace ok
