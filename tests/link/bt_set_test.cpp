// The connection-choice screen and the link object, headless with a real
// peer on loopback: entering from the lobby, the two choices, Back, the
// greeting on the server and client screens and none elsewhere, a peer's
// greeting checked, a lost connection, and screenshots to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/wiring.h"
#include "link/greeting.h"
#include "link/link_texts.h"
#include "link/sys_bluetooth.h"
#include "link/sys_bt_set.h"
#include "platform/link.h"
#include "shell/screen_fixture.h"
#include "shell/sys_lobby.h"
#include "state/constants.h"
#include "ui/lobby_layout.h"

namespace ok::test {
namespace {

// Runs the real game wiring with its link on loopback. Tests reach the choice screen through the
// lobby button, as a player does, and a Peer plays the other device.
class BtSetTest : public ScreenTest {
 protected:
  explicit BtSetTest(int display_w = 1920, int display_h = 1080)
      : ScreenTest(display_w, display_h) {
    // A virtual call made while ScreenTest is being constructed cannot reach the override below,
    // so this constructor makes the call itself.
    wire_run();
    // The head-to-head screens are not in the game yet; the link object
    // answers by their names.
    for (std::string_view room : {kRoomBtServer, kRoomBtClient}) {
      RoomDef def;
      def.name = std::string(room);
      // A room with a name and nothing else is enough, since the link object decides by the room's
      // name.
      e().add_room(std::move(def));
    }
  }
  // Switches the link off at the end, so that a test which stops halfway does not leave it
  // listening.
  ~BtSetTest() override { link().disable(); }
  void wire_run() override {
    // The link settings follow wire_game() so that they have the last word. Clearing the sink and
    // disabling the link then gives a run the same start, whatever the one before it left behind.
    wire_game();
    // A free port, so a game running on this machine is not disturbed.
    LinkConfig c;
    // Port 0 lets the system choose, so tests must ask link().address() for the address and cannot
    // assume one.
    c.listen_ports = {0};
    link().configure(c);
    link().set_sink(nullptr);
    link().disable();
  }

