// The frame loop, timers, rooms and objects of the framework.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/reals.h"
#include "support/headless_engine.h"

namespace ok {
namespace {

// Shared by all loggers and kept from test to test, so each test clears it just before the frames
// it looks at.
std::vector<std::string> g_log;

// Appends "tag:handler" for each handler that runs, so the order of entries is the order of calls.
// The tag is read at each call, which is why tests can set it after create returns.
class Logger : public Object {
 public:
  std::string tag = "o";
  void on_begin_step() override { g_log.push_back(tag + ":begin"); }
  void on_timer(int n) override { g_log.push_back(tag + ":timer" + std::to_string(n)); }
  void on_step() override { g_log.push_back(tag + ":step"); }
  void on_end_step() override { g_log.push_back(tag + ":end"); }
  void on_draw() override { g_log.push_back(tag + ":draw"); }
  void on_draw_overlay() override { g_log.push_back(tag + ":overlay"); }
  void on_draw_end() override { g_log.push_back(tag + ":drawend"); }
  void on_room_start() override { g_log.push_back(tag + ":roomstart"); }
  void on_room_end() override { g_log.push_back(tag + ":roomend"); }
};

using test::add_room;

// A timer of length 1 fires in the very next frame, between the begin step and the step. The log
// is cleared after start so that it holds that one frame and nothing from entering the room.
TEST(Frame, HandlersRunInTheFrameOrder) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  add_room(e, "r", [] {
    auto& o = engine().create<Logger>(0, 0);
    o.set_timer(0, 1);
  });
  e.start("r");
  g_log.clear();
  h.run(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"o:begin", "o:timer0", "o:step", "o:end", "o:draw",
                                             "o:overlay", "o:drawend"}));
}

// The loop calls only the handlers a class overrides, but a class that
// inherits them from a game class (not from Object) keeps every one, and the
// objects still take their turns in creation order.
class QuietLogger : public Logger {};
// Overrides a single handler, so it must appear in the step phase and nowhere else.
class Stepper : public Object {
 public:
  void on_step() override { g_log.push_back("s:step"); }
};

// Each phase goes through all objects before the next phase begins: both steppers and q step, in
// creation order, before q gets its end step. The plain Object overrides nothing and leaves no
// trace.
TEST(Frame, InheritedHandlersRunAndOthersAreSkippedInCreationOrder) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  add_room(e, "r", [] {
    engine().create<Stepper>(0, 0);
    engine().create<Object>(0, 0);
    engine().create<QuietLogger>(0, 0).tag = "q";
    engine().create<Stepper>(0, 0);
  });
  e.start("r");
  g_log.clear();
  h.run(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"q:begin", "s:step", "q:step", "s:step", "q:end",
                                             "q:draw", "q:overlay", "q:drawend"}));
}

// Turning drawing off drops draw, overlay and draw end together, while the step handlers run as
// usual.
TEST(Frame, DrawingSwitchSkipsBothPasses) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  add_room(e, "r", [] { engine().create<Logger>(0, 0); });
  e.start("r");
  e.set_draw_enabled(false);
  g_log.clear();
  h.run(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"o:begin", "o:step", "o:end"}));
}

// A deadline-keeper like the match's watchdog: each frame's slot ends where
// `deadlines` says (0: no slot, the frame takes its usual time).
class Scheduler : public Object {
 public:
  // Absolute times in ms, one entry per frame.
  std::vector<long long> deadlines;
  std::size_t next = 0;
  // The index moves on even when an entry is 0, which keeps entries and frames in step. Past the
  // end of the list no deadline is set and frames take their usual time.
  void on_begin_step() override {
    if (next < deadlines.size() && deadlines[next] > 0)
      engine().set_frame_deadline(deadlines[next]);
    ++next;
  }
};

