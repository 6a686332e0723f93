// The logo's timeline, the title screen's ways out and the credits screen's
// social button, version and Back.
#include "platform/files.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "shell/screen_fixture.h"
#include "shell/sys_credit.h"
#include "shell/sys_logo.h"
#include "shell/sys_title.h"
#include "state/saves.h"

namespace ok::test {
namespace {

// Runs the logo, title and credits rooms frame by frame and checks them by the room they lead to
// and by the draw records of the last frame. The logo leaves by its timeline or a key, the title
// by a touch release or a key, and the credits by Back; all of these lead to the lobby, except
// that Back on the title asks to quit. Services, opened pages and the quit request are read from
// the engine's own records.
class LogoTest : public ScreenTest {
 protected:
  using ScreenTest::ScreenTest;
  /// Opacity of the black cover the logo drew in the last frame.
  double cover_alpha(double w, double h) {
    // Only a black overlay rectangle with exactly the corners of the visible area counts, so a
    // cover that is too small is reported as missing. The -1 lies outside any opacity and fails
    // the caller's check as well.
    for (const DrawRecord& r : drawn(DrawRecord::Kind::Rect))
      if (r.overlay && r.color == kBlack && r.x == 0 && r.y == 0 && r.x2 == w && r.y2 == h)
        return r.alpha;
    ADD_FAILURE() << "no cover over the whole visible area";
    return -1;
  }
};

// The cover changes by 1/40 a frame. Fading out, the opacity is 1 - (frame - 20) / 40, so frame 40
// gives 0.5; fading in, it is (frame - 180) / 40, so frame 181 gives 0.025.
TEST_F(LogoTest, TimelineEntersTheLobbyOnFrame241) {
  e().start("rm_logo");
  struct Mark {
    int frame;
    double alpha;
  };
  // Frames 1 to 20 black, 21 to 60 fading out, 61 to 180 clear, 181 to 220
  // fading in, 221 to 240 black.
  const Mark marks[] = {{1, 1},   {20, 1},  {21, 0.975}, {40, 0.5},    {59, 0.025},
                        {60, 0},  {61, 0},  {180, 0},    {181, 0.025}, {200, 0.5},
                        {220, 1}, {221, 1}, {240, 1}};
  int frame = 0;
  for (const Mark& m : marks) {
    // The marks hold absolute frame numbers, so only the difference is run: from 21 to 40 that is
    // 19 frames. The rows must stay in ascending order.
    h.run(m.frame - frame);
    frame = m.frame;
    SCOPED_TRACE(frame);
    ASSERT_EQ(e().room(), "rm_logo");
    EXPECT_NEAR(cover_alpha(W(), H()), m.alpha, 1e-6);
  }
  // Frame 240 was still the logo, so this single frame is the one that changes the room.
  h.run(1);
  EXPECT_EQ(e().room(), "rm_lobby");
}

TEST_F(LogoTest, AnyKeyLeavesAtOnce) {
  new_profile();
  save_profile();
  e().start("rm_logo");
  for (Key k : {Key::Space, Key::Backspace, Key::A}) {
    SCOPED_TRACE(std::string(key_name(k)));
    if (e().room() != "rm_logo") {
      e().goto_room("rm_logo");
      h.run(1);
    }
    // Puts the press in the middle of the fade, far short of frame 241, so the timeline cannot be
    // what leaves.
    h.run(30);
    h.key_down(k);
    // Checked while the key is still down: the press leaves, not the release.
    h.run(1);
    EXPECT_EQ(e().room(), "rm_lobby");
    // Released before the next round, so the logo is not entered again with a key held.
    h.key_up(k);
    h.run(1);
  }
}

TEST_F(LogoTest, TouchDoesNotLeave) {
  e().start("rm_logo");
  tap(400, 225);
  EXPECT_EQ(e().room(), "rm_logo");
}

class NarrowLogoTest : public LogoTest {
 protected:
  // A 4:3 display: at 450 units of height only 600 units of width are visible.
  NarrowLogoTest() : LogoTest(2048, 1536) {}
};

TEST_F(NarrowLogoTest, CoverFillsTheWholeVisibleArea) {
  ASSERT_EQ(W(), 600);
  e().start("rm_logo");
  h.run(1);
  // The cover has to be matched to the 600 visible units, not to the 800 of the design width.
  EXPECT_NEAR(cover_alpha(600, 450), 1, 1e-9);
}

class TitleTest : public ScreenTest {};

TEST_F(TitleTest, StartsServicesShowsTheVersionAndWaits) {
  e().start("rm_title");
  // Several frames without input, so that the room check at the end shows the title waiting.
  h.run(3);
  EXPECT_TRUE(e().services().game.started());
  EXPECT_TRUE(e().services().ads.started());
  EXPECT_EQ(e().services().ads.unit_id(), settings().ad_unit_id);
  EXPECT_TRUE(e().services().analytics.started());
  EXPECT_TRUE(files::exists(kOptionFile));
  EXPECT_TRUE(text_drawn("Release Version 1.0.0"));
  EXPECT_EQ(e().room(), "rm_title");
}

TEST_F(TitleTest, ReleaseOrKeyGoesOnBackQuits) {
  // With a saved profile the lobby opens without the nickname question.
  new_profile();
  save_profile();
  e().start("rm_title");
  h.touch_down(0, 700, 400);
  h.run(1);
  EXPECT_EQ(e().room(), "rm_title");  // the press alone does nothing
  h.touch_up(0, 700, 400);
  h.run(1);
  EXPECT_EQ(e().room(), "rm_lobby");

  e().goto_room("rm_title");
  h.run(1);
  key(Key::Enter);
  EXPECT_EQ(e().room(), "rm_lobby");
  EXPECT_FALSE(e().quit_requested());

  e().goto_room("rm_title");
  h.run(1);
  // Tried last, since the check above needs a session in which quitting has not been requested
  // yet.
  key(Key::Backspace);
  EXPECT_TRUE(e().quit_requested());
}

class CreditTest : public ScreenTest {};

// The edges themselves count. From the centre at W - 97, H - 32 the button reaches 105 units
// sideways and 35 up: 202 from the right edge opens the page and 203 does not, 67 from the bottom
// does and 68 does not. Its right edge, at W + 8, lies past the visible area.
TEST_F(CreditTest, SocialButtonOpensThePageUpToItsEdges) {
  new_profile();
  e().start("rm_credit");
  h.run(1);
  struct Case {
    double x, y;
    bool opens;
  };
  const Case cases[] = {
      {W() - 97, H() - 32, true},    // centre
      {W() + 8, H() - 32, true},     // just beyond the label's right edge
      {W() - 202, H() - 67, true},   // top-left corner
      {W() - 203, H() - 32, false},  // left of it
      {W() - 97, H() - 68, false},   // above it
  };
  std::size_t opened = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    tap(c.x, c.y);
    if (c.opens) ++opened;
    // Compared after the misses too, so a tap outside that opened a page would fail here.
    ASSERT_EQ(e().device().opened_urls().size(), opened);
    if (c.opens) {
      EXPECT_EQ(e().device().opened_urls().back(), settings().social_url);
    }
  }
}

TEST_F(CreditTest, DrawsTitleVersionAndCreditsThenBackToTheLobby) {
  new_profile();
  save_profile();
  e().start("rm_credit");
  h.run(1);
  EXPECT_TRUE(text_drawn("CREDIT"));
  EXPECT_TRUE(text_drawn("Release Version 1.1.1"));
  EXPECT_TRUE(text_drawn("Come to Our#Facebook Page"));
  // Each credits block twice: red edge first, then white.
  int red = 0, white = 0;
  for (const DrawRecord& r : drawn(DrawRecord::Kind::Text, kCreditMain))
    (r.color == kRed ? red : white) += 1;
  EXPECT_EQ(red, 1);
  EXPECT_EQ(white, 1);
  // Read after the first frame, so exactly the four frames below count: 4 * 0.025 = 0.1.
  const double start = gs().movebck;
  h.run(4);
  EXPECT_NEAR(gs().movebck, start + 4 * 0.025, 1e-9);
  key(Key::Backspace);
  EXPECT_EQ(e().room(), "rm_lobby");
}

struct CreditDisplay {
  int w, h;
};
class CreditFit : public ScreenTest, public ::testing::WithParamInterface<CreditDisplay> {
 protected:
  CreditFit() : ScreenTest(GetParam().w, GetParam().h) {}
};

// Both languages run in one session, so the room is started once and entered again for the second.
// The language is set after the new profile and before the room is entered.
TEST_P(CreditFit, EveryLineFitsTheVisibleArea) {
  for (const char* lang : {"en", "ko"}) {
    SCOPED_TRACE(lang);
    new_profile();
    gs().language = lang;
    if (e().room().empty())
      e().start("rm_credit");
    else
      e().goto_room("rm_credit");
    h.run(2);
    const std::vector<DrawRecord> texts = drawn(DrawRecord::Kind::Text);
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GE(texts.size(), 7u);
    for (const DrawRecord& r : texts) EXPECT_TRUE(text_inside_screen(r));
    // The two blocks stay apart however far they shrink.
    EXPECT_FALSE(texts_overlap(text_record(kCreditMain), text_record(kCreditSmall)));
    // Credits read as words, with no file or folder names.
    EXPECT_EQ(std::string_view(kCreditSmall).find('/'), std::string_view::npos);
  }
}

// Shapes from 4:3 to wider than 2:1, plus a small display of 800 by 450 pixels.
INSTANTIATE_TEST_SUITE_P(Displays, CreditFit,
                         ::testing::Values(CreditDisplay{1920, 1080}, CreditDisplay{2340, 1080},
                                           CreditDisplay{1600, 1200}, CreditDisplay{1280, 800},
                                           CreditDisplay{800, 450}));

TEST_F(CreditTest, KoreanTexts) {
  new_profile();
  // The credits take their language from the profile; the device's language is not touched here.
  gs().language = "ko";
  e().start("rm_credit");
  h.run(1);
  EXPECT_TRUE(text_drawn("크레딧"));
  EXPECT_TRUE(text_drawn("출시 버젼 1.1.1"));
  EXPECT_TRUE(text_drawn("공식 페이스북#페이지 방문하기"));
}

}  // namespace
}  // namespace ok::test
