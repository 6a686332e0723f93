#include "link/sys_netplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "link/link_texts.h"
#include "link/sys_bluetooth.h"
#include "match/ball.h"
#include "match/par_player.h"
#include "match/rm_ingame.h"
#include "match/sys_ingame.h"
#include "match/touch_controls.h"
#include "platform/engine.h"
#include "platform/fnv1a.h"
#include "platform/link.h"
#include "platform/physics.h"
#include "rules/catalogue.h"
#include "state/game_state.h"
#include "ui/menu_kit.h"

namespace ok {
namespace {

using Clock = std::chrono::steady_clock;

// Frames of one match at 60 per second, fades included, and a margin: an
// input frame beyond it is no input of this match.
constexpr std::uint32_t kMaxMatchFrames = 60 * 60 * 10;
// Each frame of round trip becomes a frame of input delay, plus two for the
// time a frame takes to run on either side.
constexpr double kFrameMs = 1000.0 / 60.0;
// What the wall clock decides reaches the match as events of its own, so a
// recording of the run holds them and a replay makes the same decisions.
constexpr std::string_view kRttEvent = "net_rtt";
constexpr std::string_view kHoldEvent = "net_hold";
constexpr std::string_view kResumeEvent = "net_resume";

void post_decision(std::string_view what, std::string text = {}) {
  AsyncEvent e;
  e.kind = AsyncEvent::Kind::Link;
  e.what = std::string(what);
  e.status = 1;
  e.text = std::move(text);
  engine().post_async(std::move(e));
}

}  // namespace

std::string_view net_home_room(bool server) {
  return server ? kRoomBtServer : kRoomBtClient;
}

net::Hello SysNetplay::own_hello() {
  const GameState& g = gs();
  net::Hello h;
  h.kind = std::clamp(g.meplanet, 0, kPlanetKinds - 1);
  for (int i = 0; i < kStats; ++i) h.stats[i] = std::clamp(g.stat[h.kind][i], 0, kStatMax);
  h.nick = g.nick;
  h.tutorial_done = g.tuto >= kTutoDone;
  return h;
}

bool SysNetplay::can_start() const {
  return connected_ && peer && ready && peer_ready && peer->tutorial_done &&
         own_hello().tutorial_done;
}

void SysNetplay::on_create() {
  set_persistent(true);
  // Commands are noticed as they arrive, so that a held frame can go on at
  // once; the events themselves take the ordinary way to every object.
  link().set_sink([this](AsyncEvent e) {
    observe(e);
    engine().post_async(std::move(e));
  });
  engine().set_frame_gate([this] { return gate(); });
  attached_ = true;
}

void SysNetplay::detach() {
  if (!attached_) return;
  attached_ = false;
  link().set_sink(nullptr);
  if (Engine::exists()) engine().set_frame_gate(nullptr);
}

void SysNetplay::on_destroy() {
  if (held) resume();
  withdraw_leave_question();
  detach();
}

// A match that ended (or a link that went) while "Leave the match?" was open
// leaves nothing to leave: the question goes with it.
void SysNetplay::withdraw_leave_question() {
  if (leave_question_ != 0 && Engine::exists())
    engine().dialogs().withdraw_question(leave_question_);
  leave_question_ = 0;
}

SysNetplay::~SysNetplay() {
  detach();
}

void SysNetplay::on_room_start() {
  const std::string& room = engine().room();
  if (room != kRoomBtServer && room != kRoomBtClient && room != kMatchRoom) destroy();
}

void SysNetplay::send(const net::Message& m) {
  LinkMessage msg(Link::kMaxMessage);
  // A failed send shows as the peer's silence or its loss.
  if (msg.put_bytes(net::encode(m))) link().send(msg);
}

void SysNetplay::set_ready(bool r) {
  ready = r;
  if (connected_) send(net::Ready{ready});
}

void SysNetplay::probe() {
  if (!server || rtt_samples_ >= kRttSamples || !connected_) return;
  const auto now =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch());
  send(net::Ping{static_cast<std::uint64_t>(now.count())});
}

