// Texts of the planet market in English and Korean: its title, the empty
// page, the BUY label and every question and message of a purchase.
#pragma once

#include <string_view>

namespace ok {

struct MarketText {
  std::string_view en;
  std::string_view ko;
};

inline constexpr MarketText kMarketTitle{"PLANET MARKET", "행성 시장"};
inline constexpr MarketText kMarketEmpty{"EMPTY", "비어 있습니다."};
inline constexpr MarketText kMarketBuy{"BUY", "구입"};

inline constexpr MarketText kAskPaySmoney{"Do you want to pay this for Super Money?",
                                          "슈퍼머니로 구입하시겠습니까?"};
inline constexpr MarketText kAskRecharge{"Not enough Super Money. Would you like to go recharging?",
                                         "슈퍼머니가 부족합니다. 충전하러 가시겠습니까?"};
inline constexpr MarketText kAskSure{"Are you sure?", "확실합니까?"};
inline constexpr MarketText kAskThenMeteor{"Then, are you sure that buy it with Meteor?",
                                           "그렇다면, 메테오로 구입하시는 데에 동의합니까?"};
inline constexpr MarketText kNoMeteor{"Not enough Meteor.", "메테오가 부족합니다."};
inline constexpr MarketText kBought{"Buying complete.", "구입 완료."};
inline constexpr MarketText kAskEquip{"Do you want to equip it right now?",
                                      "지금 바로 장착하시겠습니까?"};

/// Meteor price of a planet sold only for Super Money.
inline constexpr std::string_view kNoPrice = "×";

}  // namespace ok
