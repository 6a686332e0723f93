// The lobby: loading at creation, the nickname question, the mode panel and
// its difficulty halves, Back and the exit question, buttons of screens still
// to come, and what a return from another screen keeps.
#include <algorithm>

#include "platform/files.h"
#include "shell/screen_fixture.h"
#include "shell/sys_lobby.h"
#include "state/saves.h"

namespace ok::test {
namespace {

// Plays the lobby through simulated taps, keys and dialog answers, then reads back the lobby's
// fields, the shared state in gs(), the open dialogs and the current room. Most tests enter with a
// saved profile, because an open nickname question keeps the lobby from reacting. Picking a
// difficulty or opening the credits leaves the room, so a test that goes on afterwards has to come
// back first. The layout checks at the end work on boxes computed from a width and height, and one
// of them also compares a box with what was really drawn.
class LobbyTest : public ScreenTest {
 protected:
  SysLobby& lobby() {
    SysLobby* l = e().first<SysLobby>();
    EXPECT_NE(l, nullptr);
    return *l;
  }
  /// A lobby entered with a saved profile, so no nickname question opens.
  void enter_saved() {
    // The order matters: the profile must be on disk before the new run starts, since the lobby
    // loads its nickname from there when it is created.
    new_profile();
    save_profile();
    new_run();
    e().start("rm_lobby");
    h.run(1);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(lobby().getnick, 0);
  }
  Box box(LobbyControl c) { return lobby_box(c); }
  // Counts starts over the whole session, so music restarted by a later entry shows up as 2.
  int music_starts() {
    const auto& all = e().audio().all_played();
    return static_cast<int>(std::count(all.begin(), all.end(), "snd_bgm1"));
  }
};

// Each bad answer must bring the question back with the rejected text filled in. The rows run in
// sequence on one lobby: every row needs the dialog that the row before it left open, so a valid
// name in the table would break the rows after it.
TEST_F(LobbyTest, NewProfileAsksUntilTheNicknameIsValid) {
  e().start("rm_lobby");
  h.run(1);
  ASSERT_NE(lobby().getnick, 0);
  ASSERT_EQ(e().dialogs().open().size(), 1u);
  EXPECT_EQ(e().dialogs().open().front().text, nickname_prompt("en"));
  EXPECT_EQ(gs().nick, "");

  struct Case {
    const char* typed;
    bool cancel;
    // The text expected in the entry field when the question is asked again.
    const char* default_after;
  };
  const Case bad[] = {
      {"ABCDEFGHI", false, "ABCDEFGHI"},  // nine letters
      {"Ace 7", false, "Ace 7"},          // a space
      {"", false, ""},                    // empty
      {"한글", false, "한글"},            // not ASCII
      {"Ace7", true, ""},                 // cancelled: asked again, empty
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.typed);
    // The typed text of the cancelled row is never sent. The row before left 한글 as the default, so
    // an empty field here shows that cancelling drops the earlier text too.
    if (c.cancel)
      ASSERT_TRUE(e().dialogs().cancel_text());
    else
      ASSERT_TRUE(e().dialogs().answer_text(c.typed));
    // The lobby needs a frame to take the answer and ask again.
    h.run(1);
    ASSERT_EQ(e().dialogs().open().size(), 1u);
    const Dialog& d = e().dialogs().open().front();
    EXPECT_EQ(d.kind, Dialog::Kind::TextEntry);
    EXPECT_EQ(d.text, nickname_prompt("en"));
    EXPECT_EQ(d.entry, c.default_after);
    EXPECT_EQ(gs().nick, "");
    EXPECT_NE(lobby().getnick, 0);
  }

