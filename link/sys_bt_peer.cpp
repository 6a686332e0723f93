/*
 * Runs the screen where two players meet before a head-to-head match, one class for host and guest
 * with server_ telling them apart. On creation it makes sure a SysBluetooth and a SysNetplay
 * exist; both persist across rooms and hold the greeting, the peer and the readiness, while this
 * object keeps only its side. A tap on the button goes to SysNetplay::set_ready(), and each draw
 * reads the current state afresh. SysNetplay starts the match itself once both sides are ready.
 */
#include "link/sys_bt_peer.h"

#include "link/link_texts.h"
#include "link/sys_bluetooth.h"
#include "link/sys_netplay.h"
#include "platform/engine.h"
#include "platform/link.h"
#include "rules/catalogue.h"
#include "ui/focus.h"

namespace ok {
namespace {

constexpr double kPanelW = 250, kPanelH = 210;
constexpr double kPanelDx = 150;
constexpr double kPlanetScale = 0.35;
constexpr Rgb kReadyGreen{64, 220, 96};

// What one panel shows. The kind, nickname and readiness count only when known is true; otherwise
// draw_side() stops after the label and a question mark.
struct Side {
  std::string label, nick, state;
  int kind = 0;
  bool known = false, ready = false;
};

void draw_side(double cx, double cy, const Side& s) {
  Gfx& g = engine().gfx();
  draw_button_box(cx, cy, kPanelW, kPanelH);
  g.set_font(text_font());
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Middle);
  g.set_color(kWhite);
  g.draw_text(cx, cy - kPanelH / 2 + 18, s.label, 0.15, 0.15);
  if (!s.known) {
    g.set_color(kGrey);
    g.draw_text(cx, cy, "?", 0.4, 0.4);
    g.set_color(kWhite);
    return;
  }
  g.draw_sprite(g.sprite("spr_player"), s.kind, cx, cy - 20, kPlanetScale, kPlanetScale, 0);
  g.set_font(FontId::Def);
  g.draw_text(cx, cy + 48, s.nick, 0.2, 0.2);
  g.set_font(text_font());
  g.draw_text(cx, cy + 66, std::string(planet_name(s.kind)), 0.12, 0.12);
  g.set_color(s.ready ? kReadyGreen : kGrey);
  g.draw_text(cx, cy + kPanelH / 2 - 16, s.state, 0.15, 0.15);
  // The colour stays set for whatever is drawn next, so it goes back to white.
  g.set_color(kWhite);
}

}  // namespace

void rm_bt_server_create() {
  engine().create<SysBtPeer>(0, 0, true);
}

void rm_bt_client_create() {
  engine().create<SysBtPeer>(0, 0, false);
}

// Given without the menu origin, which on_draw() adds. On a 640 x 360 screen the centre is (320,
// 315).
Box SysBtPeer::ready_box() {
  return {gs().defw / 2.0, gs().defh - 45.0, 150, 50};
}

// Looked up on each call instead of being stored, because a SysNetplay can destroy itself on a
// room change; callers must allow for null.
SysNetplay* SysBtPeer::netplay() const {
  return engine().first<SysNetplay>();
}

void SysBtPeer::on_create() {
  Engine& e = engine();
  // The link object answers the connection with this side's greeting.
  if (!e.first<SysBluetooth>()) e.create<SysBluetooth>(0, 0);
  // After a match the earlier SysNetplay is still there and is used again, which keeps its last
  // result for this screen. A second one would take over the link's sink and the frame gate.
  SysNetplay* n = netplay();
  if (!n) n = &e.create<SysNetplay>(0, 0);
  // Decides which side probes the round trip and sends the start.
  n->server = server_;
  // One message at most: a missing nickname is reported before an unfinished tutorial.
  if (gs().nick.empty())
    show_message(kLinkTexts.net_no_nick);
  else if (gs().tuto < kTutoDone)
    show_message(kLinkTexts.net_tutorial_first);
}

void SysBtPeer::toggle_ready() {
  SysNetplay* n = netplay();
  if (!n || gs().nick.empty() || gs().tuto < kTutoDone) return;
  // Readiness may be set before a peer is there: set_ready() sends it only when connected, and
  // SysNetplay sends it again on connecting.
  n->set_ready(!n->ready);
}

void SysBtPeer::on_step() {
  step_menu_background();
  // Enter, Space or a pad's A reach the button through the focus ring.
  const Box b = ready_box();
  focus_control(b.cx, b.cy, b.w, b.h, true);
  if (tapped(b)) toggle_ready();
}