  void enter_lobby() {
    new_profile();
    save_profile();
    new_run();
    e().start("rm_lobby");
    h.run(1);
  }
  void enter_screen() {
    enter_lobby();
    open_from_lobby();
  }
  void open_from_lobby() {
    // The lobby must be the current room, so a test that loops has to go back there before it
    // opens the screen again.
    ASSERT_EQ(e().room(), "rm_lobby");
    const Box b = lobby_box(LobbyControl::kLink);
    tap(b.cx, b.cy);
    h.run(1);
    ASSERT_EQ(e().room(), "rm_bt_set");
  }
  // Looks the object up at each call. It is replaced or removed when the room changes, so do not
  // keep the pointer across a room change; it is null where no link object exists.
  SysBluetooth* bt() { return e().first<SysBluetooth>(); }
  void go(std::string_view room) {
    e().goto_room(room);
    h.run(1);
    ASSERT_EQ(e().room(), room);
  }
  /// Runs frames (and polls the peer) until `done` or two seconds of real time.
  bool frames_until(Link& peer, const std::function<bool()>& done) {
    // The limit is real time because loopback traffic arrives on the system's schedule, not the
    // game's. A frame serves the game's side and poll() serves the peer, which no engine drives;
    // the short sleep lets data arrive in between.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
      h.run(1);
      peer.poll();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look, for a condition that became true during the final sleep.
    return done();
  }
};

/// The other device: a link of its own in this process, speaking over loopback.
struct Peer {
  // The sink is set before the link is enabled, so no event can come before there is somewhere to
  // put it. It captures this, so a Peer must stay where it was built.
  Peer() {
    LinkConfig c;
    c.listen_ports = {0};
    c.name = "Other";
    l.configure(c);
    l.set_sink([this](AsyncEvent e) { events.push_back(std::move(e)); });
    l.request_enable();
    // The peer uses the same service id as the game.
    EXPECT_TRUE(l.set_service_uuid(kLinkUuid));
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    // Other events, such as connects, stay in the list but are not counted as messages.
    for (const AsyncEvent& e : events)
      if (e.what == link_event::kMessage) out.push_back(e.text);
    return out;
  }
  Link l;
  std::vector<AsyncEvent> events;
};

TEST_F(BtSetTest, LinkButtonOpensTheScreenAndSwitchesTheLinkOn) {
  enter_lobby();
  // Taken before the tap, so the check below measures the one request made by opening the screen.
  const int asked = link().enable_requests();
  EXPECT_FALSE(link().enabled());
  const Box b = lobby_box(LobbyControl::kLink);
  tap(b.cx, b.cy);
  h.run(1);
  ASSERT_EQ(e().room(), "rm_bt_set");
  EXPECT_EQ(gs().mode, 2);
  EXPECT_EQ(link().enable_requests(), asked + 1);
  EXPECT_TRUE(link().enabled());
  EXPECT_EQ(link().service_uuid(), kLinkUuid);
  ASSERT_EQ(e().count<SysBluetooth>(), 1);
  // The text "NULL" is the state before any connection, not an empty value.
  EXPECT_EQ(bt()->state, "NULL");
  EXPECT_EQ(bt()->address, link().address());
  EXPECT_FALSE(bt()->address.empty());
  EXPECT_EQ(bt()->device_name, link().name());

  key(Key::Backspace);
  h.run(1);
  EXPECT_EQ(e().room(), "rm_lobby");
  EXPECT_EQ(gs().mode, -1);
  // Going back to the lobby undoes all of it: the link is off, nothing listens and the link object
  // is gone.
  EXPECT_FALSE(link().enabled());
  EXPECT_FALSE(link().listening());
  EXPECT_EQ(e().count<SysBluetooth>(), 0);
  EXPECT_TRUE(e().dialogs().open().empty());
}

TEST_F(BtSetTest, BothChoicesOnlySayWorkInProgress) {
  enter_lobby();
  for (const char* lang : {"en", "ko"}) {
    SCOPED_TRACE(lang);
    gs().language = lang;
    open_from_lobby();
    // A full copy of the state, compared after both buttons have been tried.
    const GameState before = gs();
    for (const Box& b : {SysBtSet::server_box(), SysBtSet::client_box()}) {
      tap(b.cx, b.cy);
      ASSERT_EQ(open_dialogs().size(), 1u);
      EXPECT_EQ(open_dialogs()[0], std::string(kLinkTexts.bt_work_in_progress.in(lang[0] == 'k')));
      EXPECT_EQ(e().dialogs().open().front().korean, lang[0] == 'k');
      // The message is closed before the next tap, so the count of one holds for the second button
      // as well.
      ASSERT_TRUE(e().dialogs().dismiss_message());
      h.run(1);
      EXPECT_EQ(e().room(), "rm_bt_set");
    }
    // Only the background moved.
    EXPECT_EQ(gs().money, before.money);
    EXPECT_EQ(gs().mode, 2);
    EXPECT_EQ(gs().meplanet, before.meplanet);
    EXPECT_GT(gs().movebck, before.movebck);
    EXPECT_EQ(bt()->state, "NULL");
    // Just outside a button is nothing.
    const Box s = SysBtSet::server_box();
    tap(s.cx + s.w / 2 + 1, s.cy);
    tap(s.cx, s.cy + s.h / 2 + 1);
    EXPECT_TRUE(open_dialogs().empty());
    // Back to the lobby, where open_from_lobby() has to start in the next language.
    key(Key::Backspace);
    h.run(1);
    ASSERT_EQ(e().room(), "rm_lobby");
  }
}

TEST_F(BtSetTest, DrawsTitleRedLabelsFramesAndBalances) {
  enter_screen();
  gs().money = 1234567;
  h.run(1);
  EXPECT_TRUE(text_drawn("CHOOSE CONNECTION"));
  EXPECT_EQ(text_colour("BE SERVER"), kRed);
  EXPECT_EQ(text_colour("BE CLIENT"), kRed);
  EXPECT_TRUE(text_drawn(currency_line()));
  for (const DrawRecord& r : drawn(DrawRecord::Kind::Text)) {
    if (r.name == "BE SERVER") {
      EXPECT_DOUBLE_EQ(r.x, W() / 2);
      EXPECT_DOUBLE_EQ(r.y, H() / 2 - 80);
    }
    if (r.name == "BE CLIENT") {
      EXPECT_DOUBLE_EQ(r.y, H() / 2 + 80);
    }
    if (r.name == "CHOOSE CONNECTION") {
      EXPECT_DOUBLE_EQ(r.x, W() / 2);
    }
  }
  // A button is 150 x 50, so its fill measures 140 x 40. Other shapes may match too, hence at
  // least two.
  int frames = 0;
  for (const DrawRecord& r : drawn(DrawRecord::Kind::RoundRect))
    // The fill sits 5 pixels inside the frame.
    if (feq(r.x2 - r.x, 140) && feq(r.y2 - r.y, 40) && feq(r.alpha, 0.75)) ++frames;
  EXPECT_GE(frames, 2);

  // The language is changed first and the screen is then entered anew through the lobby.
  gs().language = "ko";
  go("rm_lobby");
  open_from_lobby();
  h.run(1);
  EXPECT_TRUE(text_drawn("접속 방식"));
  EXPECT_EQ(text_colour("서버"), kRed);
  EXPECT_EQ(text_colour("클라이언트"), kRed);
}

TEST_F(BtSetTest, ConnectionOnTheChoiceScreenSendsNothing) {
  enter_screen();
  Peer p;
  ASSERT_TRUE(p.l.connect(link().address()));
  // connect() returning true is not yet a connection; that takes frames on this side and polls on
  // the other.
  ASSERT_TRUE(frames_until(p.l, [&] { return p.l.connected(); }));
  EXPECT_EQ(p.l.peer_name(), link().name());
  // Give a greeting every chance to arrive.
  for (int i = 0; i < 50; ++i) frames_until(p.l, [] { return true; });
  // The condition above is true at once, so each call runs one frame and one poll, and fifty of
  // them have passed by now.
  EXPECT_TRUE(p.messages().empty());
  EXPECT_EQ(bt()->state, "NULL");
  EXPECT_EQ(bt()->greetings_sent, 0);
  EXPECT_FALSE(link().discovering());
}

TEST_F(BtSetTest, GreetingsBothWaysOnTheServerAndClientScreens) {
  struct Case {
    std::string_view room;
    const char* state;
    bool server;
  };
  enter_lobby();
  for (const Case& c :
       {Case{kRoomBtServer, "Server", true}, Case{kRoomBtClient, "Client", false}}) {
    SCOPED_TRACE(c.room);
    // Needed in both rounds: the first ends in the lobby again, so that the second starts from the
    // same place.
    open_from_lobby();
    // Values the greeting should carry, set before the connection because that is what triggers
    // it.
    gs().meplanet = 6;
    gs().nick = "Ace7";
    gs().pitch = 1;
    gs().ball = 2;
    go(c.room);
    ASSERT_EQ(e().count<SysBluetooth>(), 1);
    // Started by hand so that the check further down shows the connection stopping it.
    link().start_discovery();
    Peer p;
    ASSERT_TRUE(p.l.connect(link().address()));
    ASSERT_TRUE(frames_until(p.l, [&] { return p.messages().size() == 1; }));
    EXPECT_EQ(bt()->state, c.state);
    EXPECT_EQ(bt()->greetings_sent, 1);
    EXPECT_FALSE(link().discovering());  // a connection ends the search
    const auto g = read_greeting(p.messages()[0]);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->from_server, c.server);
    EXPECT_EQ(g->planet, 6);
    EXPECT_EQ(g->nick, "Ace7");
    // Only the server's greeting carries pitch and ball; from a client they read as -1.
    EXPECT_EQ(g->pitch, c.server ? 1 : -1);
    EXPECT_EQ(g->ball, c.server ? 2 : -1);
    // Besides the parsed fields, the bytes must equal a greeting built from the same state.
    EXPECT_EQ(p.messages()[0], (c.server ? server_greeting(gs()) : client_greeting(gs())).bytes());

    // The other way: the peer's greeting is kept once it passes the checks.
    GameState other;
    other.meplanet = 3;
    other.nick = "Zed";
    // Sent ahead of the good greeting, so that if it were accepted the wait below could end with
    // "Zed Zed" as the peer.
    LinkMessage bad(20);
    bad.put_double(3);
    bad.put_string("Zed Zed");
    ASSERT_TRUE(p.l.send(bad));
    ASSERT_TRUE(p.l.send(client_greeting(other)));
    ASSERT_TRUE(frames_until(p.l, [&] { return bt()->peer.has_value(); }));
    EXPECT_EQ(bt()->peer->nick, "Zed");
    EXPECT_EQ(bt()->peer->planet, 3);
    LinkMessage junk(8);
    // Arrives once a peer is known: a message that fails the checks must leave the kept one as it
    // is.
    junk.put_double(99);
    ASSERT_TRUE(p.l.send(junk));
    for (int i = 0; i < 20; ++i) frames_until(p.l, [] { return true; });
    EXPECT_EQ(bt()->peer->nick, "Zed");

    // The peer hangs up. The game has to notice, return to the choice and show the message, which
    // is dismissed before Back is pressed.
    p.l.disconnect_client();
    ASSERT_TRUE(frames_until(p.l, [&] { return e().room() == "rm_bt_set"; }));
    ASSERT_EQ(open_dialogs(), std::vector<std::string>{std::string(kBtDisconnected)});
    ASSERT_TRUE(e().dialogs().dismiss_message());
    h.run(1);
    key(Key::Backspace);
    h.run(1);
    ASSERT_EQ(e().room(), "rm_lobby");
  }
}

TEST_F(BtSetTest, LostConnectionTellsThePlayerAndReturnsToTheChoice) {
  enter_screen();
  gs().language = "ko";  // the message has one form only
  go(kRoomBtServer);
  {
    // The inner scope ends the peer's life, and its link with it, which is how the other device
    // disappears here.
    Peer p;
    ASSERT_TRUE(p.l.connect(link().address()));
    ASSERT_TRUE(frames_until(p.l, [&] { return bt()->state == "Server"; }));
  }  // the other device goes away
  // frames_until() needs a peer to poll and there is none any more, so the wait is written out.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (e().room() != "rm_bt_set" && std::chrono::steady_clock::now() < end) {
    h.run(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(e().room(), "rm_bt_set");
  ASSERT_EQ(open_dialogs(), std::vector<std::string>{"Sorry, disconneted device."});
  EXPECT_FALSE(e().dialogs().open().front().korean);
  // One fresh link object, listening again.
  ASSERT_EQ(e().count<SysBluetooth>(), 1);
  EXPECT_EQ(bt()->state, "NULL");
  EXPECT_FALSE(bt()->peer);
  EXPECT_TRUE(link().listening());
  EXPECT_FALSE(link().connected());
  // Listening again on port 0 can give another port, so the object must show the current address
  // and not the one from before the loss.
  EXPECT_EQ(bt()->address, link().address());

  // A new device can connect at the new address.
  Peer q;
  ASSERT_TRUE(q.l.connect(link().address()));
  EXPECT_TRUE(frames_until(q.l, [&] { return q.l.connected(); }));
}

TEST_F(BtSetTest, RepeatedLossesShowOneMessageAtATime) {
  enter_screen();
  // Drops the link from the server screen and waits for the return to the choice.
  auto lose_connection = [&] {
    // Starts from the choice screen and ends there, so calls can follow one another. A failed
    // ASSERT inside leaves the lambda and not the test.
    go(kRoomBtServer);
    {
      Peer p;
      ASSERT_TRUE(p.l.connect(link().address()));
      ASSERT_TRUE(frames_until(p.l, [&] { return bt()->state == "Server"; }));
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (e().room() != "rm_bt_set" && std::chrono::steady_clock::now() < end) {
      h.run(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(e().room(), "rm_bt_set");
  };
  // The message is left open between rounds, so four losses in a row must still show a single one.
  for (int cycle = 0; cycle < 4; ++cycle) {
    SCOPED_TRACE(cycle);
    lose_connection();
    EXPECT_EQ(open_dialogs(), std::vector<std::string>{std::string(kBtDisconnected)});
  }
  // Once read, the next loss is told again.
  ASSERT_TRUE(e().dialogs().dismiss_message());
  h.run(1);
  EXPECT_TRUE(open_dialogs().empty());
  lose_connection();
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{std::string(kBtDisconnected)});
}

TEST_F(BtSetTest, LeavingForTheLobbyMidConnectionIsQuiet) {
  enter_screen();
  go(kRoomBtClient);
  Peer p;
  ASSERT_TRUE(p.l.connect(link().address()));
  // The null check covers frames in which no link object exists.
  ASSERT_TRUE(frames_until(p.l, [&] { return bt() && bt()->state == "Client"; }));
  go("rm_lobby");
  // The peer sees the connection drop, since leaving for the lobby switches the link off.
  ASSERT_TRUE(frames_until(p.l, [&] { return !p.l.connected(); }));
  // A few more frames, in case a message or a room change were to come late.
  h.run(5);
  EXPECT_EQ(e().room(), "rm_lobby");
  EXPECT_TRUE(open_dialogs().empty());
  EXPECT_FALSE(link().enabled());
  EXPECT_EQ(e().count<SysBluetooth>(), 0);
}

// --- a look by eye ---

struct ShotCase {
  const char* lang;
  int display_w, display_h;
  // The room width at a height of 450, for instance 1600 x 450 / 1200 = 600. It becomes part of
  // the file name and of the test name, so keep to letters, digits and underscores.
  const char* tag;
};

class BtSetShots : public BtSetTest, public ::testing::WithParamInterface<ShotCase> {
 protected:
  BtSetShots() : BtSetTest(GetParam().display_w, GetParam().display_h) {}
};

TEST_P(BtSetShots, Screen) {
  enter_lobby();
  gs().language = GetParam().lang;
  gs().money = 123456;
  gs().smoney = 789;
  open_from_lobby();
  h.run(1);
  // The title and the currency line never meet, even with the largest balances.
  for (std::int64_t money : {std::int64_t{123456}, kMoneyMax}) {
    // The second round takes both balances to their maximum, which gives the longest currency
    // line.
    gs().money = money;
    gs().smoney = money == kMoneyMax ? kSmoneyMax : 789;
    h.run(1);
    Gfx& g = e().gfx();
    // Text is measured in the current font, so this has to come before the widths and heights
    // below.
    g.set_font(text_font());
    const std::string line = currency_line();
    const std::string title(tr(kLinkTexts.bt_title));
    // The line starts at x 10, y 15 at scale 0.125; the title is centred at scale 0.25.
    const double line_right = 10 + g.text_width(line, 0.125);
    const double line_bottom = 15 + g.text_height(line, 0.125);
    const double title_left = W() / 2 - g.text_width(title, 0.25) / 2;
    // Without this the checks in the loop would pass unnoticed if the title were never drawn.
    bool seen = false;
    for (const DrawRecord& r : drawn(DrawRecord::Kind::Text)) {
      if (r.name != title) continue;
      seen = true;
      // Two ways to stay clear: the title begins to the right of the line's end, or it lies below
      // the line.
      EXPECT_TRUE(fge(title_left, line_right) || fge(r.y, line_bottom)) << money;
      // The button is 50 high, so cy - 25 is its top edge, and the title has to end above it.
      EXPECT_TRUE(flt(r.y + g.text_height(title, 0.25), SysBtSet::server_box().cy - 25));
    }
    EXPECT_TRUE(seen);
  }
  const auto dir = std::filesystem::path(OK_BINARY_DIR) / "screens";
  std::filesystem::create_directories(dir);
  h.run_drawn();
  EXPECT_TRUE(e().gfx().save_png(
      dir / ("bt_set_" + std::string(GetParam().lang) + "_" + GetParam().tag + ".png")));
  const Box s = SysBtSet::server_box();
  // Opens the message for the second picture, which shows it over the screen.
  tap(s.cx, s.cy);
  h.run_drawn();
  EXPECT_TRUE(e().gfx().save_png(
      dir / ("bt_set_message_" + std::string(GetParam().lang) + "_" + GetParam().tag + ".png")));
}

// The language and tag name each case, as in "en_800", so a pair must not occur twice.
INSTANTIATE_TEST_SUITE_P(
    Looks, BtSetShots,
    ::testing::Values(ShotCase{"en", 1920, 1080, "800"}, ShotCase{"ko", 1920, 1080, "800"},
                      ShotCase{"en", 1600, 1200, "600"}, ShotCase{"ko", 1600, 1200, "600"},
                      ShotCase{"en", 2000, 900, "1000"}, ShotCase{"ko", 2000, 900, "1000"}),
    [](const auto& info) { return std::string(info.param.lang) + "_" + info.param.tag; });

}  // namespace
}  // namespace ok::test