  ASSERT_TRUE(e().dialogs().answer_text("Ace7"));
  h.run(1);
  EXPECT_TRUE(e().dialogs().open().empty());
  EXPECT_EQ(lobby().getnick, 0);
  EXPECT_EQ(gs().nick, "Ace7");
  // Saved at once: a fresh load finds it.
  new_run();
  // Loads directly, without the lobby. The new run comes first so that the nickname has to come
  // from the saved file.
  const StorageLoadResult r = storage_load("en");
  EXPECT_FALSE(r.ask_nickname);
  EXPECT_EQ(gs().nick, "Ace7");
}

TEST_F(LobbyTest, KoreanProfileAsksAgainInKorean) {
  // Set before the room starts, because the first question must already be in Korean.
  e().device().set_language("ko");
  e().start("rm_lobby");
  h.run(1);
  ASSERT_EQ(e().dialogs().open().size(), 1u);
  EXPECT_EQ(e().dialogs().open().front().text, nickname_prompt("ko"));
  EXPECT_TRUE(e().dialogs().open().front().korean);
  // The space makes this name invalid, which is what forces the second question.
  ASSERT_TRUE(e().dialogs().answer_text("no way"));
  h.run(1);
  ASSERT_EQ(e().dialogs().open().size(), 1u);
  EXPECT_EQ(e().dialogs().open().front().text, nickname_prompt("ko"));
  EXPECT_TRUE(e().dialogs().open().front().korean);
  EXPECT_EQ(e().gfx().font(), FontId::Korean);
}

// With no question open, the tap would open the difficulty choice and Backspace would ask to exit.
// Both flags must stay 0, and the dialog count of 1 shows that nothing was stacked on the
// question.
TEST_F(LobbyTest, NothingReactsWhileTheNicknameQuestionIsOpen) {
  e().start("rm_lobby");
  h.run(1);
  const Box panel = box(LobbyControl::kModePanel);
  tap(panel.cx, panel.cy);
  key(Key::Backspace);
  key(Key::M);
  EXPECT_EQ(lobby().seldiff, 0);
  EXPECT_EQ(lobby().dialog1, 0);
  EXPECT_EQ(e().room(), "rm_lobby");
  EXPECT_EQ(e().dialogs().open().size(), 1u);
}

TEST_F(LobbyTest, CreationLoadsOncePerRunAndStartsOnEasy) {
  // A value left over from before; creation has to end on 0 whatever stood here.
  gs().diff = 1;
  enter_saved();
  EXPECT_EQ(gs().nick, "Nova7");
  EXPECT_EQ(gs().diff, 0);
  EXPECT_EQ(gs().mode, -1);
  EXPECT_EQ(music_starts(), 1);
  // The options and the match flag were written back by their loaders.
  EXPECT_TRUE(files::exists(kOptionFile));
  EXPECT_TRUE(files::exists(kStateFile));
}

// The first tap only opens the choice; the second one picks by its height. Offsets of -1 and less
// give difficulty 0, 1 and more give 1, and the thin band between them (0 and 0.5 here) keeps the
// current value while still entering the room.
TEST_F(LobbyTest, ModePanelOpensTheChoiceThenPicksAHalf) {
  enter_saved();
  const Box panel = box(LobbyControl::kModePanel);
  struct Case {
    const char* what;
    double dy;  // release point relative to the centre line
    // Outside the band the value before is the opposite of the expected one, so a pick that did
    // nothing would fail. The band rows start from 1 and from 0 to show that either is kept.
    int diff_before, diff_after;
  };
  const Case cases[] = {
      {"top edge", -50, 1, 0},        {"just above the band", -1, 1, 0}, {"band", 0, 1, 1},
      {"band, easy kept", 0.5, 0, 0}, {"just below the band", 1, 0, 1},  {"bottom edge", 50, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row ends in rm_system, so all but the first must return to the lobby.
    if (e().room() != "rm_lobby") {
      e().goto_room("rm_lobby");
      h.run(1);
    }
    ASSERT_EQ(e().room(), "rm_lobby");
    EXPECT_EQ(lobby().seldiff, 0);  // every entry closes the choice
    // Set after the entry, so that nothing done on entering can disturb the starting value.
    gs().diff = c.diff_before;
    tap(panel.cx, panel.cy);
    ASSERT_EQ(lobby().seldiff, 1);
    EXPECT_EQ(e().room(), "rm_lobby");
    tap(panel.cx, panel.cy + c.dy);
    EXPECT_EQ(gs().diff, c.diff_after);
    EXPECT_EQ(gs().mode, 0);
    EXPECT_EQ(e().room(), "rm_system");
  }
}

TEST_F(LobbyTest, ReleaseOutsideThePanelClosesTheChoice) {
  enter_saved();
  const Box panel = box(LobbyControl::kModePanel);
  tap(panel.cx, panel.cy);
  ASSERT_EQ(lobby().seldiff, 1);
  // Two units below the panel's lower edge, so the release counts as outside.
  tap(panel.cx, panel.cy + panel.h / 2 + 2);
  EXPECT_EQ(lobby().seldiff, 0);
  EXPECT_EQ(e().room(), "rm_lobby");
}

TEST_F(LobbyTest, BackClosesTheChoiceFirstThenAsksToExit) {
  enter_saved();
  const Box panel = box(LobbyControl::kModePanel);
  tap(panel.cx, panel.cy);
  ASSERT_EQ(lobby().seldiff, 1);
  key(Key::Backspace);
  EXPECT_EQ(lobby().seldiff, 0);
  EXPECT_EQ(lobby().dialog1, 0);
  EXPECT_TRUE(e().dialogs().open().empty());

  // With the choice closed, the same key now asks to exit. Answering no must clear dialog1, and
  // the third press below shows that the question can be asked again.
  key(Key::Backspace);
  ASSERT_NE(lobby().dialog1, 0);
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{std::string(kMenuTexts.exit_question.en)});
  ASSERT_TRUE(e().dialogs().answer_question(false));
  h.run(1);
  EXPECT_EQ(lobby().dialog1, 0);
  EXPECT_FALSE(e().quit_requested());

  key(Key::Backspace);
  ASSERT_TRUE(e().dialogs().answer_question(true));
  h.run(1);
  EXPECT_TRUE(e().quit_requested());
}

TEST_F(LobbyTest, ButtonsGoWhereTheyLeadOrStayInert) {
  enter_saved();
  // Messages of features still to come.
  const Box online = box(LobbyControl::kOnline);
  tap(online.cx, online.cy);
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{std::string(kLobbyTexts.online_message.en)});
  // The message is closed and a frame run so that the next tap meets a lobby with no dialog open.
  e().dialogs().dismiss_message();
  h.run(1);
  for (LobbyControl c : {LobbyControl::kBottom2, LobbyControl::kBottom3}) {
    const Box b = box(c);
    tap(b.cx + b.w / 2, b.cy - b.h / 2);  // a corner counts
    EXPECT_EQ(open_dialogs(), std::vector<std::string>{std::string(kLobbyTexts.server_message.en)});
    e().dialogs().dismiss_message();
    h.run(1);
  }
  // Screens of the lobby that this build does not have: the tap does nothing.
  for (const LobbyControlRow& row : kLobbyControls) {
    // Skips controls that lead to no room and those whose room is defined. A room defined later
    // therefore drops out of this loop by itself.
    if (row.room.empty() || e().room_def(row.room)) continue;
    SCOPED_TRACE(std::string(row.room));
    const Box b = lobby_box(row, W(), H());
    tap(b.cx, b.cy);
    EXPECT_EQ(e().room(), "rm_lobby");
    // The tap must not choose a mode either: -1 is the value the lobby entry leaves.
    EXPECT_EQ(gs().mode, -1);
    EXPECT_TRUE(e().dialogs().open().empty());
  }
  // The credits are there.
  const Box credits = box(LobbyControl::kCredits);
  // Comes last because it leaves the lobby.
  tap(credits.cx, credits.cy);
  EXPECT_EQ(e().room(), "rm_credit");
}

