// The texts the save code shows the player, in English and Korean.
#pragma once

#include <array>
#include <string_view>

#include "state/save_group.h"

namespace ok {

struct SaveFailureText {
  SaveFailure kind;
  std::string_view en, ko;
};

/// What the player is told when the game data could not be saved.
inline constexpr std::array kSaveFailureTexts{
    SaveFailureText{
        SaveFailure::kNoSpace,
        "Could not save the game data. Please check the free storage space of your device.",
        "게임 데이터를 저장하지 못했습니다. 기기의 저장 공간을 확인해주세요."},
    SaveFailureText{SaveFailure::kNoPermission,
                    "Could not save the game data: the game has no permission to write to its "
                    "save folder.",
                    "게임 데이터를 저장하지 못했습니다: 저장 폴더에 쓰기 권한이 없습니다."},
};

}  // namespace ok
