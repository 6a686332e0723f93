// Texts of the result screen in both languages, the analysis line that sums
// up the score, and the captions of the bonus badges.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "rules/rewards.h"

namespace ok {

struct ResultText {
  std::string_view en, ko;
};

inline constexpr ResultText kResultTitle{"GAME RESULT", "게임 결과"};
inline constexpr ResultText kResultGot{"Got It!", "획득!"};

/// Banner word per outcome, in MatchOutcome order (win, draw, loss).
inline constexpr std::array<ResultText, 3> kResultBanner{{
    {"VICTORY", "승리"},
    {"DRAW", "무승부"},
    {"DEFEAT", "패배"},
}};

/// The analysis line around the goal margin m, per outcome: prefix + m + suffix.
/// The draw line carries no number.
struct AnalysisForm {
  ResultText prefix, suffix;
  bool shows_margin;
};
inline constexpr std::array<AnalysisForm, 3> kAnalysisForms{{
    {{"", ""}, {"-Point Ahead!", "점 앞섰어요!"}, true},
    {{"", ""}, {"It Was Shallow.", "박빙이었습니다."}, false},
    {{"Lost by ", ""}, {"-Point..", "점 뒤쳤어요.."}, true},
}};

inline std::string_view pick(const ResultText& t, bool ko) {
  return ko ? t.ko : t.en;
}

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
  const AnalysisForm& f = kAnalysisForms[outcome_index(o)];
  std::string s(pick(f.prefix, ko));
  if (f.shows_margin) s += std::to_string(margin);
  s += pick(f.suffix, ko);
  return s;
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
