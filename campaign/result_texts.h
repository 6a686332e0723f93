// Texts of the result screen in both languages, the analysis line that sums
// up the score, and the captions of the bonus badges.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "rules/rewards.h"

namespace ok {

/// The result screen's texts; per outcome in MatchOutcome order (win, draw, loss).
struct ResultTexts {
  Text title{"GAME RESULT", "게임 결과"};
  Text got{"Got It!", "획득!"};
  /// Shown while a kept match of the game just played can be watched.
  Text watch_again{"R (pad X): watch this match again", "R (패드 X): 이 경기 다시 보기"};
  std::array<Text, 3> banner{{
      {"VICTORY", "승리"},
      {"DRAW", "무승부"},
      {"DEFEAT", "패배"},
  }};
  /// "{}" is the goal margin; the draw line carries no number.
  std::array<Text, 3> analysis{{
      {"{}-Point Ahead!", "{}점 앞섰어요!"},
      {"It Was Shallow.", "박빙이었습니다."},
      {"Lost by {}-Point..", "{}점 뒤쳤어요.."},
  }};
};
inline constexpr ResultTexts kResultTexts{};

inline int outcome_index(MatchOutcome o) {
  switch (o) {
    case MatchOutcome::kWin:
      return 0;
    case MatchOutcome::kDraw:
      return 1;
    case MatchOutcome::kLoss:
    default:
      return 2;
  }
}

/// "3-Point Ahead!", "It Was Shallow." or "Lost by 2-Point.." (and the Korean forms).
inline std::string analysis_line(MatchOutcome o, int margin, bool ko) {
  return fill(kResultTexts.analysis[outcome_index(o)].in(ko), {std::to_string(margin)});
}

/// Bonus percentage shown on badge `badge` (0 streak, 1 first clear, 2 clean
/// sheet, 3 big win); the streak's grows with `wstreak`.
inline int badge_percent(int badge, int wstreak) {
  constexpr std::array<int, 4> kFixed{0, 100, 5, 5};
  if (badge == 0) return streak_percent(wstreak);
  return badge > 0 && badge < 4 ? kFixed[badge] : 0;
}

/// "+" + p + "%".
inline std::string badge_text(int badge, int wstreak) {
  return "+" + std::to_string(badge_percent(badge, wstreak)) + "%";
}

}  // namespace ok
