// Two runs of the game in one process, each in its own context.
#include "platform/context.h"

#include <gtest/gtest.h>

#include "app/rooms.h"
#include "app/wiring.h"
#include "platform/settings.h"
#include "shell/cloud_buttons.h"
#include "shell/lobby_hooks.h"
#include "shell/sys_lobby.h"
#include "state/game_state.h"
#include "support/headless_engine.h"

namespace ok {
namespace {

// Checks that each live `Context` has its own engine, game state, settings and hooks behind the
// free functions `engine()`, `gs()`, `settings()` and `lobby_hooks()`. These answer for the
// innermost context, and for the outer one again once that ends. A context is therefore created
// before its engine, and rooms and wiring are registered anew for each.
TEST(GameContext, TwoRunsInOneProcessShareNothing) {
  Context first;
  test::HeadlessEngine h1;
  register_rooms();
  wire_game();
  h1.engine().start("rm_lobby");
  h1.run(2);
  gs().money = 1234;
  settings().time_server = "http://127.0.0.1:1/";
  {
    Context second;
    test::HeadlessEngine h2;
    EXPECT_EQ(gs().money, 0);
    EXPECT_EQ(settings().time_server, Settings{}.time_server);
    EXPECT_FALSE(lobby_hooks().on_async) << "the first run's wiring is not this run's";
    register_rooms();
    wire_game();
    h2.engine().start("rm_lobby");
    h2.run(2);
    EXPECT_EQ(engine().room(), "rm_lobby");
  }
  // Compares addresses because both runs sit in `rm_lobby`, so the room name could not tell the
  // two engines apart.
  EXPECT_EQ(&engine(), &h1.engine());
  EXPECT_EQ(gs().money, 1234);
  EXPECT_EQ(settings().time_server, "http://127.0.0.1:1/");
  h1.run(2);
  EXPECT_EQ(engine().room(), "rm_lobby");
}

TEST(GameContext, WiringTwiceWiresOnce) {
  Context run;
  test::HeadlessEngine h;
  register_rooms();
  // What was wired before the game gets each answer the lobby does not own, once.
  int passed_on = 0;
  // Set before `wire_game`, so the wiring has to keep this handler and call it.
  lobby_hooks().on_async = [&](SysLobby&, const AsyncEvent&) { ++passed_on; };
  wire_game();
  wire_game();
  h.engine().start("rm_lobby");
  h.run(1);
  EXPECT_EQ(h.engine().count<SysCloudButtons>(), 1);
  AsyncEvent foreign;
  foreign.kind = AsyncEvent::Kind::Http;
  // A handle that no request in this test was given, which makes the answer one the lobby does not
  // own.
  foreign.handle = 9999;
  h.engine().post_async(foreign);
  h.run(1);
  EXPECT_EQ(passed_on, 1);
}

}  // namespace
}  // namespace ok
