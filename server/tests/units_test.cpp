// Pieces without the network: configuration text, zone names, code shapes and dates, the
// failure limiter's window, and the code generator.

#include <gtest/gtest.h>

#include <set>

#include "server/client_block.h"
#include "server/coupon_rules.h"
#include "server/failure_limiter.h"
#include "server/server_clock.h"
#include "server/server_config.h"

namespace ok {
namespace {

TEST(ServerConfigText, ReadsKeysCommentsAndSections) {
  ServerConfig cfg;
  // One text mixes both comment signs, a blank line, a section header, a CRLF ending, a key
  // without spaces round "=" and a line with outer spaces. None of these may end up in a value.
  const auto err = apply_config_text(cfg,
                                     "# comment\n; other comment\n\n[server]\n"
                                     "listen = 0.0.0.0\r\nport=9000\n  tz = Asia/Seoul  \n"
                                     "coupon_fail_limit = 5\n");
  ASSERT_FALSE(err) << *err;
  EXPECT_EQ(cfg.listen, "0.0.0.0");
  EXPECT_EQ(cfg.port, 9000);
  EXPECT_EQ(cfg.tz, "Asia/Seoul");
  EXPECT_EQ(cfg.coupon_fail_limit, 5);
  EXPECT_EQ(cfg.db, "orbitkick-server.db");  // untouched default
}

TEST(ServerConfigText, NamesTheBadLine) {
  for (const char* text :
       {"port = 70000", "port = 12x", "port = -1", "port =", "nokey", "unknown = 1", "db = "}) {
    ServerConfig cfg;
    const auto err = apply_config_text(cfg, std::string("listen = ::1\n") + text + "\n");
    ASSERT_TRUE(err) << text;
    EXPECT_NE(err->find("line 2"), std::string::npos) << *err;
  }
}

TEST(ServerConfigText, DefaultsListenOnLoopback) {
  EXPECT_EQ(ServerConfig{}.listen, "127.0.0.1");
}

TEST(ZoneNames, AcceptOnlyNamesInsideTheZoneDatabase) {
  // is_zone_name judges the text and zone_exists looks for the zone itself; a usable name has to
  // pass both.
  for (const char* good : {"UTC", "Asia/Seoul", "America/Argentina/Buenos_Aires", "Etc/GMT-9"}) {
    EXPECT_TRUE(is_zone_name(good)) << good;
    EXPECT_TRUE(zone_exists(good)) << good;
  }
  for (const char* bad : {"", "/etc/passwd", "../etc/passwd", "Asia/../../x", "Asia//Seoul",
                          "Asia/Seoul/", ".hidden", "Asia/Se oul", "-x", "Asia/Seoul\n"}) {
    EXPECT_FALSE(is_zone_name(bad)) << bad;
  }
  EXPECT_FALSE(zone_exists("Mars/Olympus"));
  EXPECT_FALSE(zone_exists("Asia"));  // a folder, not a zone
}

TEST(CouponRules, CodeShape) {
  EXPECT_TRUE(is_coupon_code("ABCDEFGHIJ12"));
  EXPECT_TRUE(is_coupon_code("000000000000"));
  // The last entry is ten letters plus one two-byte UTF-8 character. That makes 12 bytes, so a
  // length check alone would let it through.
  for (const char* bad : {"", "ABCDEFGHIJ1", "ABCDEFGHIJ123", "abcdefghij12", "ABCDEFGHIJ1 ",
                          "ABCDEFGHIJ1-", "ABCDEFGHIJ1'", "ABCDEFGHIJ\xc3\x89"}) {
    EXPECT_FALSE(is_coupon_code(bad)) << bad;
  }
  // The explicit length keeps the NUL as the twelfth character; built from the bare literal, the
  // view would end after 11 and be refused for its length instead.
  EXPECT_FALSE(is_coupon_code(std::string_view("ABCDEFGHIJ1\0", 12)));
}

TEST(CouponRules, TypesAndTheirCeilings) {
  ASSERT_NE(find_coupon_type("m"), nullptr);
  // The ceilings are the largest unsigned 32-bit and 16-bit values, 2^32 - 1 and 2^16 - 1.
  EXPECT_EQ(find_coupon_type("m")->max_amount, 4294967295LL);
  EXPECT_EQ(find_coupon_type("sm")->max_amount, 65535);
  EXPECT_EQ(find_coupon_type("M"), nullptr);
  EXPECT_EQ(find_coupon_type(""), nullptr);
}

TEST(CouponRules, CalendarDates) {
  // Century years are leap years only when divisible by 400, so 29 February exists in 2000 but not
  // in 1900. The earliest date accepted is 1970-01-01, with the day before it in the bad list.
  for (const char* good : {"2024-02-29", "2000-02-29", "2030-12-31", "1970-01-01"}) {
    EXPECT_TRUE(is_iso_date(good)) << good;
  }
  for (const char* bad : {"2023-02-29", "1900-02-29", "2030-13-01", "2030-00-10", "2030-04-31",
                          "2030-1-01", "20300101", "2030/01/01", "2030-01-01x", "1969-12-31"}) {
    EXPECT_FALSE(is_iso_date(bad)) << bad;
  }
}

TEST(CouponRules, GeneratedCodesAreWellFormedAndSpread) {
  std::set<std::string> seen;
  std::set<char> chars;
  for (int i = 0; i < 2000; ++i) {
    const std::string c = generate_coupon_code();
    ASSERT_TRUE(is_coupon_code(c)) << c;
    seen.insert(c);
    chars.insert(c.begin(), c.end());
  }
  // 2000 codes of 12 characters are 24000 draws, so a repeated code or an absent character would
  // point to the generator and not to chance.
  EXPECT_EQ(seen.size(), 2000u);
  EXPECT_EQ(chars.size(), kCouponAlphabet.size());  // every letter and digit turns up
}

TEST(FailureLimiter, BlocksAtTheLimitUntilTheWindowEnds) {
  // Every call is given its time, so the test steps through a minute without sleeping.
  FailureLimiter lim(3, std::chrono::seconds(60));
  const auto t0 = FailureLimiter::Clock::now();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(lim.blocked("10.0.0.1", t0));
    lim.record_failure("10.0.0.1", t0 + std::chrono::seconds(i));
  }
  // The window runs from the first failure at t0, not from the latest at t0 + 2. It therefore
  // blocks at 59 seconds and is over at 60; counted from the latest, it would last until 62.
  EXPECT_TRUE(lim.blocked("10.0.0.1", t0 + std::chrono::seconds(59)));
  EXPECT_FALSE(lim.blocked("10.0.0.2", t0 + std::chrono::seconds(59)));  // per address
  EXPECT_FALSE(lim.blocked("10.0.0.1", t0 + std::chrono::seconds(60)));  // new window
  // The count starts afresh in the new window: this is failure 1 of 3, so the address stays free.
  lim.record_failure("10.0.0.1", t0 + std::chrono::seconds(61));
  EXPECT_FALSE(lim.blocked("10.0.0.1", t0 + std::chrono::seconds(61)));
}

TEST(FailureLimiter, MemoryStaysBoundedUnderManyAddresses) {
  FailureLimiter lim(2, std::chrono::seconds(60));
  const auto t0 = FailureLimiter::Clock::now();
  lim.record_failure("blocked", t0);
  lim.record_failure("blocked", t0);
  // All 70000 failures share one time, so no entry has expired and the bound of 65536 can only
  // hold by dropping live ones. Each of these addresses has one failure of the two allowed, while
  // "blocked" has reached its limit.
  for (int i = 0; i < 70000; ++i) lim.record_failure("a" + std::to_string(i), t0);
  EXPECT_LE(lim.tracked(), 65536u);
  EXPECT_TRUE(lim.blocked("blocked", t0));  // an address at its limit is not forgotten
}

TEST(ClientBlock, GroupsIpv4By24AndIpv6By64) {
  // IPv4 keeps its first three numbers, and IPv6 its first four groups padded to four hex digits.
  // Text that is not an address comes back unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"203.0.113.7", "203.0.113.0/24"},
      {"203.0.113.250", "203.0.113.0/24"},
      {"203.0.114.7", "203.0.114.0/24"},
      {"::ffff:203.0.113.9", "203.0.113.0/24"},  // IPv4 seen through an IPv6 socket
      {"2001:db8:1:2:aaaa::1", "2001:0db8:0001:0002::/64"},
      {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:0db8:0001:0002::/64"},
      {"2001:db8:1:3::1", "2001:0db8:0001:0003::/64"},
      {"not an address", "not an address"},
  };
  for (const auto& [addr, block] : cases) EXPECT_EQ(client_block(addr), block) << addr;
  EXPECT_EQ(client_host("203.0.113.7"), "203.0.113.7");
  // Two IPv6 addresses in the same /64 count as one host, while the IPv4 address above stays
  // whole.
  EXPECT_EQ(client_host("2001:db8:1:2::9"), client_host("2001:db8:1:2::10"));
}

}  // namespace
}  // namespace ok
