#include "app/wiring.h"

#include "ai/sys_ai.h"
#include "app/music.h"
#include "app/state_dump.h"
#include "app/sys_pers.h"
#include "campaign/sys_tutorial.h"
#include "link/sys_bluetooth.h"
#include "link/sys_netplay.h"
#include "match/display.h"
#include "match/match_dump.h"
#include "match/match_hooks.h"
#include "match/pause.h"
#include "match/touch_controls.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/settings.h"
#include "rules/rewards.h"
#include "shell/cloud.h"
#include "shell/cloud_buttons.h"
#include "shell/cloud_slot.h"
#include "shell/daily_reward.h"
#include "shell/lobby_hooks.h"
#include "state/hooks.h"

namespace ok {
namespace {

using LobbyAsync = std::function<void(SysLobby&, const AsyncEvent&)>;

// What the lobby's answer hook held before this engine was first wired, so
// that wiring again rebuilds the same chain instead of wrapping its own.
struct Wiring {
  const Engine* engine = nullptr;
  LobbyAsync before;
};

}  // namespace

void wire_game() {
  Wiring& w = Context::current().get<Wiring>();
  if (w.engine != &engine()) {
    w.engine = &engine();
    w.before = lobby_hooks().on_async;
  }
  set_bodies_provider([] { return match_bodies_json(); });
  MatchHooks& h = match_hooks();
  h.create_ai = create_match_ai;
  h.create_controls = [](const ControlPositions& cp) {
    create_touch_controls(cp);
    create_pause_button(cp);
  };
  install_match_display();
  h.compute_reward = [](ObjId player1, const std::array<double, kStats>& opponent_stats) {
    match_reward(player1, opponent_stats, engine().device().game_rng());
  };
  // Saved options reach the music; the anti-aliasing level has no desktop
  // setting (smoothing is switched per screen).
  set_options_applier([](const GameState& g) { apply_music_gain(g); });
  lobby_hooks().start_review_timer = [] {
    if (SysPers* p = sys_pers()) p->start_review_timer();
  };
  // A head-to-head match over the link: its settings and its end.
  h.net_match = []() -> const NetMatch* {
    const SysNetplay* n = engine().first<SysNetplay>();
    return n ? n->current_match() : nullptr;
  };
  h.net_match_over = [] {
    if (SysNetplay* n = engine().first<SysNetplay>()) n->match_over();
  };
  // Every entry to the lobby ends the two-device link.
  lobby_hooks().close_link = close_link;
  // The tutorial overlay and the match's links to its counters.
  lobby_hooks().create_tutorial = create_tutorial;
  h.reset_tutorial_grab = [] {
    if (SysTutorial* t = tutorial()) t->reset_grab();
  };
  h.count_tutorial_goal = [] {
    SysTutorial* t = tutorial();
    return t ? t->count_goal() : 0;
  };
  touch_hooks().shot_check = [] {
    if (SysTutorial* t = tutorial()) t->start_shot_check();
  };
  // The mailbox button and its time-server reply; answers the lobby does not
  // own go to the cloud buttons, the reward, then whatever was wired before.
  lobby_hooks().daily_reward = [](SysLobby& l) { daily_reward_request(l); };
  // Cloud backup: our server's slot with the account of the settings file,
  // the lobby's two cloud buttons and their questions and results.
  cloud().configure(settings().cloud_server, settings().cloud_token);
  cloud().start();
  lobby_hooks().create_cloud_buttons = create_cloud_buttons;
  lobby_hooks().on_async = [next = w.before](SysLobby& l, const AsyncEvent& e) {
    if (cloud_on_async(l, e)) return;
    if (daily_reward_reply(l, e)) return;
    if (next) next(l, e);
  };
}

}  // namespace ok