void SysNetplay::observe(const AsyncEvent& e) {
  if (e.kind != AsyncEvent::Kind::Link) return;
  news_ = true;
  if (e.what != link_event::kMessage) return;
  const net::Decoded d = net::decode(e.text);
  if (!d.message) return;
  if (const auto* in = std::get_if<net::Input>(&*d.message)) {
    if (phase == Phase::kMatch) peer_seen_ = std::max(peer_seen_, in->frame);
  } else if (std::holds_alternative<net::Start>(*d.message)) {
    start_seen_ = true;
  } else if (const auto* p = std::get_if<net::Pong>(&*d.message)) {
    // Timed here, as it arrives, not when the next frame delivers it.
    const auto now =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch());
    const double ms =
        static_cast<double>(static_cast<std::uint64_t>(now.count()) - p->token) / 1000;
    if (ms >= 0 && ms < 10000) {
      char text[32];
      std::snprintf(text, sizeof text, "%.3f", ms);
      post_decision(kRttEvent, text);
    }
  }
}

bool SysNetplay::gate() {
  // A replay has every event the run heard in its recording, in the frame
  // it came in: there is nothing to wait for.
  if (engine().replaying_outside()) return true;
  Link& l = link();
  const std::string& room = engine().room();
  if (phase == Phase::kMatch && room == kMatchRoom) {
    l.poll();
    // A lost link has to reach the link object, which ends the match.
    if (!l.connected()) return true;
    const std::uint32_t next = static_cast<std::uint32_t>(match_frame + 1);
    if (next <= static_cast<std::uint32_t>(delay) || peer_seen_ >= next) {
      waiting_ = false;
      if (held && !resume_posted_) {
        resume_posted_ = true;
        post_decision(kResumeEvent);
      }
      return true;
    }
    if (held || hold_posted_) {
      // The notice stays up and frames run, the match does not; headless
      // runs draw it once and then wait.
      if (engine().device().virtual_clock() && held_shown_) return false;
      held_shown_ = true;
      return true;
    }
    const auto now = Clock::now();
    if (!waiting_) {
      waiting_ = true;
      wait_since_ = now;
    }
    if (now - wait_since_ >= kStallLimit) {
      hold_posted_ = true;
      post_decision(kHoldEvent);
      return true;
    }
    return false;
  }
  if (room != kRoomBtServer && room != kRoomBtClient) return true;
  l.poll();
  if (!l.enabled()) return true;
  if (!server && !l.connected()) retry_connect();
  // Headless runs wait for the other side instead of racing through frames
  // in which nothing can happen, so a script's frames mean nearly the same
  // on every run; whatever arrives gets a frame to be delivered in.
  if (!engine().device().virtual_clock()) return true;
  if (news_) {
    news_ = false;
    return true;
  }
  if (!l.connected() || !peer) return false;
  if (can_start()) {
    if (server) return rtt_samples_ >= kRttSamples;
    return start_seen_;
  }
  return !(ready && !peer_ready);
}

void SysNetplay::retry_connect() {
  const auto now = Clock::now();
  if (now < next_connect_) return;
  next_connect_ = now + std::chrono::milliseconds(200);
  const std::string& to = link().config().connect_to;
  if (!to.empty()) link().connect(to);
}

void SysNetplay::maybe_start() {
  if (!server || phase != Phase::kLobby || !can_start() || rtt_samples_ < kRttSamples) return;
  const GameState& g = gs();
  net::Start s;
  s.seed = engine().device().visual_rng().next_u64();
  s.delay =
      std::clamp(static_cast<int>(std::ceil(rtt_ms.value_or(0) / kFrameMs)) + 2, 2, net::kMaxDelay);
  s.pitch = std::clamp(g.pitch, 0, static_cast<int>(kPitches.size()) - 1);
  s.ball = std::clamp(g.ball, 0, static_cast<int>(kBalls.size()) - 1);
  send(s);
  start_match(s);
}

void SysNetplay::hold() {
  held = true;
  held_shown_ = false;
  hold_posted_ = false;
  Engine& e = engine();
  e.deactivate_all([](Object& o) { return o.persistent(); });
  if (PhysicsWorld* w = e.physics()) w->pause();
  held_notice_ = show_message(kLinkTexts.net_stalled);
}

void SysNetplay::resume() {
  held = false;
  waiting_ = false;
  resume_posted_ = false;
  Engine& e = engine();
  e.activate_all();
  if (PhysicsWorld* w = e.physics()) w->resume();
  if (held_notice_ != 0) e.dialogs().close_message(held_notice_);
  held_notice_ = 0;
}

