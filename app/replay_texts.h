// What the replay viewer says to the player, in English and Korean.
#pragma once

#include "platform/text.h"

namespace ok {

/// The replay viewer's texts.
struct ReplayTexts {
  Text title{"REPLAY", "리플레이"};
  Text paused{"PAUSED", "일시정지"};
  Text end{"END", "끝"};
  Text hints{
      "Space pause   N next frame   Up/Down speed   Left/Right goal   C save clip   Esc leave",
      "Space 일시정지   N 다음 프레임   Up/Down 속도   Left/Right 골   C 클립 저장   Esc 나가기"};
  /// Followed by the clip's file name.
  Text clip_saved{"Clip of the last 30 seconds saved: ", "최근 30초 클립을 저장했습니다: "};
  Text clip_failed{"The clip could not be saved.", "클립을 저장하지 못했습니다."};
  Text no_goal{"No goal that way.", "그쪽에는 골이 없습니다."};
  Text diverged{"This replay no longer follows the recorded match (another game version?).",
                "이 리플레이는 기록된 경기와 달라졌습니다 (다른 게임 버전?)."};
};
inline constexpr ReplayTexts kReplayTexts{};

}  // namespace ok