TEST_F(LobbyTest, ReturningKeepsTheMusicAndTheBackgroundDrift) {
  enter_saved();
  const ObjId id = lobby().id();
  h.run(10);
  const double before = gs().movebck;
  // One frame from entering plus the ten above: 11 * 0.025 = 0.275.
  EXPECT_NEAR(before, 11 * 0.025, 1e-9);
  const Box panel = box(LobbyControl::kModePanel);
  tap(panel.cx, panel.cy);
  tap(panel.cx, panel.cy - 20);
  ASSERT_EQ(e().room(), "rm_system");
  h.run(5);
  key(Key::Backspace);  // fully zoomed out: back to the lobby
  ASSERT_EQ(e().room(), "rm_lobby");
  // The same id means the lobby object lived through the other room and was not created anew.
  EXPECT_EQ(lobby().id(), id);
  EXPECT_EQ(music_starts(), 1);
  // Every frame on every screen moved the background on; nothing reset it.
  const double after = gs().movebck;
  // Two taps and one key at two frames each, plus the five run above, make 11 frames: 0.275 +
  // 0.275 = 0.55. The sum depends on how many frames the tap and key helpers run.
  EXPECT_NEAR(after, before + (2 + 2 + 5 + 2) * 0.025, 1e-9);
  h.run(1);
  EXPECT_NEAR(gs().movebck, after + 0.025, 1e-9);
  // The entry steps ran again.
  EXPECT_EQ(lobby().seldiff, 0);
  EXPECT_EQ(gs().mode, -1);
}

