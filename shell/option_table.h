// The eleven options as the options screen shows them: which field each row
// edits, on which page and in which column it sits, what kind of control it
// is and its texts in both languages. Also the set of option values the
// screen keeps to compare against and restore.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/text.h"
#include "state/game_state.h"

namespace ok {

enum class OptionId {
  kBgm,
  kSfx,
  kHand,
  kCtrler,
  kAa,
  kMinimap,
  kUiStyle,
  kNameTag,
  kNavi,
  kCamera,
  kGvRange,
};
inline constexpr std::size_t kOptionCount = 11;

enum class OptionKind {
  kSwitch,       ///< OFF / ON: red for 1, black for 0
  kShadeSwitch,  ///< two named sides: dark grey for 1, white for 0
  kCtrler,       ///< two halves with icons, acts on the press
  kTriple,       ///< the wide three-position bar
  kSlider,       ///< the camera divisor, continuous
};

enum class OptionColumn { kLeft, kRight, kWide };

struct OptionRow {
  OptionId id;
  int page;
  double y;  ///< row centre
  OptionColumn col;
  OptionKind kind;
  Text label;
  std::optional<Text> cap0;    ///< caption at the value-0 (left) end, if any
  std::optional<Text> cap1;    ///< caption at the value-1 (right) end, if any
  std::optional<Text> middle;  ///< middle caption of the wide bar, if any
  int GameState::*flag;        ///< integer field, or nullptr
  double GameState::*real;     ///< real field when `flag` is nullptr
};

inline constexpr Text kOff{"OFF", "끄기"};
inline constexpr Text kOn{"ON", "켜기"};
inline constexpr std::nullopt_t kNone = std::nullopt;

// clang-format off
inline constexpr std::array<OptionRow, kOptionCount> kOptionRows{{
  {OptionId::kBgm,     1, 90,  OptionColumn::kLeft,  OptionKind::kSwitch,      {"BGM", "배경음"},            kOff, kOn, kNone, &GameState::bgmvol, nullptr},
  {OptionId::kSfx,     1, 90,  OptionColumn::kRight, OptionKind::kSwitch,      {"Sound FX", "효과음"},        kOff, kOn, kNone, &GameState::sfxvol, nullptr},
  {OptionId::kHand,    1, 190, OptionColumn::kLeft,  OptionKind::kShadeSwitch, {"Handedness", "주 사용 손"},  Text{"Left", "왼쪽"}, Text{"Right", "오른쪽"}, kNone, &GameState::mainhnd, nullptr},
  {OptionId::kCtrler,  1, 190, OptionColumn::kRight, OptionKind::kCtrler,      {"Controler", "조작 방식"},    kNone, kNone, kNone, &GameState::ctrler, nullptr},
  {OptionId::kAa,      1, 290, OptionColumn::kWide,  OptionKind::kTriple,      {"Graphic(AA)", "그래픽(AA)"}, Text{"Low Quality", "낮음"}, Text{"High Quality", "높음"}, Text{"Medium Quality", "중간"}, nullptr, &GameState::aa},
  {OptionId::kMinimap, 1, 390, OptionColumn::kLeft,  OptionKind::kSwitch,      {"Minimap", "미니맵"},          kOff, kOn, kNone, &GameState::mmvs, nullptr},
  {OptionId::kUiStyle, 1, 390, OptionColumn::kRight, OptionKind::kShadeSwitch, {"UI Style", "UI 스타일"},      Text{"Classic", "간단한"}, Text{"Fancy", "화려한"}, kNone, &GameState::UIstyle, nullptr},
  {OptionId::kNameTag, 2, 90,  OptionColumn::kLeft,  OptionKind::kSwitch,      {"Name Tag", "이름표"},         kOff, kOn, kNone, &GameState::nmtag, nullptr},
  {OptionId::kNavi,    2, 90,  OptionColumn::kRight, OptionKind::kSwitch,      {"Navigator", "네비게이터"},    kOff, kOn, kNone, &GameState::navi, nullptr},
  {OptionId::kCamera,  2, 190, OptionColumn::kLeft,  OptionKind::kSlider,      {"Camera", "카메라"},           Text{"Slower", "느리게"}, Text{"Faster", "빠르게"}, kNone, nullptr, &GameState::cmspd},
  {OptionId::kGvRange, 2, 190, OptionColumn::kRight, OptionKind::kSwitch,      {"GV-Range", "중력 범위"},      kOff, kOn, kNone, &GameState::gvran, nullptr},
}};
// clang-format on

inline constexpr bool option_table_in_order() {
  for (std::size_t i = 0; i < kOptionRows.size(); ++i) {
    if (static_cast<std::size_t>(kOptionRows[i].id) != i) return false;
    if ((kOptionRows[i].flag == nullptr) == (kOptionRows[i].real == nullptr)) return false;
  }
  return true;
}
static_assert(option_table_in_order(), "one row per option, in enum order, one field each");

inline const OptionRow& option_row(OptionId id) {
  return kOptionRows[static_cast<std::size_t>(id)];
}

/// Camera divisor at the slow (left) and the fast (right) end of its slider.
inline constexpr double kCameraSlow = 40;
inline constexpr double kCameraFast = 5;

/// The value of a row's field in `g`.
double option_value(const GameState& g, const OptionRow& row);
/// Sets a row's field; integer fields take the value as it is whole.
void set_option_value(GameState& g, const OptionRow& row, double v);

/// A whole number at or below `x`; a value within the tolerance of a whole
/// number counts as that number, so a slider that lands a hair under 21 gives 21.
double whole_down(double x);

/// The eleven option values, in row order.
using OptionSet = std::array<double, kOptionCount>;
OptionSet capture_options(const GameState& g);
void restore_options(GameState& g, const OptionSet& set);
/// The defaults every option takes on a reset.
OptionSet default_options();
/// True when every option of `g` equals `set`; the camera divisor is compared
/// rounded down, as it will be saved.
bool same_options(const GameState& g, const OptionSet& set);

}  // namespace ok
