/*
 * Exercises a stack of contexts: constructing a Context makes it current, and leaving its scope
 * brings the one before it back. Each context makes its own objects on first get and destroys them
 * in reverse order. An Engine belongs to the context it was built in, unless a new Context takes
 * it over for its lifetime.
 */
#include "platform/context.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace ok {
namespace {

struct Counter {
  int n = 0;
};

// Records its end and what it could still reach of its own context then.
struct Witness {
  // Shared by both witness types. While null, a destructor records nothing, so tests set it to a
  // vector that outlives the context.
  static inline std::vector<std::string>* log = nullptr;
  std::string name;
  ~Witness() {
    if (log) log->push_back(name + " sees " + std::to_string(Context::current().get<Counter>().n));
  }
};
// Two types are needed because a context keeps one object per type.
struct WitnessA : Witness {};
struct WitnessB : Witness {};

TEST(Context, NestedContextsKeepTheirOwnObjectsAndTheOuterOneComesBack) {
  Context outer;
  outer.get<Counter>().n = 5;
  {
    Context inner;
    EXPECT_EQ(&Context::current(), &inner);
    EXPECT_EQ(Context::current().get<Counter>().n, 0) << "a new context starts afresh";
    Context::current().get<Counter>().n = 9;
  }
  EXPECT_EQ(&Context::current(), &outer);
  EXPECT_EQ(Context::current().get<Counter>().n, 5);
  EXPECT_EQ(&outer.get<Counter>(), &outer.get<Counter>()) << "made once, on first use";
}

TEST(Context, ObjectsEndNewestFirstWhileTheirContextIsStillCurrent) {
  std::vector<std::string> log;
  Witness::log = &log;
  {
    Context c;
    c.get<Counter>().n = 3;
    c.get<WitnessA>().name = "a";
    c.get<WitnessB>().name = "b";
  }
  Witness::log = nullptr;
  // Counter was made first, so it still exists when both witnesses end.
  EXPECT_EQ(log, (std::vector<std::string>{"b sees 3", "a sees 3"}));
}

TEST(Context, EachContextHasAtMostOneEngine) {
  Context a;
  Engine ea;
  EXPECT_EQ(&engine(), &ea);
  EXPECT_THROW({ Engine twice; }, std::logic_error);
  {
    Context b;
    EXPECT_FALSE(Engine::exists());
    Engine eb;
    EXPECT_EQ(&engine(), &eb);
  }
  EXPECT_EQ(&engine(), &ea);
}

TEST(Context, AFreshContextCarriesOnAnEngineAndGivesItBack) {
  Context home;
  home.get<Counter>().n = 4;
  Engine e;
  {
    Context run(e);
    EXPECT_EQ(&engine(), &e);
    EXPECT_EQ(Context::current().get<Counter>().n, 0) << "the run starts afresh";
    // The engine is moved, not shared: home holds none until run ends.
    EXPECT_EQ(home.engine(), nullptr);
    EXPECT_THROW({ Engine twice; }, std::logic_error);
  }
  EXPECT_EQ(&engine(), &e);
  EXPECT_EQ(home.get<Counter>().n, 4);
  // An engine that ends during the run is not given back.
  {
    Context home2;
    auto e2 = std::make_unique<Engine>();
    {
      Context run(*e2);
      // The engine dies while run holds it, so run must not hand home2 a dangling pointer.
      e2.reset();
      EXPECT_FALSE(Engine::exists());
    }
    EXPECT_EQ(home2.engine(), nullptr);
    EXPECT_FALSE(Engine::exists());
  }
  EXPECT_EQ(&engine(), &e);
}

}  // namespace
}  // namespace ok
