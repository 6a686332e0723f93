// The tutorial's hint texts in both languages, one row per hint, and the
// grab lesson's text with its countdown of seconds.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace ok {

// Each enumerator doubles as the index of its row in kTutoTexts, so a hint is found by direct
// array access, without a search. The table is sized by kCount and its order is checked at compile
// time, so the enum and the rows have to change together. The grab text stands apart because its
// number is filled in on each call.
enum class TutoText {
  kStartSingle,
  kChooseDifficulty,
  kChooseSystem,
  kJoinSystem,
  kChooseLevel,
  kPressVs,
  kMove,
  kShooting,
  kFillGauge,
  kGetBall,
  kMakeGoal,
  kScoreboard,
  kContinue,
  kFinally,
  kComplete,
  // Not a hint but the number of hints, 15 here; it has to stay last, so new hints go before it.
  kCount
};

// The id plays no part in the lookup; it lets the compiler check that the row stands at its
// enumerator's position.
struct TutoTextRow {
  TutoText id;
  Text text;
};

// clang-format off
inline constexpr std::array<TutoTextRow, static_cast<std::size_t>(TutoText::kCount)> kTutoTexts{{
  {TutoText::kStartSingle, {"Press the button to start single mode.",
                            "이 버튼을 눌러 싱글모드를 시작합니다."}},
  {TutoText::kChooseDifficulty, {"Choose difficulty.", "난이도를 선택합니다."}},
  {TutoText::kChooseSystem, {"Choose the system to join.", "입장할 행성계를 선택합니다."}},
  {TutoText::kJoinSystem, {"Press the button to join the system.",
                           "이 버튼을 눌러 행성계에 입장합니다."}},
  {TutoText::kChooseLevel, {"Choose the level to challenge.", "도전할 레벨을 선택합니다."}},
  {TutoText::kPressVs, {"Press the button to VS.", "이 버튼을 눌러 경기를 시작합니다."}},
  {TutoText::kMove, {"Move the player.", "행성을 움직입니다."}},
  {TutoText::kShooting, {"Shooting!", "슈팅!"}},
  {TutoText::kFillGauge,
   {"To shoot, fill the gauge sufficiently#enough for the ball to get out of your grasp.",
    "슛을 하려면, 공이 중력범위에서 벗어나야 합니다.#슈팅 게이지를 충분히 채워주세요."}},
  {TutoText::kGetBall, {"Get the ball and try shooting.", "공을 잡고, 슈팅을 시도하세요."}},
  {TutoText::kMakeGoal, {"Make a goal.", "골을 넣으세요."}},
  {TutoText::kScoreboard, {"Touch this to check the scoreboard.",
                           "이것을 터치하여 점수판을 확인합니다."}},
  {TutoText::kContinue, {"Press the button to continue.", "이 버튼을 눌러 계속합니다."}},
  {TutoText::kFinally,
   {"Finally, if you finish two levels of the current planet,#then you can play the next planet.",
    "마지막으로, 현재 행성의 2레벨을 클리어하면,#다음 행성을 플레이할 수 있습니다."}},
  {TutoText::kComplete, {"Tutorial Complete: 50 Meteor got it!", "튜토리얼 완료: 50 메테오 획득!"}},
}};
// clang-format on

inline constexpr bool tuto_texts_in_order() {
  // A row left out at the end is caught too: the last element would be zero-initialised, and its
  // id 0 differs from index 14.
  for (std::size_t i = 0; i < kTutoTexts.size(); ++i)
    if (static_cast<std::size_t>(kTutoTexts[i].id) != i) return false;
  return true;
}
static_assert(tuto_texts_in_order(), "one row per text, in enum order");

/// The text in English or Korean.
inline std::string_view tuto_text(TutoText t, bool korean) {
  // There is no range check, so kCount must not be passed: it would index one past the last row.
  return kTutoTexts[static_cast<std::size_t>(t)].text.in(korean);
}

/// The grab lesson's text, asking to hold the ball `seconds` more seconds.
inline constexpr Text kGrabText{
    "When the ball enters#the gravitational range of your planet,#the ball control "
    "begins.#(!!! Grab for {} sec. Plz !!!)",
    "행성의 중력범위 안에 공이 들어오면,#볼 컨트롤이 시작됩니다.#(!!! 공을 {}초간 잡아주세요. "
    "!!!)"};
// The number goes in as given, without clamping: 3 gives "Grab for 3 sec." in English. A
// translation has to keep its {} for the countdown to show.
inline std::string grab_text(int seconds, bool korean) {
  return fill(kGrabText.in(korean), {std::to_string(seconds)});
}

}  // namespace ok
