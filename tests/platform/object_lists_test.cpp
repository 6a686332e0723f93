// The engine's typed object lists: first/all/count give what a scan of every
// living object would, in creation order, through creations, destructions,
// room changes, parked rooms and persistent objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "support/headless_engine.h"

namespace ok {
namespace {

class Tagged : public Object {
 public:
  int tag = 0;
};
class Red : public Tagged {};
class Blue : public Tagged {};
class DarkRed : public Red {};
class Plain : public Object {};

template <class T>
std::vector<int> listed(Engine& e) {
  std::vector<int> out;
  for (T* t : e.all<T>()) out.push_back(t->tag);
  return out;
}

// What a scan of every living object finds, in creation order.
template <class T>
std::vector<int> scanned(Engine& e) {
  std::vector<int> out;
  for (Object* o : e.objects())
    if (auto* t = dynamic_cast<T*>(o)) out.push_back(t->tag);
  return out;
}

template <class T>
void expect_same(Engine& e, const std::string& when) {
  const std::vector<int> want = scanned<T>(e);
  EXPECT_EQ(listed<T>(e), want) << when;
  EXPECT_EQ(e.count<T>(), static_cast<int>(want.size())) << when;
  T* first = e.first<T>();
  if (want.empty())
    EXPECT_EQ(first, nullptr) << when;
  else
    ASSERT_NE(first, nullptr) << when;
  if (first) {
    EXPECT_EQ(first->tag, want.front()) << when;
  }
}

void expect_all_same(Engine& e, const std::string& when) {
  expect_same<Tagged>(e, when);
  expect_same<Red>(e, when);
  expect_same<Blue>(e, when);
  expect_same<DarkRed>(e, when);
}

int g_next_tag = 0;

template <class T>
T& make(bool persistent = false) {
  T& t = engine().create<T>(0, 0);
  t.tag = ++g_next_tag;
  t.set_persistent(persistent);
  return t;
}

using test::add_room;

TEST(ObjectLists, MatchAScanThroughCreationDestructionAndRoomChanges) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  g_next_tag = 0;
  // A persistent room (parked while away) and an ordinary one.
  add_room(
      e, "lobby",
      [] {
        make<Red>();
        make<Blue>();
        make<DarkRed>();
      },
      true);
  add_room(
      e, "match",
      [] {
        make<Blue>();
        make<Red>();
      },
      false);
  e.start("lobby");
  // Lists asked for before any change are built from what exists.
  expect_all_same(e, "lobby entered");
  make<Red>(true);  // persistent: survives every room
  engine().create<Plain>(0, 0);
  expect_all_same(e, "after creations");
  e.first<Blue>()->destroy();
  expect_all_same(e, "destroyed, before the sweep");
  h.run(1);
  expect_all_same(e, "after the sweep");
  e.goto_room("match");
  h.run(1);
  expect_all_same(e, "in the match, lobby parked");
  make<DarkRed>();
  e.first<Red>()->destroy();  // the persistent one
  h.run(1);
  expect_all_same(e, "match after changes");
  make<Blue>(true);
  e.goto_room("lobby");
  h.run(1);
  // The parked objects come back among the persistent ones by creation time.
  expect_all_same(e, "back in the lobby");
  std::vector<int> tags = listed<Tagged>(e);
  EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
  e.goto_room("match");
  h.run(1);
  expect_all_same(e, "a second match");
}

TEST(ObjectLists, AWalkSkipsObjectsDestroyedDuringItAndLeavesOutNewOnes) {
  test::HeadlessEngine h;
  Engine& e = h.engine();
  g_next_tag = 0;
  add_room(
      e, "r",
      [] {
        for (int i = 0; i < 4; ++i) make<Red>();
      },
      false);
  e.start("r");
  std::vector<int> seen;
  for (Red* r : e.all<Red>()) {
    seen.push_back(r->tag);
    if (r->tag == 1) {
      // Destroys the third one and creates a fifth while walking.
      for (Red* other : e.all<Red>())
        if (other->tag == 3) other->destroy();
      make<Red>();
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(listed<Red>(e), (std::vector<int>{1, 2, 4, 5}));
}

}  // namespace
}  // namespace ok
