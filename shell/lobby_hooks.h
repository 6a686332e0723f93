// Places where other parts of the game plug into the lobby: the tutorial
// overlay, the review timer and the cloud buttons started at its creation, the daily-reward
// request of the mailbox button, the cloud questions' answers and the
// two-device link that every entry closes. An unset hook does nothing.
#pragma once

#include <functional>

#include "platform/events.h"

namespace ok {

class SysLobby;

struct LobbyHooks {
  /// Creation step: make the tutorial overlay (only called while `tuto` is 0 .. 12).
  std::function<void()> create_tutorial;
  /// Creation step: start the review timer of the background services
  /// (only called while `review_written` is 0).
  std::function<void()> start_review_timer;
  /// Creation step, last: add the cloud backup's buttons to the lobby.
  std::function<void()> create_cloud_buttons;
  /// Entry step: close any two-device link and remove its controller.
  std::function<void()> close_link;
  /// The mailbox button was tapped: send the daily-reward request and keep
  /// its handle in the lobby's `dailyget`.
  std::function<void(SysLobby&)> daily_reward;
  /// Every answer that reaches the lobby and is not its own (the daily-reward
  /// reply, the cloud questions and requests).
  std::function<void(SysLobby&, const AsyncEvent&)> on_async;
};

/// The hooks of this run.
LobbyHooks& lobby_hooks();

}  // namespace ok