void SysBtPeer::on_key_press(Key k) {
  if (k == Key::Backspace || k == Key::Escape) engine().goto_room("rm_lobby");
}

std::string SysBtPeer::connection_line() const {
  const Link& l = link();
  if (l.connected()) return std::string(tr(kLinkTexts.net_connected));
  if (server_) {
    const std::string a = l.address();
    // The port is what follows the last colon, so "host:4000" shows 4000; an address without a
    // colon is shown whole.
    const auto colon = a.rfind(':');
    return std::string(tr(kLinkTexts.net_waiting_on)) +
           (colon == std::string::npos ? a : a.substr(colon + 1));
  }
  return std::string(tr(kLinkTexts.net_connecting)) + l.config().connect_to;
}

void SysBtPeer::on_draw() {
  Gfx& g = engine().gfx();
  const MenuOrigin o = menu_origin();
  const GameState& s = gs();
  const double w = s.defw, h = s.defh;
  draw_menu_background();
  draw_currency_line(o.x, o.y);

  g.set_font(text_font());
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Top);
  draw_text_red_edge(o.x + w / 2, o.y + 40, tr(kLinkTexts.net_title), 0.25);

  const SysNetplay* n = netplay();
  Side me, other;
  me.known = true;
  me.kind = s.meplanet;
  me.nick = s.nick;
  me.ready = n && n->ready;
  // The other side stays unknown until its hello has arrived, and becomes so again when the link
  // drops.
  if (n && n->peer) {
    other.known = true;
    other.kind = n->peer->kind;
    other.nick = n->peer->nick;
    other.ready = n->peer_ready;
  }
  me.label = tr(server_ ? kLinkTexts.net_host : kLinkTexts.net_guest);
  other.label = tr(server_ ? kLinkTexts.net_guest : kLinkTexts.net_host);
  for (Side* d : {&me, &other})
    d->state = tr(d->ready ? kLinkTexts.net_ready : kLinkTexts.net_not_ready);
  // The host is on the left on both machines, so the guest sees itself on the right.
  const Side& left = server_ ? me : other;
  const Side& right = server_ ? other : me;
  const double cy = h / 2 + 5;
  draw_side(o.x + w / 2 - kPanelDx, o.y + cy, left);
  draw_side(o.x + w / 2 + kPanelDx, o.y + cy, right);

  g.set_font(text_font());
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Middle);
  g.set_color(kWhite);
  // The server's settings: its own, or those its greeting brought.
  int pitch = s.pitch, ball = s.ball;
  // Until the server's greeting is in, the client sees its own settings here. The match itself
  // takes pitch and ball from the start message.
  if (!server_) {
    if (const SysBluetooth* b = engine().first<SysBluetooth>(); b && b->peer) {
      pitch = b->peer->pitch;
      ball = b->peer->ball;
    }
  }
  // Pitches and balls count from 0 but are shown from 1, so pitch 0 reads as 1.
  g.draw_text(o.x + w / 2, o.y + cy - 30,
              std::string(tr(kLinkTexts.net_pitch)) + " " + std::to_string(pitch + 1), 0.12, 0.12);
  g.draw_text(o.x + w / 2, o.y + cy - 10,
              std::string(tr(kLinkTexts.net_ball)) + " " + std::to_string(ball + 1), 0.12, 0.12);
  g.draw_text(o.x + w / 2, o.y + cy + 20, "VS", 0.3, 0.3);
  if (n && n->last) {
    const auto& r = *n->last;
    // match_over() has already sorted the points into mine and theirs, so 3 : 1 is a win on one
    // machine and 1 : 3 a loss on the other.
    const Text& verdict = r.mine > r.theirs   ? kLinkTexts.net_won
                          : r.mine < r.theirs ? kLinkTexts.net_lost
                                              : kLinkTexts.net_draw;
    g.draw_text(o.x + w / 2, o.y + 75,
                std::string(tr(kLinkTexts.net_last_match)) + "  " + std::to_string(r.mine) + " : " +
                    std::to_string(r.theirs) + "  " + std::string(tr(verdict)),
                0.13, 0.13);
  }
  g.draw_text(o.x + w / 2, o.y + h - 88, connection_line(), 0.12, 0.12);

  // Affects only how the button is drawn; toggle_ready() makes its own checks.
  const bool usable = link().connected() && !s.nick.empty() && s.tuto >= kTutoDone;
  draw_label_button(o.x + ready_box().cx, o.y + ready_box().cy, ready_box().w, ready_box().h,
                    tr(n && n->ready ? kLinkTexts.net_cancel_button : kLinkTexts.net_ready_button),
                    usable);
}

}  // namespace ok
