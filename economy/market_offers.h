// What the planet market offers: the four pages (tabs) with their labels and
// the planets each one lists for a profile, in the order they are shown.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/random.h"
#include "platform/text.h"
#include "state/game_state.h"

namespace ok {

/// The market's pages, numbered from 1 as the screen counts them.
enum MarketPage : int { kPageNew = 1, kPageHot = 2, kPageClassic = 3, kPageSpecial = 4 };
inline constexpr int kMarketPages = 4;

/// One page: its tab label in both languages and the planets it may offer.
struct MarketPageRow {
  Text label;
  /// Candidates in the order the page lists them (before the shuffle of HOT).
  std::array<int, 9> planets;
  int count;
};

// clang-format off
inline constexpr std::array<MarketPageRow, kMarketPages> kMarketPageRows{{
  {{"NEW",     "신규"},   {14, 13, 12, 11},                  4},
  {{"HOT",     "인기"},   {2, 4, 8, 11},                     4},
  {{"CLASSIC", "일반"},   {1, 2, 3, 4, 5, 6, 7, 8, 9},       9},
  {{"SPECIAL", "스페셜"}, {11, 12, 13, 14},                  4},
}};
// clang-format on

/// PLUTO heads the SPECIAL page once every EASY level of EARTH to PLUTO is cleared.
inline constexpr int kPluto = 10;

/// The row of page 1..4 (page 1 for anything else).
const MarketPageRow& market_page_row(int page);

/// The planets that page `page` offers to the profile in `g`: only planets
/// not owned, in the page's order. HOT is shuffled with `rng` on every call.
std::vector<int> market_offers(int page, const GameState& g, Rng& rng);

}  // namespace ok
