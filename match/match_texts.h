// The match's texts in both languages: the banners, the pause menu and its
// questions, and the message of a stalled match.
#pragma once

#include <array>

#include "platform/text.h"
#include "ui/menu_texts.h"

namespace ok {

/// The match's texts.
struct MatchTexts {
  Text goal{"GOAL", "골"};
  Text warning{"WARNING", "경고"};
  /// "{}" is the quarter: "1st" in English, "1" in Korean.
  Text quarter_end{"{} Quarter End", "{}번째 쿼터 종료"};
  Text timeout{"Sorry, connection timeout.", "죄송합니다, 연결 시간이 초과되었습니다."};
  Text paused{"GAME PAUSED", "일시정지"};
  /// The pause menu's buttons: continue, rematch, abandon.
  std::array<Text, 3> pause_labels{
      {{"CONTINUE", "계속"}, {"REMATCH", "재경기"}, {"ABANDON", "포기"}}};
  /// The pause menu's questions, by dialog number: 1 quit, 2 rematch, 3 abandon.
  std::array<Text, 3> pause_questions{{
      kMenuTexts.exit_question,
      {"Are you sure you want to rematch?", "정말로 재경기를 진행하시겠습니까?"},
      {"Are you sure you want to abandon this game?", "정말로 이 경기를 포기하시겠습니까?"},
  }};
};
inline constexpr MatchTexts kMatchTexts{};

}  // namespace ok
