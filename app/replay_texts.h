// What the replay viewer says to the player, in English and Korean.
#pragma once

#include <string_view>

namespace ok {

inline constexpr std::string_view kReplayTitle = "REPLAY";
inline constexpr std::string_view kReplayTitleKo = "리플레이";
inline constexpr std::string_view kReplayPaused = "PAUSED";
inline constexpr std::string_view kReplayPausedKo = "일시정지";
inline constexpr std::string_view kReplayEnd = "END";
inline constexpr std::string_view kReplayEndKo = "끝";
inline constexpr std::string_view kReplayHints =
    "Space pause   N next frame   Up/Down speed   Left/Right goal   C save clip   Esc leave";
inline constexpr std::string_view kReplayHintsKo =
    "Space 일시정지   N 다음 프레임   Up/Down 속도   Left/Right 골   C 클립 저장   Esc 나가기";
inline constexpr std::string_view kReplayClipSaved = "Clip of the last 30 seconds saved: ";
inline constexpr std::string_view kReplayClipSavedKo = "최근 30초 클립을 저장했습니다: ";
inline constexpr std::string_view kReplayClipFailed = "The clip could not be saved.";
inline constexpr std::string_view kReplayClipFailedKo = "클립을 저장하지 못했습니다.";
inline constexpr std::string_view kReplayNoGoal = "No goal that way.";
inline constexpr std::string_view kReplayNoGoalKo = "그쪽에는 골이 없습니다.";
inline constexpr std::string_view kReplayDiverged =
    "This replay no longer follows the recorded match (another game version?).";
inline constexpr std::string_view kReplayDivergedKo =
    "이 리플레이는 기록된 경기와 달라졌습니다 (다른 게임 버전?).";

}  // namespace ok