void SysNetplay::on_async(const AsyncEvent& e) {
  if (e.kind == AsyncEvent::Kind::Dialog) {
    if (e.handle == leave_question_ && leave_question_ != 0) {
      leave_question_ = 0;
      // The lobby closes the link; the other side is told by its loss.
      if (e.status == 1 && e.what == "question") engine().goto_room("rm_lobby");
    }
    return;
  }
  if (e.kind != AsyncEvent::Kind::Link) return;
  if (e.what == kRttEvent) {
    const double ms = std::strtod(e.text.c_str(), nullptr);
    // The first sample may include the peer settling in; it does not count.
    if (rtt_samples_ > 0 && std::isfinite(ms)) rtt_ms = std::max(rtt_ms.value_or(0), ms);
    ++rtt_samples_;
    probe();
  } else if (e.what == kHoldEvent) {
    if (phase == Phase::kMatch && !held) hold();
    hold_posted_ = false;
  } else if (e.what == kResumeEvent) {
    if (held) resume();
    resume_posted_ = false;
  } else if (e.what == link_event::kConnected) {
    connected_ = true;
    peer.reset();
    peer_ready = false;
    rtt_samples_ = 0;
    rtt_ms.reset();
    send(own_hello());
    if (ready) send(net::Ready{true});
    probe();
  } else if (e.what == link_event::kDisconnected) {
    connected_ = false;
    peer.reset();
    peer_ready = false;
    if (phase == Phase::kMatch) end_match();
  } else if (e.what == link_event::kMessage) {
    const net::Decoded d = net::decode(e.text);
    if (d.message) {
      handle(*d.message);
    } else if (!d.refused.empty()) {
      refuse("a message (" + d.refused + ")");
    }
  }
}

void SysNetplay::refuse(const std::string& what) {
  // A few lines say what a broken peer sends; a flood of them says nothing more.
  if (refused++ < kRefusalsLogged)
    std::fprintf(stderr, "orbitkick: link: refused %s\n", what.c_str());
}

void SysNetplay::handle(const net::Message& m) {
  if (const auto* h = std::get_if<net::Hello>(&m)) {
    peer = *h;
  } else if (const auto* r = std::get_if<net::Ready>(&m)) {
    peer_ready = r->ready;
  } else if (const auto* s = std::get_if<net::Start>(&m)) {
    // Only the server starts, only from the link screens, only when both are ready.
    if (!server && phase == Phase::kLobby && can_start())
      start_match(*s);
    else
      refuse("a start the two sides had not agreed on");
  } else if (const auto* in = std::get_if<net::Input>(&m)) {
    if (phase != Phase::kMatch) return;  // the tail of a finished match
    // Every frame's command in turn, each with the check of the frame it
    // was made in: a peer cannot skip frames or leave out its checks.
    if (in->frame != peer_last_ + 1 || in->frame > kMaxMatchFrames ||
        in->check_frame + static_cast<std::uint32_t>(delay) != in->frame) {
      refuse("an input out of order (frame " + std::to_string(in->frame) + " after " +
             std::to_string(peer_last_) + ")");
      return;
    }
    peer_last_ = in->frame;
    remote_[in->frame] = in->cmd;
    remote_checks_[in->check_frame] = in->check;
    compare(in->check_frame);
  } else if (const auto* p = std::get_if<net::Ping>(&m)) {
    send(net::Pong{p->token});
  } else if (const auto* d = std::get_if<net::Desync>(&m)) {
    if (phase == Phase::kMatch) desync(d->frame, false);
  }
}

void SysNetplay::start_match(const net::Start& s) {
  Engine& e = engine();
  match = NetMatch{};
  match.client = !server;
  match.peer_kind = peer->kind;
  match.peer_stats = peer->stats;
  match.peer_nick = peer->nick;
  match.pitch = s.pitch;
  match.ball = s.ball;
  delay = s.delay;
  match_frame = 0;
  local_.clear();
  remote_.clear();
  local_checks_.clear();
  remote_checks_.clear();
  // The first command either side sends is for the first frame past the delay.
  peer_seen_ = peer_last_ = static_cast<std::uint32_t>(delay);
  start_seen_ = false;
  waiting_ = false;
  ready = peer_ready = false;
  // The client plays on the server's pitch with the server's ball.
  GameState& g = gs();
  g.pitch = s.pitch;
  g.ball = s.ball;
  if (g.bck_pitch != kNoImage) e.gfx().free_image(g.bck_pitch);
  g.bck_pitch = kNoImage;
  prepare_match_room();
  // Both simulations draw from the same stream from here on.
  e.device().game_rng().reseed(s.seed);
  phase = Phase::kMatch;
  e.goto_room(kMatchRoom);
}

