// The lobby's controls: where each one sits, what it looks like and what a
// tap on it does, as one table in the order the taps are tested.
#pragma once

#include <array>
#include <string_view>

#include "platform/types.h"
#include "ui/menu_kit.h"

namespace ok {

enum class LobbyControl {
  kMeteorPlus,
  kSmoneyPlus,
  kOptions,
  kDaily,
  kInventory,
  kMarket,
  kModePanel,
  kOnline,
  kLink,
  kCredits,
  kBottom2,
  kBottom3,
};

/// What a control looks like.
enum class LobbyLook { kPlus, kIcon50, kIcon40, kPanel, kOnline };

struct LobbyControlRow {
  LobbyControl id;
  /// Centre = (ax * W + bx, ay * H + by); size w x h.
  double ax, bx, ay, by, w, h;
  LobbyLook look;
  int frame;  ///< icon frame
  Rgb tint;
  /// Room the tap goes to; empty when the tap does something else.
  std::string_view room;
};

// clang-format off
inline constexpr std::array<LobbyControlRow, 12> kLobbyControls{{
  {LobbyControl::kMeteorPlus, 0, 188,     0, 43.5,  52,  52,  LobbyLook::kPlus,   0, kRed,   "rm_money"},
  {LobbyControl::kSmoneyPlus, 0, 389,     0, 43.5,  52,  52,  LobbyLook::kPlus,   0, kRed,   "rm_smoney"},
  {LobbyControl::kOptions,    1, -49,     0, 49,    50,  50,  LobbyLook::kIcon50, 9, kWhite, "rm_option"},
  {LobbyControl::kDaily,      1, -109,    0, 49,    50,  50,  LobbyLook::kIcon50, 8, kWhite, ""},
  {LobbyControl::kInventory,  1, -169,    0, 49,    50,  50,  LobbyLook::kIcon50, 0, kRed,   "rm_inven"},
  {LobbyControl::kMarket,     1, -229,    0, 49,    50,  50,  LobbyLook::kIcon50, 1, kWhite, "rm_market"},
  {LobbyControl::kModePanel,  0.5, 0,     0.5, 25,  275, 100, LobbyLook::kPanel,  0, kWhite, "rm_system"},
  {LobbyControl::kOnline,     0.5, -35,   0.5, 120, 175, 50,  LobbyLook::kOnline, 6, kRed,   ""},
  {LobbyControl::kLink,       0.5, 97.5,  0.5, 120, 50,  50,  LobbyLook::kIcon50, 7, kRed,   "rm_bt_set"},
  {LobbyControl::kCredits,    1, -44,     1, -44,   40,  40,  LobbyLook::kIcon40, 0, kRed,   "rm_credit"},
  {LobbyControl::kBottom2,    1, -94,     1, -44,   40,  40,  LobbyLook::kIcon40, 1, kWhite, ""},
  {LobbyControl::kBottom3,    1, -144,    1, -44,   40,  40,  LobbyLook::kIcon40, 2, kWhite, ""},
}};
// clang-format on

inline constexpr bool lobby_table_in_order() {
  for (std::size_t i = 0; i < kLobbyControls.size(); ++i)
    if (static_cast<std::size_t>(kLobbyControls[i].id) != i) return false;
  return true;
}
static_assert(lobby_table_in_order(), "one row per control, in enum order");

/// Right edge of the Super Money "+" tap area, the rightmost control of the balance row.
inline constexpr double kBalanceRowRight = 389 + 52 / 2.0;
/// Left edge of the market button, the leftmost of the top-right icons.
inline constexpr double kIconRowLeftFromRight = 229 + 50 / 2.0;
/// How far the top-right icons move down when the screen is too narrow for
/// both rows on one line (4:3 displays): one button and its gap.
inline constexpr double kIconRowDrop = 60;

/// The control's box on a visible area of w x h.
inline Box lobby_box(const LobbyControlRow& r, double w, double h) {
  Box b{r.ax * w + r.bx, r.ay * h + r.by, r.w, r.h};
  // The icons of the top-right corner would cover the balances: they go one row down.
  const bool top_right = r.ax == 1 && r.ay == 0;
  if (top_right && w - kIconRowLeftFromRight <= kBalanceRowRight) b.cy += kIconRowDrop;
  return b;
}
inline const LobbyControlRow& lobby_row(LobbyControl c) {
  return kLobbyControls[static_cast<std::size_t>(c)];
}
inline Box lobby_box(LobbyControl c) {
  return lobby_box(lobby_row(c), gs().defw, gs().defh);
}

/// The two balance pills (no action): centre and size.
inline constexpr Box kMeteorPill{120, 43.5, 160, 23};
inline constexpr Box kSmoneyPill{321, 43.5, 160, 23};

}  // namespace ok
