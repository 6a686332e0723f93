// The store on its own: a single-use code taken by many connections at once, with no
// in-process queue in front of it, is redeemed exactly once.

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

#include "harness.h"
#include "server/coupon_store.h"
#include "server/db.h"

namespace ok {
namespace {

TEST(CouponStore, ParallelConnectionsRedeemASingleUseCodeOnce) {
  test::TempDir dir;
  const std::string path = dir.file("store.db");
  {
    Db db(path);
    db.init_schema();
    ASSERT_TRUE(coupon_add(db, {"ONCEONLY0001", "m", 40, 1, std::nullopt}, "2026-01-01"));
    ASSERT_TRUE(coupon_add(db, {"TWICE0000001", "sm", 2, 2, std::nullopt}, "2026-01-01"));
  }
  for (const auto& [code, type, uses] :
       {std::tuple{"ONCEONLY0001", "m", 1}, std::tuple{"TWICE0000001", "sm", 2}}) {
    constexpr int kWriters = 24;
    std::barrier start(kWriters);
    std::atomic<int> credited{0}, failed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i) {
      threads.emplace_back([&, code = std::string(code), type = std::string(type)] {
        try {
          Db db(path);  // one connection each, as separate processes would have
          start.arrive_and_wait();
          if (coupon_redeem(db, type, code, "2026-06-01", "2026-06-01T00:00:00.000Z") >= 0) {
            ++credited;
          }
        } catch (const DbError&) {
          ++failed;
        }
      });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(credited.load(), uses) << code;
    EXPECT_EQ(failed.load(), 0) << code;
  }
  Db db(path);
  Stmt q = db.prepare("SELECT count(*) FROM redemptions");
  ASSERT_TRUE(q.step());
  EXPECT_EQ(q.int_at(0), 3);
}

TEST(CouponStore, RefusesADatabaseFromANewerServer) {
  test::TempDir dir;
  const std::string path = dir.file("new.db");
  {
    Db db(path);
    db.exec("PRAGMA user_version = 99");
  }
  Db db(path);
  EXPECT_THROW(db.init_schema(), DbError);
}

}  // namespace
}  // namespace ok