// Without deadlines three frames add up to 50 ms, as 16 + 17 + 17. In the last row the third frame
// has no slot, so it takes 16 ms from 30 and ends at 46. In the late row frame 2 would end at 33,
// the stall makes it 133, and the deadlines from 50 to 100 have then passed, so the clock stands
// still.
TEST(Frame, HeadlessFramesTakeSixteenSeventeenSeventeenOrEndAtTheirDeadline) {
  struct Case {
    const char* name;
    std::vector<long long> deadlines;  // absolute ms, 0 for none
    int stall_in_frame;                // 0 for none
    std::vector<long long> clock;      // ms after each frame
  } cases[] = {
      {"no schedule", {}, 0, {16, 33, 50, 66, 83, 100}},
      {"on schedule", {16, 33, 50, 66, 83, 100}, 0, {16, 33, 50, 66, 83, 100}},
      // A frame that is late already ends at once; later ones keep their slots.
      {"late", {16, 33, 50, 66, 83, 100}, 2, {16, 133, 133, 133, 133, 133}},
      {"slots of another length", {10, 30, 0, 70}, 0, {10, 30, 46, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case starts the clock and the frame count from zero.
    test::HeadlessEngine h;
    Engine& e = h.engine();
    add_room(e, "r", [&] { engine().create<Scheduler>(0, 0).deadlines = c.deadlines; });
    e.start("r");
    std::vector<long long> clock;
    for (std::size_t i = 0; i < c.clock.size(); ++i) {
      // The table counts frames from 1 and i from 0, so a stall_in_frame of 0 matches no frame.
      if (c.stall_in_frame == static_cast<int>(i) + 1) e.add_stall(100);
      h.run(1);
      clock.push_back(e.device().ms());
    }
    EXPECT_EQ(clock, c.clock);
  }
}

// Replaying, what the outside world says comes from the recording alone, in
// the frame it is given; recording, every such event is seen as delivered.
class LinkListener : public Object {
 public:
  // Each entry carries the frame of delivery, so an event that arrives a frame early or late fails
  // the comparison.
  std::vector<std::string> heard;
  void on_async(const AsyncEvent& a) override {
    heard.push_back(a.what + "@" + std::to_string(engine().frame()));
  }
};

TEST(Frame, OutsideEventsAreTappedAndReplayedInTheirFrames) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  add_room(e, "r", [] { engine().create<LinkListener>(0, 0); });
  e.start("r");
  std::vector<std::string> tapped;
  e.set_outside_tap([&](long long frame, const AsyncEvent& a) {
    tapped.push_back(a.what + "@" + std::to_string(frame));
  });
  auto link = [](const char* what) {
    AsyncEvent a;
    a.kind = AsyncEvent::Kind::Link;
    a.what = what;
    return a;
  };
  e.post_async(link("live"));
  h.run(1);
  // From here on a posted link event is dropped, and only replay_outside can deliver one. The tap
  // still reports what is replayed, so "recorded@2" appears in both lists.
  e.set_replaying_outside(true);
  e.post_async(link("live again"));  // the recorded run did not hear it
  e.replay_outside(link("recorded"));
  h.run(1);
  // Dialog answers go through even while replaying, and the tap does not report them.
  AsyncEvent dialog;  // answers of our own dialogs are no outside event
  dialog.what = "dialog";
  e.post_async(dialog);
  h.run(1);
  EXPECT_EQ(e.first<LinkListener>()->heard,
            (std::vector<std::string>{"live@1", "recorded@2", "dialog@3"}));
  EXPECT_EQ(tapped, (std::vector<std::string>{"live@1", "recorded@2"}));
}

// A timer started with 3 fires in the third frame, reads 0 for the rest of
// that frame and is idle at the next count.
class TimerProbe : public Object {
 public:
  std::vector<int> seen_in_step;
  std::vector<long long> fired;
  bool restart = false;
  // Timers count down before the step handler, so a length of 3 reads 2, 1 and 0 in the first
  // three steps and -1 from then on.
  void on_create() override { set_timer(2, 3); }
  void on_timer(int n) override {
    fired.push_back(engine().frame());
    // The new length must survive the handler's return, and the frame that sets it does not count:
    // set in frame 3 with length 2, the timer fires next in frame 5.
    if (restart) set_timer(n, 2);
  }
  void on_step() override { seen_in_step.push_back(timer[2]); }
};

TEST(Timers, CountFireReadZeroThenIdle) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  add_room(e, "r", [] { engine().create<TimerProbe>(0, 0); });
  e.start("r");
  h.run(5);
  auto* p = e.first<TimerProbe>();
  EXPECT_EQ(p->fired, (std::vector<long long>{3}));
  EXPECT_EQ(p->seen_in_step, (std::vector<int>{2, 1, 0, -1, -1}));
}

