// The texts the save code shows the player, in English and Korean.
#pragma once

#include <array>
#include <string_view>

#include "platform/text.h"
#include "state/save_group.h"

namespace ok {

struct SaveFailureText {
  SaveFailure kind;
  Text text;
};

/// What the player is told when the game data could not be saved.
inline constexpr std::array kSaveFailureTexts{
    SaveFailureText{
        SaveFailure::kNoSpace,
        {"Could not save the game data. Please check the free storage space of your device.",
         "게임 데이터를 저장하지 못했습니다. 기기의 저장 공간을 확인해주세요."}},
    SaveFailureText{SaveFailure::kNoPermission,
                    {"Could not save the game data: the game has no permission to write to its "
                     "save folder.",
                     "게임 데이터를 저장하지 못했습니다: 저장 폴더에 쓰기 권한이 없습니다."}},
};

/// The question a new profile, or one whose nickname was lost, opens with.
inline constexpr Text kNicknamePrompt{
    "Please enter your nickname. (English, 1~8, Only letters or numbers)",
    "닉네임을 입력해주세요. (영어만, 1~8자 제한, 문자 혹은 숫자만 가능)"};

}  // namespace ok
