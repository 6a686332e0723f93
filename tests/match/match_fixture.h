// A headless match for tests: the match room and a stand-in result room on a
// fresh engine, the game state set for a plain match (no tutorial), helpers
// to reach play and to reach the bodies, and a probe that reads the physics
// world between the bodies' step and the physics step.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "match/ball.h"
#include "match/match_hooks.h"
#include "match/par_player.h"
#include "match/rm_ingame.h"
#include "match/sys_ingame.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/reals.h"
#include "state/game_state.h"
#include "support/headless_engine.h"

namespace ok::test {

/// Runs a callback in its step, after every object created before it.
class StepProbe : public Object {
 public:
  std::function<void()> step, begin;
  std::string_view name() const override { return "probe"; }
  void on_begin_step() override {
    if (begin) begin();
  }
  void on_step() override {
    if (step) step();
  }
};

class MatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h_ = std::make_unique<HeadlessEngine>(800, 450, seed());
    Engine& e = h_->engine();
    e.add_room(rm_ingame_def());
    RoomDef result;
    result.name = "rm_result";
    e.add_room(result);
    GameState& g = gs();
    g.nick = "TESTER";
    g.meplanet = 0;
    g.inv[0] = 1;
    g.planet = 1;
    g.diff = 0;
    g.lv = 1;
    g.tuto = 13;
    g.defw = 800;
    g.defh = 450;
  }
  void TearDown() override {
    h_.reset();
    match_hooks() = MatchHooks{};
  }
  virtual unsigned long long seed() const { return 7; }

  Engine& eng() { return h_->engine(); }
  HeadlessEngine& h() { return *h_; }
  /// Enters the match room (before the first frame).
  void start() { eng().start("rm_ingame"); }
  /// Enters the match and runs through the opening fade to the first frame of play.
  void start_play() {
    start();
    h_->run(60);
    ASSERT_DOUBLE_EQ(ctrl().alp, 0);
  }
  SysIngame& ctrl() { return *match_controller(); }
  Ball& ball() { return *eng().first<Ball>(); }
  ParPlayer& p1() { return *eng().first<Player1>(); }
  ParPlayer& p2() { return *eng().first<Player2>(); }
  PhysicsWorld& world() { return *eng().physics(); }
  StepProbe& probe() { return eng().create<StepProbe>(0, 0); }

 private:
  Context context_;  // a fresh run per test: state, settings, hooks
  std::unique_ptr<HeadlessEngine> h_;
};

}  // namespace ok::test