TEST(Timers, RestartInTheActionKeepsRunning) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  add_room(e, "r", [] { engine().create<TimerProbe>(0, 0).restart = true; });
  e.start("r");
  h.run(8);
  EXPECT_EQ(e.first<TimerProbe>()->fired, (std::vector<long long>{3, 5, 7}));
}

// Timers hold whole frames, so 3 seconds become 180 at the default rate of 60 and 270 at 90. The
// rate in force at the call is the one used.
TEST(Timers, LengthsInFrameRateMultiplesAndRealLengths) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  add_room(e, "r", [] {});
  e.start("r");
  auto& o = e.create<Object>(0, 0);
  o.set_timer_seconds(0, 3);
  EXPECT_EQ(o.timer[0], 180);
  e.set_fps(90);
  o.set_timer_seconds(0, 3);
  EXPECT_EQ(o.timer[0], 270);
  o.set_timer(1, 7.9);  // cut down, not rounded
  EXPECT_EQ(o.timer[1], 7);
}

// Suspending freezes the timer and does not clear it: it still reads 3 after ten frames, then
// needs its full three frames to fire.
TEST(Timers, SuspendedObjectsNeitherCountNorStepNorDraw) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  add_room(e, "r", [] { engine().create<TimerProbe>(0, 0); });
  e.start("r");
  auto* p = e.first<TimerProbe>();
  p->set_active(false);
  g_log.clear();
  h.run(10);
  EXPECT_TRUE(p->seen_in_step.empty());
  EXPECT_EQ(p->timer[2], 3);
  p->set_active(true);
  h.run(3);
  EXPECT_EQ(p->fired.size(), 1u);
}

TEST(Reals, ToleranceAndHalfToEven) {
  // The comparisons below depend on this setting, so it comes before them.
  set_real_tolerance(0.001);
  // A fade that adds 0.025 per frame reaches 1.5 in exactly 60 frames.
  double alp = 0;
  int frames = 0;
  // Adding 0.025 over and over gathers binary rounding error, and a plain >= could need one more
  // frame. fge accepts a sum that falls short by less than the tolerance.
  while (!fge(alp, 1.5)) {
    alp += 0.025;
    ++frames;
  }
  EXPECT_EQ(frames, 60);
  EXPECT_TRUE(feq(alp, 1.5));
  // The clock adds 1/3 per frame and rolls the minute after exactly 180 frames.
  double second = 0;
  int n = 0;
  while (!fge(second, 60)) {
    second += 1.0 / 3.0;
    ++n;
  }
  EXPECT_EQ(n, 180);
  // 0.0009 is within the tolerance of 0.001 and 0.0011 is not. flt is strict in the same sense:
  // 1.0 is not less than 1.0005, because the two count as equal.
  EXPECT_TRUE(feq(1.0, 1.0009));
  EXPECT_FALSE(feq(1.0, 1.0011));
  EXPECT_FALSE(flt(1.0, 1.0005));
  EXPECT_TRUE(flt(1.0, 1.002));
  // Only exact halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Other values go to
  // the nearest whole number.
  struct {
    double in, out;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {59.535, 60}};
  for (auto c : cases) EXPECT_EQ(round_even(c.in), c.out) << c.in;
}

// Creates an object and destroys itself inside its own step, so the engine's list of objects
// changes while the step phase is going through it.
class Spawner : public Object {
 public:
  int steps = 0;
  void on_step() override {
    if (++steps == 1) {
      engine().create<Logger>(0, 0).tag = "child";
      destroy();
    }
  }
};

// The child is born after the begin step phase, so its first entry is its step, not "child:begin".
TEST(Objects, CreatedDuringAFrameTakePartAndDestroyedLeave) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  add_room(e, "r", [] { engine().create<Spawner>(0, 0); });
  e.start("r");
  g_log.clear();
  h.run(1);
  // The child made in the step handler steps in the same frame.
  EXPECT_EQ(g_log.front(), "child:step");
  EXPECT_EQ(e.count<Spawner>(), 0);
  EXPECT_EQ(e.count<Logger>(), 1);
}