TEST_F(LobbyTest, HooksRunAtTheirSteps) {
  int tutorials = 0, reviews = 0, links = 0, daily = 0;
  // The hooks are set before the room starts, because creating the lobby already calls three of
  // them.
  lobby_hooks().create_tutorial = [&] { ++tutorials; };
  lobby_hooks().start_review_timer = [&] { ++reviews; };
  lobby_hooks().close_link = [&] { ++links; };
  lobby_hooks().daily_reward = [&](SysLobby& l) {
    ++daily;
    // An arbitrary value; finding it on the lobby below shows that the hook was handed that very
    // object.
    l.dailyget = 42;
  };
  new_profile();
  // Must stand between making the profile and saving it. At 0 the tutorial is created; the default
  // profile's 13 creates none.
  gs().tuto = 0;
  save_profile();
  e().start("rm_lobby");
  h.run(1);
  EXPECT_EQ(tutorials, 1);
  EXPECT_EQ(reviews, 1);
  EXPECT_EQ(links, 1);
  const Box mail = box(LobbyControl::kDaily);
  tap(mail.cx, mail.cy);
  EXPECT_EQ(daily, 1);
  EXPECT_EQ(lobby().dailyget, 42);
  // A second entry runs only the entry steps.
  e().goto_room("rm_credit");
  h.run(1);
  e().goto_room("rm_lobby");
  h.run(1);
  EXPECT_EQ(tutorials, 1);
  EXPECT_EQ(reviews, 1);
  // Closing the link belongs to every entry, so it counts 2, while the tutorial and the review
  // timer belong to creation and stay at 1.
  EXPECT_EQ(links, 2);
}

TEST_F(LobbyTest, CompletedTutorialCreatesNoOverlay) {
  int tutorials = 0;
  lobby_hooks().create_tutorial = [&] { ++tutorials; };
  enter_saved();  // tuto 13
  EXPECT_EQ(tutorials, 0);
}

class WideLobbyTest : public ScreenTest {
 protected:
  // Twice as wide as high: at 450 units of height this shows 900 units of width.
  WideLobbyTest() : ScreenTest(2160, 1080) {}
};

