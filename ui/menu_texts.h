// The texts several screens show, English and Korean side by side.
#pragma once

#include "platform/text.h"

namespace ok {

/// The texts several screens show.
struct MenuTexts {
  Text meteor{"METEOR", "메테오"};
  Text smoney{"SUPER MONEY", "슈퍼머니"};
  Text easy{"EASY", "쉬움"};
  Text hard{"HARD", "어려움"};
  Text exit_question{"Are you sure you want to exit?", "정말로 게임을 종료하시겠습니까?"};
  Text no_meteor{"Not enough Meteor.", "메테오가 부족합니다."};
  Text no_network{"Sorry, network connection not available. Please check connectivity.",
                  "죄송합니다, 네트워크 연결이 원활하지 않습니다. 접속 상태를 확인해주세요."};
};
inline constexpr MenuTexts kMenuTexts{};

}  // namespace ok
