// Local notifications: the pending list on disk across launches, delivery as
// events while the game runs, and what a damaged list or a failed write does.
#include "platform/notifications.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "support/headless_engine.h"

namespace ok {
namespace {

// Records every notification event that reaches the objects.
class Listener : public Object {
 public:
  std::vector<AsyncEvent> got;
  void on_async(const AsyncEvent& e) override {
    if (e.kind == AsyncEvent::Kind::Notification) got.push_back(e);
  }
};

class NotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override { h.engine().device().set_fixed_date(today); }
  void TearDown() override { files::testing::reset(); }

  std::string file_text() const {
    std::ifstream f(h.save_dir() / std::string(Notifications::kFile));
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  void write_file(const std::string& text) const {
    std::ofstream(h.save_dir() / std::string(Notifications::kFile)) << text;
  }

  const double today = date_value(2026, 12, 22, 9, 30, 0);
  test::HeadlessEngine h;
  Notifications& n = notifications();
};

TEST_F(NotificationsTest, PendingListOutlivesTheRunAndKeepsItsTexts) {
  n.reload(today);
  const double noon = date_value(2026, 12, 23, 12, 0, 0);
  const int a = n.schedule(noon, "Orbitkick", "오늘도 게임에 접속하셔서 = 보상! ", "dailyalert");
  const int b = n.schedule(noon - 0.25, "Other", "early", "tag2");
  ASSERT_GT(a, 0);
  ASSERT_GT(b, a);
  ASSERT_EQ(n.first_pending()->id, b);

  // The next launch reads the same list from the save directory.
  n.reload(today + 0.01);
  const std::vector<LocalNotification> p = n.pending();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].id, b);
  EXPECT_EQ(p[1].id, a);
  EXPECT_DOUBLE_EQ(p[1].when, noon);
  EXPECT_EQ(p[1].title, "Orbitkick");
  EXPECT_EQ(p[1].message, "오늘도 게임에 접속하셔서 = 보상! ");
  EXPECT_EQ(p[1].tag, "dailyalert");

  EXPECT_TRUE(n.cancel(b));
  EXPECT_FALSE(n.cancel(b));
  n.reload(today);
  ASSERT_EQ(n.pending().size(), 1u);
  EXPECT_EQ(n.first_pending()->id, a);
  // A new id never repeats one still pending.
  EXPECT_GT(n.schedule(noon + 1, "x", "y", "z"), a);
  EXPECT_TRUE(n.cancel(a));
}

TEST_F(NotificationsTest, DueNotificationIsDeliveredOnceAsAnEventAndLeavesTheList) {
  n.reload(today);
  auto& listener = h.engine().create<Listener>(0, 0);
  const double noon = date_value(2026, 12, 22, 12, 0, 0);
  const int id = n.schedule(noon, "Orbitkick", "message", "dailyalert");
  const int later = n.schedule(noon + 1, "Orbitkick", "message", "later");

  EXPECT_EQ(n.deliver_due(noon - 1.0 / 86400), 0);
  EXPECT_EQ(n.deliver_due(noon), 1);
  EXPECT_EQ(n.deliver_due(noon + 0.1), 0);
  h.run(1);
  ASSERT_EQ(listener.got.size(), 1u);
  EXPECT_EQ(listener.got[0].handle, id);
  EXPECT_EQ(listener.got[0].status, 1);
  EXPECT_EQ(listener.got[0].what, "local");
  EXPECT_EQ(listener.got[0].text, "dailyalert");
  ASSERT_EQ(n.pending().size(), 1u);
  EXPECT_EQ(n.first_pending()->id, later);
  // Gone from the file too: a relaunch the same minute does not bring it back.
  n.reload(noon);
  ASSERT_EQ(n.pending().size(), 1u);
  EXPECT_EQ(file_text().find("dailyalert"), std::string::npos);

  // The last one delivered leaves no file behind.
  EXPECT_EQ(n.deliver_due(noon + 2), 1);
  h.run(1);
  EXPECT_EQ(listener.got.size(), 2u);
  EXPECT_FALSE(files::exists(Notifications::kFile));
}

TEST_F(NotificationsTest, LaunchDropsWhatCameDueWhileClosedAndSurvivesADamagedList) {
  write_file(
      "[1]\nwhen=46013.5\ntitle=Orbitkick\nmessage=m\ntag=dailyalert\n"  // passed while closed
      "[2]\nwhen=banana\ntag=broken\n"                                   // damaged time
      "[abc]\nwhen=46100\ntag=bad section\n"                             // not an id
      "garbage line without equals\n"
      "[7]\nwhen=46100.5\ntitle=T\nmessage=M\ntag=kept\n");
  const double launch = 46014.0;
  n.reload(launch);
  const std::vector<LocalNotification> p = n.pending();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].id, 7);
  EXPECT_EQ(p[0].tag, "kept");
  // The cleaned list was written back; ids go on above the highest seen.
  EXPECT_EQ(file_text().find("broken"), std::string::npos);
  EXPECT_EQ(n.schedule(46200, "a", "b", "c"), 8);

  // Bytes that are no INI at all mean an empty list, not a crash.
  write_file(std::string("\0\xff\xfe[[[]]]==\n\n", 14));
  n.reload(launch);
  EXPECT_FALSE(n.first_pending());
  EXPECT_EQ(n.schedule(46200, "a", "b", "c"), 1);
}

TEST_F(NotificationsTest, BadRequestsAndFailedWritesScheduleNothing) {
  n.reload(today);
  const double noon = today + 1;
  EXPECT_EQ(n.schedule(noon, "two\nlines", "m", "t"), 0);
  EXPECT_EQ(n.schedule(noon, "t", "m\r", "t"), 0);
  EXPECT_EQ(n.schedule(noon, "t", "m", "a\nb"), 0);
  EXPECT_EQ(n.schedule(std::nan(""), "t", "m", "t"), 0);
  EXPECT_FALSE(n.first_pending());

  const int id = n.schedule(noon, "t", "m", "kept");
  ASSERT_GT(id, 0);
  ASSERT_GT(n.schedule(noon + 1, "t", "m", "kept too"), 0);
  const std::string before = file_text();
  files::testing::fail_writes_after(0);
  EXPECT_EQ(n.schedule(noon, "t", "m", "lost"), 0);
  EXPECT_FALSE(n.cancel(id));
  files::testing::reset();
  EXPECT_EQ(file_text(), before);
  n.reload(today);
  ASSERT_EQ(n.pending().size(), 2u);
  EXPECT_EQ(n.first_pending()->tag, "kept");
}

TEST_F(NotificationsTest, AnotherSaveDirectoryHasItsOwnList) {
  n.reload(today);
  ASSERT_GT(n.schedule(today + 1, "t", "m", "here"), 0);
  const std::filesystem::path first = h.save_dir();
  test::TempDir other;
  ASSERT_TRUE(files::set_save_dir(other.path()));
  EXPECT_FALSE(n.first_pending());
  ASSERT_TRUE(files::set_save_dir(first));
  ASSERT_TRUE(n.first_pending());
  EXPECT_EQ(n.first_pending()->tag, "here");
}

}  // namespace
}  // namespace ok
