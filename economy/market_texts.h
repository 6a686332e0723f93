// Texts of the planet market in English and Korean: its title, the empty
// page, the BUY label and every question and message of a purchase.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace ok {

/// The market's texts.
struct MarketTexts {
  Text title{"PLANET MARKET", "행성 시장"};
  Text empty{"EMPTY", "비어 있습니다."};
  Text buy{"BUY", "구입"};

  Text ask_pay_smoney{"Do you want to pay this for Super Money?", "슈퍼머니로 구입하시겠습니까?"};
  Text ask_recharge{"Not enough Super Money. Would you like to go recharging?",
                    "슈퍼머니가 부족합니다. 충전하러 가시겠습니까?"};
  Text ask_sure{"Are you sure?", "확실합니까?"};
  Text ask_then_meteor{"Then, are you sure that buy it with Meteor?",
                       "그렇다면, 메테오로 구입하시는 데에 동의합니까?"};
  Text bought{"Buying complete.", "구입 완료."};
  Text ask_equip{"Do you want to equip it right now?", "지금 바로 장착하시겠습니까?"};
};
inline constexpr MarketTexts kMarketTexts{};

/// Meteor price of a planet sold only for Super Money.
inline constexpr std::string_view kNoPrice = "×";

}  // namespace ok
