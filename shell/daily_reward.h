// The daily reward of the lobby's mailbox button: 100 Meteor once per
// calendar day as the time server counts it. The request goes to
// settings().time_server; its reply (14 digits YYYYMMDDHHMMSS, taken as sent)
// is compared with `lastaccess` by calendar day.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/events.h"
#include "platform/text.h"
#include "shell/server_time.h"

namespace ok {

class SysLobby;

/// Meteor paid by one collection.
inline constexpr std::int64_t kDailyReward = 100;
/// Path of the time endpoint on the time server.
inline constexpr std::string_view kTimePath = "/server/time";
/// Longest wait for the time server, connection included.
inline constexpr int kTimeServerTimeoutMs = 10000;

/// The daily reward's messages.
struct DailyRewardTexts {
  /// Followed by " (<HTTP status>)".
  Text time_server_down{
      "Sorry, time server not available. Please contact the operator.",
      "죄송합니다, 시간 서버가 활성화되어있지 않습니다. 운영자에게 문의해주세요."};
  /// "{}" is the amount.
  Text got{"Daily Reward: {} Meteor got it!", "출석 보상: {} 메테오 획득!"};
  Text no_reward{"Sorry, there is no longer any reward available.",
                 "죄송합니다, 더 이상 받을 것이 존재하지 않습니다."};
};
inline constexpr DailyRewardTexts kDailyRewardTexts{};

/// The mailbox button: with no network, the player is told and nothing is
/// sent; otherwise the time server is asked and the lobby keeps the handle in
/// `dailyget` (a further tap replaces it).
void daily_reward_request(SysLobby& lobby, int timeout_ms = kTimeServerTimeoutMs);

/// Acts on the reply carrying the lobby's `dailyget` handle: pays and saves
/// the reward on a new server day, refuses it on the same day, and changes
/// nothing on a failed or strange reply. True when the event was that reply.
bool daily_reward_reply(SysLobby& lobby, const AsyncEvent& e);

}  // namespace ok
