// The time endpoint in the configured zone, configuration file and flags, start-up errors,
// and a clean stop on SIGTERM and SIGINT.

#include <signal.h>

#include <chrono>
#include <ctime>

#include "fixture.h"
#include "server/db.h"

namespace ok::test {
namespace {

/// UTC + offset as 14 digits, computed without the C library's zone handling.
std::string digits_at_offset(std::time_t utc, int offset_minutes) {
  // The offset is added to the seconds and the sum is then read as if it were UTC. For 540 minutes
  // that adds 32400 seconds, so 15:00:00 UTC comes out as 000000 of the next day.
  const std::time_t t = utc + offset_minutes * 60;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[96];
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions. Zero padding keeps every
  // field at a fixed width, which makes plain string comparison with the reply possible.
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// The explicit empty check is needed because find_first_not_of also returns npos for an empty
// string.
bool all_digits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

struct ZoneCase {
  const char* zone;
  int offset_minutes;  // zones without summer time
};

TEST(ServerTime, FourteenDigitsInTheConfiguredZone) {
  for (const ZoneCase& z :
       {ZoneCase{"UTC", 0}, ZoneCase{"Asia/Seoul", 9 * 60}, ZoneCase{"Asia/Kolkata", 5 * 60 + 30},
        ZoneCase{"America/Phoenix", -7 * 60}}) {
    TempDir dir;
    ServerProcess server({"--db", dir.file("s.db"), "--tz", z.zone}, dir.file("log"));
    ASSERT_TRUE(server.started()) << z.zone << ": " << server.log();
    httplib::Client c("127.0.0.1", server.port());
    // The clock is read on both sides of the request, because the second may turn while it is
    // under way; the reply may match either reading.
    const std::time_t before = std::time(nullptr);
    auto r = c.Get("/server/time");
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body.size(), 14u) << r->body;
    EXPECT_TRUE(all_digits(r->body)) << r->body;
    EXPECT_TRUE(r->body == digits_at_offset(before, z.offset_minutes) ||
                r->body == digits_at_offset(after, z.offset_minutes))
        << z.zone << ": " << r->body << " vs " << digits_at_offset(before, z.offset_minutes);
    EXPECT_EQ(r->get_header_value("Cache-Control"), "no-store");
  }
}

TEST(ServerStartup, RefusesUnknownZonesAndBadConfiguration) {
  TempDir dir;
  // These cover an unknown name, climbing out with "..", an absolute path, ".." in the middle of a
  // name, and an empty name.
  for (const char* zone :
       {"Mars/Olympus", "../../etc/passwd", "/etc/localtime", "Asia/../UTC", ""}) {
    const CommandResult r = run_server_command({"--db", dir.file("s.db"), "--tz", zone});
    EXPECT_EQ(r.exit_code, 2) << zone;
    EXPECT_NE(r.err.find("time zone"), std::string::npos) << r.err;
  }
  for (const char* text : {"port = 99999\n", "colour = red\n", "just words\n", "threads = 0\n"}) {
    write_file(dir.file("bad.ini"), text);
    const CommandResult r = run_server_command({"--config", dir.file("bad.ini")});
    EXPECT_EQ(r.exit_code, 2) << text;
    EXPECT_NE(r.err.find("line 1"), std::string::npos) << r.err;
  }
}

TEST(ServerStartup, FlagsOverrideTheConfigurationFile) {
  TempDir dir;
  write_file(dir.file("s.ini"),
             "# deployment settings\n[server]\nlisten = 127.0.0.1\nport = 1\ntz = Asia/Seoul\n"
             "db = " +
                 dir.file("from-file.db") + "\n");
  // --port 0 (added by the harness) overrides port = 1; --tz overrides the file's zone.
  ServerProcess server({"--config", dir.file("s.ini"), "--tz", "UTC"}, dir.file("log"));
  ASSERT_TRUE(server.started()) << server.log();
  // rfind with position 0 can only match at the start, so this tests the prefix and leaves the
  // chosen port open.
  EXPECT_EQ(server.listening_line().rfind("listening on 127.0.0.1:", 0), 0u);
  httplib::Client c("127.0.0.1", server.port());
  auto r = c.Get("/server/time");
  ASSERT_TRUE(r);
  // This clock reading comes after the reply, so the server's second may be one behind it. Digits
  // at offset 0 show that the flag won, as Seoul would be nine hours ahead.
  const std::time_t now = std::time(nullptr);
  EXPECT_TRUE(r->body == digits_at_offset(now, 0) || r->body == digits_at_offset(now - 1, 0))
      << r->body;
  // No flag names a database here, so the file's own setting must still apply beside the
  // overridden ones.
  EXPECT_TRUE(std::filesystem::exists(dir.file("from-file.db")));
}

TEST(ServerStartup, ReportsAnAddressItCannotBind) {
  TempDir dir;
  const CommandResult r =
      run_server_command({"--db", dir.file("s.db"), "--listen", "192.0.2.1", "--port", "8"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("cannot listen"), std::string::npos) << r.err;
}

// The parameter is the signal number passed to stop(), so the same checks run for each signal.
class ShutdownTest : public ServerTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShutdownTest, StopsCleanlyAndKeepsTheData) {
  const std::string code = add_coupon("m", 100);
  auto c = client();  // a kept-alive connection is open while the signal arrives
  ASSERT_EQ(c.Get("/server/time")->status, 200);
  ASSERT_EQ(check("type=m&code=" + code), "100");
  EXPECT_EQ(server_->stop(GetParam(), 5000), 0);
  // The log is read only after stop() has returned, since the "stopped" entry belongs to the end
  // of the process.
  const std::string log = server_->log();
  EXPECT_NE(log.find("\"stopped\""), std::string::npos) << log;
  EXPECT_FALSE(c.Get("/server/time"));
  // The redemption is stored, and a SQLite file is sound.
  if (!testing_postgres()) {
    Db db(db_);
    Stmt q = db.prepare("PRAGMA integrity_check");
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.text_at(0), "ok");
  }
  // The redemption before the signal took the last use, and the 0 must be readable once the
  // process has gone.
  EXPECT_EQ(sql("SELECT uses_left FROM coupons WHERE code = '" + code + "'"),
            (std::vector<std::vector<std::string>>{{"0"}}));
}

INSTANTIATE_TEST_SUITE_P(Signals, ShutdownTest, ::testing::Values(SIGTERM, SIGINT));

TEST_F(ServerTest, UnknownPathsAndMethodsAreRefused) {
  auto c = client();
  EXPECT_EQ(c.Get("/")->status, 404);
  EXPECT_EQ(c.Get("/server/../etc/passwd")->status, 404);
  // A known path with the wrong method is expected to give 404 as well, not 405.
  EXPECT_EQ(c.Post("/server/time", "", "text/plain")->status, 404);
  // A normal request at the end shows that the server still answers after the refusals.
  EXPECT_EQ(c.Get("/server/time")->status, 200);
}

}  // namespace
}  // namespace ok::test