// A destroyed object is out of reach at once, not only when the frame ends, and its id is not
// given to the next object. A stale handle therefore finds null and not a stranger.
TEST(Objects, HandlesOfDestroyedObjectsFindNothing) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  add_room(e, "r", [] {});
  e.start("r");
  ObjId id = e.create<Object>(0, 0).id();
  EXPECT_NE(e.find(id), nullptr);
  e.find(id)->destroy();
  EXPECT_EQ(e.find(id), nullptr);
  h.run(1);
  EXPECT_EQ(e.find(id), nullptr);
  EXPECT_NE(e.create<Object>(0, 0).id(), id);
}

// The last argument of add_room makes the lobby persistent: its setup function runs once, and its
// objects wait while another room is active. A persistent object instead travels along from room
// to room.
TEST(Rooms, PersistentObjectsAndPersistentRooms) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  int lobby_made = 0;
  add_room(
      e, "lobby",
      [&] {
        ++lobby_made;
        engine().create<Logger>(0, 0).tag = "lobby";
      },
      true);
  add_room(e, "other", [] { engine().create<Logger>(0, 0).tag = "other"; });
  e.start("lobby");
  auto& pers = e.create<Logger>(0, 0);
  pers.tag = "pers";
  pers.set_persistent(true);
  e.goto_room("other");
  g_log.clear();
  // The change happens at the end of this frame, so the lobby's logger still runs in it. That is
  // why the log is cleared and a second frame run before looking for lobby entries.
  h.run(1);
  EXPECT_EQ(e.room(), "other");
  // The lobby's object is parked, not destroyed, and not stepped here.
  EXPECT_EQ(e.count<Logger>(), 2);  // pers + other
  g_log.clear();
  h.run(1);
  // rfind with position 0 tests only the start of the entry, where the tag stands.
  for (auto& l : g_log) EXPECT_NE(l.rfind("lobby", 0), 0u) << l;
  e.goto_room("lobby");
  g_log.clear();
  h.run(1);
  EXPECT_EQ(lobby_made, 1);
  EXPECT_EQ(e.count<Logger>(), 2);  // pers + lobby
  // On re-entry the kept objects only get their room start.
  int starts = 0;
  for (auto& l : g_log) starts += l == "lobby:roomstart";
  EXPECT_EQ(starts, 1);
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "pers:roomstart"), g_log.end());
}

// Rooms follow each other in the order they were added, so the next one after "a" is "b". The
// frame that asks for the change is still drawn, and the room end handlers come after it.
TEST(Rooms, ChangeRequestedDuringAFrameTakesEffectAfterIt) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  add_room(e, "a", [] { engine().create<Logger>(0, 0).tag = "a"; });
  add_room(e, "b", [] {});
  e.start("a");
  e.goto_next_room();
  g_log.clear();
  h.run(1);
  EXPECT_EQ(e.room(), "b");
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "a:drawend"), g_log.end());
  EXPECT_EQ(g_log.back(), "a:roomend");
}

class Follower : public Object {};

// The view is 800 x 450. Centred on (1050, 625) its corner is at 1050 - 400 = 650 and 625 - 225 =
// 400. Around (10, 1240) it would be at (-390, 1015), which is held to 0 on the left and to 1250 -
// 450 = 800 at the bottom.
TEST(View, FollowsItsObjectAndStaysInsideTheRoom) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  RoomDef d;
  d.name = "big";
  d.width = 2100;
  d.height = 1250;
  e.add_room(d);
  e.start("big");
  auto& f = e.create<Follower>(1050, 625);
  // The view keeps an id and not a pointer.
  e.view().follow = f.id();
  h.run(1);
  EXPECT_DOUBLE_EQ(e.view().x, 650);
  EXPECT_DOUBLE_EQ(e.view().y, 400);
  f.x = 10;
  f.y = 1240;
  h.run(1);
  EXPECT_DOUBLE_EQ(e.view().x, 0);
  EXPECT_DOUBLE_EQ(e.view().y, 800);
}

// Keeps only the answer whose handle matches its own, since on_async also receives answers meant
// for others.
class Asker : public Object {
 public:
  int handle = 0;
  AsyncEvent got;
  int steps_seen = 0;
  bool pressed_seen = false;
  void on_step() override {
    ++steps_seen;
    // Once set, the flag stays set, so a press seen in any one frame is not lost by the time the
    // test looks.
    pressed_seen |= engine().input().touch_pressed(0) || engine().input().key_pressed(Key::A);
  }
  void on_async(const AsyncEvent& e) override {
    if (e.kind == AsyncEvent::Kind::Dialog && e.handle == handle) got = e;
  }
};

