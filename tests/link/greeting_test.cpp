// The greeting messages: their layout and size for either side, and the
// checks a peer's greeting must pass before anything of it is kept.
#include "link/greeting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "state/game_state.h"

namespace ok {
namespace {

// The planet, pitch and ball all differ, so a reader that took one field for another would fail
// the comparisons below. Planet 14 is also the last one accepted: the refusal table starts at 15.
GameState profile(std::string nick = "Nova7") {
  GameState s;
  s.meplanet = 14;
  s.nick = std::move(nick);
  s.pitch = 2;
  s.ball = 1;
  return s;
}

TEST(Greeting, ServerSendsPlanetNickPitchBallWithinFortyBytes) {
  const GameState s = profile("ABCDEFGH");  // the longest nickname
  const LinkMessage m = server_greeting(s);
  EXPECT_EQ(m.capacity(), 40u);
  // Three doubles of 8 bytes each, and the nickname's 8 letters with their closing zero: 33 bytes,
  // which leaves 7 of the 40 unused.
  EXPECT_EQ(m.bytes().size(), 8u + 9u + 8u + 8u);
  LinkReader r(m.bytes());
  EXPECT_EQ(r.get_double(), 14.0);
  EXPECT_EQ(r.get_string(8), "ABCDEFGH");
  EXPECT_EQ(r.get_double(), 2.0);
  EXPECT_EQ(r.get_double(), 1.0);
  EXPECT_TRUE(r.at_end());

  // Nothing but the bytes is passed in, so the reader has to tell from them alone which side wrote
  // the greeting.
  const auto g = read_greeting(m.bytes());
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->from_server);
  EXPECT_EQ(g->planet, 14);
  EXPECT_EQ(g->nick, "ABCDEFGH");
  EXPECT_EQ(g->pitch, 2);
  EXPECT_EQ(g->ball, 1);
}

TEST(Greeting, ClientSendsPlanetAndNickWithinTwentyBytes) {
  const LinkMessage m = client_greeting(profile("ABCDEFGH"));
  EXPECT_EQ(m.capacity(), 20u);
  EXPECT_EQ(m.bytes().size(), 17u);
  const auto g = read_greeting(m.bytes());
  ASSERT_TRUE(g);
  EXPECT_FALSE(g->from_server);
  EXPECT_EQ(g->planet, 14);
  EXPECT_EQ(g->nick, "ABCDEFGH");
  // A client greeting carries no pitch, and -1 marks it as absent, since 0 is a real pitch.
  EXPECT_EQ(g->pitch, -1);
}

TEST(Greeting, AProfileThatDoesNotFitSendsNothingRatherThanHalf) {
  // Twelve letters need 8 + 13 = 21 bytes against the client's 20. Seventeen need 8 + 18 + 16 = 42
  // against the server's 40.
  EXPECT_TRUE(client_greeting(profile(std::string(12, 'x'))).bytes().empty());
  EXPECT_TRUE(server_greeting(profile(std::string(17, 'x'))).bytes().empty());
}

/// A message assembled field by field, for greetings no game would send.
std::string fields(std::initializer_list<double> head, std::string_view nick,
                   std::initializer_list<double> tail, bool terminate = true) {
  // Ample room, so no number is dropped here for lack of space. The nickname is added to the plain
  // string afterwards, which lets a case carry odd bytes or leave out the closing zero.
  LinkMessage m(256);
  for (double d : head) m.put_double(d);
  std::string out = m.bytes();
  out.append(nick);
  if (terminate) out.push_back('\0');
  LinkMessage t(256);
  for (double d : tail) t.put_double(d);
  return out + t.bytes();
}

TEST(Greeting, PeerGreetingsThatFailACheckAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Lengths matter in several cases. A client greeting with "Nova7" takes 14 bytes, so eight zeros
  // more make 22, past its 20, and four doubles make 46, past the server's 40. The nine-letter
  // nickname gives only 18 bytes, so the total size alone doesn't rule it out.
  const Case bad[] = {
      {"empty", ""},
      {"planet past the catalogue", fields({15}, "Nova7", {})},
      {"negative planet", fields({-1}, "Nova7", {})},
      {"planet between kinds", fields({1.5}, "Nova7", {})},
      {"planet not a number", fields({nan}, "Nova7", {})},
      {"planet infinite", fields({inf}, "Nova7", {})},
      {"nickname too long", fields({1}, "ABCDEFGHI", {})},
      {"nickname empty", fields({1}, "", {})},
      {"nickname with a space", fields({1}, "Ace 7", {})},
      {"nickname with markup", fields({1}, "a#b", {})},
      {"nickname not ASCII", fields({1}, "\xed\x95\x9c", {})},
      {"nickname unterminated", fields({1}, "Nova7", {}, false)},
      {"half a server greeting", fields({1}, "Nova7", {1})},
      {"unknown pitch", fields({1}, "Nova7", {3, 0})},
      {"unknown ball", fields({1}, "Nova7", {0, -1})},
      {"trailing bytes", fields({1}, "Nova7", {0, 0}) + "x"},
      {"client greeting too long", fields({1}, "Nova7", {}) + std::string(8, '\0')},
      {"longer than either", fields({1}, "Nova7", {0, 0, 0, 0})},
  };
  for (const Case& c : bad) EXPECT_FALSE(read_greeting(c.bytes)) << c.what;
  // Whole numbers within the tolerance are read as those numbers.
  const auto near = read_greeting(fields({3.0004}, "Ace7", {1, 2.0002}));
  ASSERT_TRUE(near);
  EXPECT_EQ(near->planet, 3);
  EXPECT_EQ(near->ball, 2);
}

}  // namespace
}  // namespace ok
