// The frame-rate watchdog on a real headless match, driven by the virtual
// clock (16, 17, 17 ms per drawn frame at 60) and scripted stalls.
#include "match/frameskip.h"

#include <gtest/gtest.h>

#include <vector>

#include "match/display.h"
#include "match/pause.h"
#include "match/touch_controls.h"
#include "match_fixture.h"
#include "platform/files.h"
#include "state/saves.h"

namespace ok::test {
namespace {

// Counts the frames that were drawn.
class DrawProbe : public Object {
 public:
  long long last_drawn = -1;
  std::string_view name() const override { return "draw_probe"; }
  void on_draw_end() override { last_drawn = engine().frame(); }
};

class FrameskipTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    install_match_display();
    match_hooks().create_controls = [](const ControlPositions& cp) {
      create_touch_controls(cp);
      create_pause_button(cp);
    };
    RoomDef lobby;
    lobby.name = "rm_lobby";
    eng().add_room(lobby);
  }
  SysFrameskip& fs() { return *frameskip(); }
  void stall(long long ms) {
    InputEvent e;
    e.kind = InputEvent::Kind::Stall;
    e.ms = ms;
    eng().queue_input(e);
  }
  struct Frame {
    bool drawn;
    int fps;
  };
  /// Runs n frames and tells for each whether it was drawn and at which target.
  std::vector<Frame> run_frames(int n) {
    DrawProbe& probe = *eng().first<DrawProbe>();
    std::vector<Frame> out;
    for (int i = 0; i < n; ++i) {
      h().run(1);
      out.push_back({probe.last_drawn == eng().frame(), eng().fps()});
    }
    return out;
  }
  void start_watched() {
    start_play();
    eng().create<DrawProbe>(0, 0);
  }
};

TEST_F(FrameskipTest, ScheduleAdvancesSixteenSeventeenSeventeen) {
  start();
  const long long t0 = fs().nextim;
  std::vector<long long> steps;
  long long prev = t0;
  for (int i = 0; i < 9; ++i) {
    h().run(1);
    steps.push_back(fs().nextim - prev);
    prev = fs().nextim;
  }
  EXPECT_EQ(steps, (std::vector<long long>{16, 17, 17, 16, 17, 17, 16, 17, 17}));
  // 60 frames are exactly one second of schedule.
  h().run(51);
  EXPECT_EQ(fs().nextim - t0, 1000);
}

TEST_F(FrameskipTest, SteadyDeviceNeverSkips) {
  start_watched();
  for (const Frame& f : run_frames(1200)) {
    ASSERT_TRUE(f.drawn);
    ASSERT_EQ(f.fps, 60);
  }
  EXPECT_LE(fs().prvtim, fs().nextim);
}

TEST_F(FrameskipTest, OneSlowFrameIsCaughtUpUndrawnAtNinety) {
  start_watched();
  h().run(7);
  stall(50 - 16);  // this frame takes 50 ms to draw
  const double second = gs().second;
  const std::vector<Frame> frames = run_frames(12);
  ASSERT_TRUE(frames[0].drawn);
  int undrawn = 0;
  std::size_t i = 1;
  for (; i < frames.size() && !frames[i].drawn; ++i) {
    ++undrawn;
    EXPECT_EQ(frames[i].fps, 90);
  }
  EXPECT_GE(undrawn, 2);
  EXPECT_LE(undrawn, 3);
  // Then drawing and the normal rate resume for good.
  for (; i < frames.size(); ++i) {
    EXPECT_TRUE(frames[i].drawn) << i;
    EXPECT_EQ(frames[i].fps, 60);
  }
  // The match clock kept all its logic frames.
  EXPECT_NEAR(gs().second - second, 12 * gs().tratio, 1e-9);
}

TEST_F(FrameskipTest, LongStallDuringPlayAbandonsTheMatchForTheLobby) {
  gs().wstreak = 3;
  ASSERT_EQ(storage_save(), SaveResult::kOk);
  start_watched();
  stall(10000);
  h().run(1);  // drawn, ten seconds late
  ASSERT_EQ(eng().room(), "rm_ingame");
  h().run(1);
  EXPECT_EQ(eng().room(), "rm_lobby");
  ASSERT_FALSE(eng().dialogs().shown().empty());
  EXPECT_EQ(eng().dialogs().shown().back(), "Sorry, connection timeout.");
  EXPECT_EQ(eng().dialogs().open().size(), 1u);  // shown once, not waited for
  EXPECT_EQ(gs().state, 0);
  EXPECT_EQ(gs().wstreak, 0);
  auto player = files::read(kPlayerFile);
  ASSERT_TRUE(player);
  EXPECT_EQ((*player)[124], 0);
  auto flag = files::read(kStateFile);
  ASSERT_TRUE(flag);
  EXPECT_EQ((*flag)[0], 0);
  // The room end put the frame rate and drawing back.
  EXPECT_EQ(frameskip(), nullptr);
  EXPECT_EQ(eng().fps(), 60);
  EXPECT_TRUE(eng().draw_enabled());
}

TEST_F(FrameskipTest, KoreanTimeoutMessage) {
  gs().language = "ko";
  start_play();
  stall(3100);
  h().run(2);
  EXPECT_EQ(eng().room(), "rm_lobby");
  EXPECT_EQ(eng().dialogs().shown().back(), "죄송합니다, 연결 시간이 초과되었습니다.");
}

TEST_F(FrameskipTest, StallUpToThreeSecondsIsCaughtUp) {
  start_watched();
  stall(2900);
  h().run(1);
  const std::vector<Frame> frames = run_frames(400);
  EXPECT_EQ(eng().room(), "rm_ingame");
  EXPECT_FALSE(frames.front().drawn);
  EXPECT_TRUE(frames.back().drawn);
  EXPECT_EQ(frames.back().fps, 60);
}

TEST_F(FrameskipTest, LongPauseThenContinueDoesNotTimeOut) {
  start_watched();
  h().key_down(Key::M);
  h().run(1);
  h().key_up(Key::M);
  ASSERT_TRUE(match_paused());
  stall(10000);
  h().run(30);
  ASSERT_EQ(eng().room(), "rm_ingame");
  h().touch_down(0, 400, 100);
  h().run(1);
  h().touch_up(0, 400, 100);
  h().run(1);
  ASSERT_FALSE(match_paused());
  run_frames(120);
  EXPECT_EQ(eng().room(), "rm_ingame");
  EXPECT_LE(fs().prvtim, fs().nextim);
  EXPECT_TRUE(eng().dialogs().shown().empty());
}

TEST_F(FrameskipTest, CreationAndDestructionSwitchDrawing) {
  start();
  // Created at room start with drawing off; the first frame's logic switches it on.
  EXPECT_FALSE(eng().draw_enabled());
  EXPECT_EQ(fs().drawin, 1);
  EXPECT_EQ(fs().dee, 1);
  EXPECT_DOUBLE_EQ(fs().ndelta, 0);
  EXPECT_EQ(fs().prvtim, fs().nextim);
  h().run(1);
  EXPECT_TRUE(eng().draw_enabled());
  eng().set_fps(SysFrameskip::fastfps);
  eng().set_draw_enabled(false);
  fs().destroy();
  EXPECT_EQ(eng().fps(), 60);
  EXPECT_TRUE(eng().draw_enabled());
}

}  // namespace
}  // namespace ok::test
