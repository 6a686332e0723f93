/*
 * Lists the planets a market page can still sell: market_page_row picks the row, market_offers
 * drops what is owned, and only HOT is shuffled.
 */
#include "economy/market_offers.h"

#include <utility>

#include "rules/progress.h"

namespace ok {
namespace {

// An invalid index counts as not owned and never reaches inv.
bool owned(int p, const GameState& g) {
  return valid_planet(p) && g.inv[p] != 0;
}

/// Fisher-Yates: every order equally likely.
void shuffle(std::vector<int>& v, Rng& rng) {
  for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) {
    const long long j = rng.whole(i);
    std::swap(v[i], v[static_cast<std::size_t>(j)]);
  }
}

}  // namespace

const MarketPageRow& market_page_row(int page) {
  if (page < 1 || page > kMarketPages) page = kPageNew;
  return kMarketPageRows[static_cast<std::size_t>(page - 1)];
}

std::vector<int> market_offers(int page, const GameState& g, Rng& rng) {
  const MarketPageRow& row = market_page_row(page);
  std::vector<int> out;
  if (page == kPageSpecial && !owned(kPluto, g) && easy_mastered(g)) out.push_back(kPluto);
  // Stops at count because the unused slots of planets hold 0, which would be listed as planet 0.
  for (int i = 0; i < row.count; ++i) {
    const int p = row.planets[static_cast<std::size_t>(i)];
    if (!owned(p, g)) out.push_back(p);
  }
  if (page == kPageHot) shuffle(out, rng);
  return out;
}

}  // namespace ok
