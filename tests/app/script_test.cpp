// What a recording writes of the outside world reads back as it was.
#include "app/script.h"

#include <gtest/gtest.h>

#include <string>

namespace ok {
namespace {

// Formats replies, a date and an event as script lines, parses them again and compares the fields
// with the originals. The second test gives the parser damaged lines and expects a refusal that
// names the line. The newline is added here, since the parser takes whole script text.
TEST(ScriptOutside, RepliesDatesAndEventsReadBackAsTheyWereWritten) {
  struct Reply {
    const char* name;
    HttpReply r;
  } replies[] = {
      {"amount", {3, true, 200, "2500", ""}},
      {"empty body", {4, true, 304, "", ""}},
      {"failure", {5, false, 0, "", "connection refused"}},
      {"lines, spaces and a zero byte", {6, true, 200, std::string("a b\n# c\0d", 9), ""}},
  };
  for (const Reply& c : replies) {
    SCOPED_TRACE(c.name);
    std::string err;
    // The last reply's body holds a newline and a # of its own, yet the formatted reply must still
    // parse as one line, so the body cannot be written raw.
    const auto sc = parse_script(format_http(31, c.r) + "\n", &err);
    ASSERT_TRUE(sc) << err;
    ASSERT_EQ(sc->lines.size(), 1u);
    const ScriptLine& l = sc->lines[0];
    EXPECT_EQ(l.cmd, ScriptLine::Cmd::Http);
    EXPECT_EQ(l.frame, 31);
    EXPECT_EQ(l.reply.handle, c.r.handle);
    EXPECT_EQ(l.reply.ok, c.r.ok);
    EXPECT_EQ(l.reply.status, c.r.status);
    EXPECT_EQ(l.reply.body, c.r.body);
  }

  // Read before the first frame, to the last bit.
  const double date = 46380.194224537037;
  std::string err;
  auto sc = parse_script(format_date(0, date) + "\n", &err);
  ASSERT_TRUE(sc) << err;
  EXPECT_EQ(sc->lines[0].frame, 0);
  // An exact comparison of doubles: a date written with too few digits would fail here.
  EXPECT_EQ(sc->lines[0].date, date);

  AsyncEvent e;
  e.kind = AsyncEvent::Kind::Link;
  e.what = "message";
  e.handle = 2;
  e.status = 1;
  e.text = std::string("\x01\x02 hi\n", 6);
  sc = parse_script(format_outside(12, e) + "\n", &err);
  ASSERT_TRUE(sc) << err;
  const AsyncEvent& back = sc->lines[0].outside;
  EXPECT_EQ(back.kind, AsyncEvent::Kind::Link);
  EXPECT_EQ(back.what, "message");
  EXPECT_EQ(back.handle, 2);
  EXPECT_EQ(back.status, 1);
  EXPECT_EQ(back.text, e.text);
}

TEST(ScriptOutside, DamagedLinesAreRefusedWithTheirLineNumber) {
  for (const char* line : {
           "5 http 1 ok 200 not*base64", "5 http 0 ok 200 -", "5 http 1 maybe 200 -", "5 http 1 ok",
           "5 date -3", "5 date soon", "5 event radio connected 1 1 -",
           "5 event link connected one 1 -",
           "0 key_down A",  // only what the outside world said may come before frame 1
       }) {
    SCOPED_TRACE(line);
    std::string err;
    EXPECT_FALSE(parse_script(std::string("1 key_down A\n") + line + "\n", &err));
    EXPECT_EQ(err.rfind("line 2: ", 0), 0u) << err;
  }
}

}  // namespace
}  // namespace ok