void SysNetplay::end_match() {
  if (held) resume();
  withdraw_leave_question();
  phase = Phase::kLobby;
  for (ParPlayer* p : engine().all<ParPlayer>()) p->cmd.reset();
}

void SysNetplay::match_over() {
  const GameState& g = gs();
  const ParPlayer* me = body_of(g.mytid[0]);
  const bool left = me && me->name() == "player1";
  last = Result{left ? g.point1 : g.point2, left ? g.point2 : g.point1};
  end_match();
  engine().goto_room(net_home_room(server));
}

void SysNetplay::desync(std::uint32_t frame, bool tell_peer) {
  std::fprintf(stderr, "orbitkick: link: the two simulations differ at match frame %u\n", frame);
  if (tell_peer) send(net::Desync{frame});
  show_message(kLinkTexts.net_desync);
  last.reset();
  end_match();
  engine().goto_room(net_home_room(server));
}

void SysNetplay::compare(std::uint32_t frame) {
  auto mine = local_checks_.find(frame);
  auto theirs = remote_checks_.find(frame);
  if (mine == local_checks_.end() || theirs == remote_checks_.end()) return;
  const bool same = mine->second == theirs->second;
  local_checks_.erase(mine);
  remote_checks_.erase(theirs);
  if (same)
    ++checks_matched;
  else
    desync(frame, true);
}

std::uint64_t SysNetplay::sim_checksum() {
  const GameState& g = gs();
  Fnv1a h;
  PhysicsWorld* w = engine().physics();
  const auto body = [&](const ParCollision* c) {
    if (!c || !w) return;
    h.add_real(w->x(c->body));
    h.add_real(w->y(c->body));
    h.add_real(w->vx(c->body));
    h.add_real(w->vy(c->body));
  };
  body(match_ball());
  for (const ParPlayer* p : engine().all<ParPlayer>()) {
    body(p);
    h.add_real(p->sgage);
    h.add_u64(static_cast<std::uint64_t>(p->kind));
  }
  h.add_u64(static_cast<std::uint64_t>(g.point1));
  h.add_u64(static_cast<std::uint64_t>(g.point2));
  h.add_u64(static_cast<std::uint64_t>(g.minute));
  h.add_real(g.second);
  h.add_u64(static_cast<std::uint64_t>(g.quarter));
  return h.value();
}

void SysNetplay::on_step() {
  if (phase == Phase::kLobby) {
    maybe_start();
    return;
  }
  if (held || engine().room() != kMatchRoom) return;
  ++match_frame;
  const auto f = static_cast<std::uint32_t>(match_frame);
  const auto take = [f](std::map<std::uint32_t, SteerCmd>& q) {
    SteerCmd c;
    if (auto it = q.find(f); it != q.end()) {
      c = it->second;
      q.erase(it);
    }
    return c;
  };
  const SteerCmd own = take(local_), other = take(remote_);
  const GameState& g = gs();
  for (ParPlayer* p : engine().all<ParPlayer>()) {
    if (p->id() == g.mytid[0]) p->cmd = own;
    if (p->id() == g.optid[0]) p->cmd = other;
  }
  // Back, Escape and M offer to leave: neither side can pause the other.
  const Input& in = engine().input();
  if ((in.key_pressed(Key::Backspace) || in.key_pressed(Key::Escape) || in.key_pressed(Key::M)) &&
      leave_question_ == 0)
    leave_question_ = ask_question(kLinkTexts.net_leave);
}

void SysNetplay::on_end_step() {
  if (phase != Phase::kMatch || held || engine().room() != kMatchRoom || match_frame == 0) return;
  const GameState& g = gs();
  SteerCmd c;
  if (ParPlayer* me = body_of(g.mytid[0])) c = local_steer(*me);
  if (const Shot* s = engine().first<Shot>()) {
    if (s->held()) c.bits |= SteerCmd::kCharge;
    if (s->fired) c.bits |= SteerCmd::kFire;
  }
  const auto f = static_cast<std::uint32_t>(match_frame);
  const std::uint32_t target = f + static_cast<std::uint32_t>(delay);
  local_[target] = c;
  const std::uint64_t check = sim_checksum();
  local_checks_[f] = check;
  send(net::Input{target, c, f, check});
  compare(f);
}

}  // namespace ok