// An open dialog takes touches, keys and text away from the objects but does not stop their steps.
// Enter then closes it with status 1 and the typed text.
TEST(Dialogs, ModalWhileOpenAndAnswersCarryTheirHandle) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  add_room(e, "r", [] {});
  e.start("r");
  auto& a = e.create<Asker>(0, 0);
  a.handle = e.dialogs().text_entry("Name?", "");
  h.run(1);
  h.touch_down(0, 10, 10);
  h.key_down(Key::A);
  InputEvent t;
  t.kind = InputEvent::Kind::Text;
  t.text = "Ace7";
  e.queue_input(t);
  h.run(1);
  EXPECT_FALSE(a.pressed_seen);  // the dialog took the input
  EXPECT_EQ(a.steps_seen, 2);    // frames kept running
  h.key_down(Key::Enter);
  h.run(2);
  EXPECT_EQ(a.got.handle, a.handle);
  EXPECT_EQ(a.got.status, 1);
  EXPECT_EQ(a.got.text, "Ace7");
  EXPECT_FALSE(e.dialogs().any_open());
}

// The release of Enter arrives when no dialog is open. It must still be noted, or the key would
// seem held and the press in the second round would not count as a new one.
TEST(Dialogs, EnterThatClosedOneDialogClosesTheNextToo) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  add_room(e, "r", [] {});
  e.start("r");
  auto& a = e.create<Asker>(0, 0);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Released only after the dialog it closed is gone.
    a.handle = i == 0 ? e.dialogs().text_entry("Name?", "Ace7") : e.dialogs().message("Hi");
    h.run(1);
    h.key_down(Key::Enter);
    h.run(1);
    EXPECT_FALSE(e.dialogs().any_open());
    EXPECT_EQ(a.got.handle, a.handle);
    h.key_up(Key::Enter);
    h.run(1);
  }
}

// The message is older, but a "no" answers a question, so it passes the message by and leaves it
// open. open() lists what still waits, while shown() keeps every text in the order of opening,
// answered or not.
TEST(Dialogs, ScriptedAnswersGoToTheOldestOfTheirKind) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  add_room(e, "r", [] {});
  e.start("r");
  auto& a = e.create<Asker>(0, 0);
  int m = e.dialogs().message("Hello");
  a.handle = e.dialogs().question("Quit?");
  InputEvent no;
  no.kind = InputEvent::Kind::AnswerNo;
  e.queue_input(no);
  h.run(1);
  EXPECT_EQ(a.got.status, 0);
  ASSERT_EQ(e.dialogs().open().size(), 1u);
  EXPECT_EQ(e.dialogs().open()[0].handle, m);
  EXPECT_EQ(e.dialogs().shown(), (std::vector<std::string>{"Hello", "Quit?"}));
}

// Contacts between bodies of two objects reach both objects after the step.
class Bumper : public Object {
 public:
  int contacts = 0;
  PhysicsWorld::BodyId body = 0;
  void on_contact(Object&) override { ++contacts; }
};

// The centres are 40 apart and the radii add up to 20, so the moving circle has a gap of 20 to
// close. Each body carries its object's id, which is how the contact finds both objects. It is
// reported once to each, not again in every frame.
TEST(Physics, ContactsReachBothObjects) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  add_room(e, "r", [] {});
  e.start("r");
  PhysicsWorld& w = e.create_physics();
  auto& a = e.create<Bumper>(0, 0);
  auto& b = e.create<Bumper>(0, 0);
  a.body = w.create_body(PhysicsWorld::BodyType::Dynamic, 100, 100, a.id());
  w.add_circle(a.body, 10, 1, 0, 0);
  b.body = w.create_body(PhysicsWorld::BodyType::Static, 140, 100, b.id());
  w.add_circle(b.body, 10, 1, 0, 0);
  w.set_velocity(a.body, 5, 0);
  h.run(10);
  EXPECT_EQ(a.contacts, 1);
  EXPECT_EQ(b.contacts, 1);
}

}  // namespace
}  // namespace ok