/// Every control lies inside the visible area, and no two overlap.
void expect_apart_and_inside(double w, double h) {
  for (std::size_t i = 0; i < kLobbyControls.size(); ++i) {
    const Box a = lobby_box(kLobbyControls[i], w, h);
    EXPECT_GE(a.cx - a.w / 2, 0);
    EXPECT_LE(a.cx + a.w / 2, w);
    EXPECT_GE(a.cy - a.h / 2, 0);
    EXPECT_LE(a.cy + a.h / 2, h);
    std::vector<Box> others;
    // Starting at i + 1 checks each pair of controls once. The two pills go in last, which the
    // exception below relies on.
    for (std::size_t j = i + 1; j < kLobbyControls.size(); ++j)
      others.push_back(lobby_box(kLobbyControls[j], w, h));
    others.push_back(kMeteorPill);
    others.push_back(kSmoneyPill);
    for (std::size_t j = 0; j < others.size(); ++j) {
      const Box& b = others[j];
      // A plus control may lie over the pills, the last two entries, but is still checked against
      // the other controls.
      if (kLobbyControls[i].look == LobbyLook::kPlus && j + 2 >= others.size()) continue;
      const bool apart = a.cx + a.w / 2 < b.cx - b.w / 2 || b.cx + b.w / 2 < a.cx - a.w / 2 ||
                         a.cy + a.h / 2 < b.cy - b.h / 2 || b.cy + b.h / 2 < a.cy - a.h / 2;
      // The second number is a place in the list built above, not a control index: for control 2,
      // place 0 is control 3. Boxes that merely touch count as overlapping.
      EXPECT_TRUE(apart) << w << "x" << h << ": control " << i << " and " << j;
    }
  }
}

TEST(LobbyLayout, NothingOverlapsOnAnyDisplay) {
  // 16:9, 18:9, 20:9, 4:3 and a display lower than the design area.
  for (auto [w, h] : {std::pair{800, 450}, {900, 450}, {1000, 450}, {600, 450}, {640, 360}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    expect_apart_and_inside(w, h);
  }
  // Where both rows fit, the icons keep their place.
  EXPECT_DOUBLE_EQ(lobby_box(lobby_row(LobbyControl::kMarket), 800, 450).cy, 49);
  // At 600 units both rows no longer fit side by side, so the icon sits 60 units lower, at 109
  // instead of 49.
  EXPECT_DOUBLE_EQ(lobby_box(lobby_row(LobbyControl::kMarket), 600, 450).cy, 109);
}

TEST_F(WideLobbyTest, ControlsKeepTheirDistanceFromTheEdges) {
  ASSERT_EQ(W(), 900);
  // Measured from the right edge: 900 - 49 = 851 here and 900 - 44 = 856 for the credits, while
  // the mode panel stays centred at 450.
  EXPECT_DOUBLE_EQ(lobby_box(LobbyControl::kOptions).cx, 851);
  EXPECT_DOUBLE_EQ(lobby_box(LobbyControl::kCredits).cx, 856);
  EXPECT_DOUBLE_EQ(lobby_box(LobbyControl::kModePanel).cx, 450);
  // Drawn in the world pass at the view's corner plus the screen position.
  new_profile();
  save_profile();
  e().start("rm_lobby");
  h.run(1);
  // The 900 visible units are centred on the 800 of the design: (800 - 900) / 2 = -50.
  EXPECT_DOUBLE_EQ(e().view().x, -50);
  // The records are compared with the screen position 851, not with the world position -50 + 851 =
  // 801. If frame 9 is drawn more than once, the last record decides.
  bool options_drawn = false;
  for (const DrawRecord& r : drawn(DrawRecord::Kind::Sprite, "spr_icon50"))
    if (r.frame == 9) options_drawn = std::abs(r.x - 851) < 1e-6 && std::abs(r.y - 49) < 1e-6;
  EXPECT_TRUE(options_drawn);
  expect_apart_and_inside(W(), H());
}

}  // namespace
}  // namespace ok::test
