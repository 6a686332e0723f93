// The messages of a head-to-head match: each reads back as written, and
// anything broken, oversized or unknown is refused with a reason.
#include "link/net_messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "link/greeting.h"

namespace ok::net {
namespace {

// Valid in every field, so a case that changes one of them is refused for that change and nothing
// else.
Hello hello() {
  Hello h;
  h.kind = 4;
  h.stats = {1, 2, 3, 10, 0};
  h.nick = "Nova7";
  h.tutorial_done = true;
  return h;
}

// The checked frame, 6, lies before the command's own frame, 12, as decode demands. The check
// value has eight different bytes, so a lost or cut one would show.
Input input() {
  Input in;
  in.frame = 12;
  in.cmd.dir = 135.5;
  in.cmd.dis = 30;
  in.cmd.sx = -0.5;
  in.cmd.sy = 1;
  in.cmd.bits = SteerCmd::kUp | SteerCmd::kFire;
  in.check_frame = 6;
  in.check = 0x0123456789ABCDEFULL;
  return in;
}

TEST(NetMessages, EveryMessageReadsBackAsWritten) {
  // The first field of Start has all 64 bits set, so a narrower type anywhere on the way would
  // change it.
  const Message all[] = {hello(),         Ready{true},     Start{~0ULL, 7, 2, 1}, input(),
                         Ping{123456789}, Pong{987654321}, Desync{4000}};
  for (const Message& m : all) {
    const std::string bytes = encode(m);
    EXPECT_LE(bytes.size(), kMaxBytes);
    const Decoded d = decode(bytes);
    ASSERT_TRUE(d.message) << "type " << m.index() << ": " << d.refused;
    EXPECT_EQ(d.message->index(), m.index());
    // Comparing the bytes written again covers every encoded field at once: one that decode
    // dropped or altered would give a different string.
    EXPECT_EQ(encode(*d.message), bytes);
  }
}

TEST(NetMessages, BrokenMessagesAreRefusedWithAReason) {
  // The message is taken by value, so each change stays in its own copy. The cases rely on encode
  // writing bad values as they are, which leaves the refusal to decode.
  const auto with = [](auto m, auto change) {
    change(m);
    return encode(m);
  };
  const std::string good_input = encode(input());
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"oversized", encode(hello()) + std::string(kMaxBytes, 'x')},
      {"tag only", "OKN1"},
      {"unknown type", "OKN1Z"},
      {"cut short", good_input.substr(0, good_input.size() - 3)},
      {"trailing bytes", encode(Ready{true}) + "x"},
      {"other version", with(hello(), [](Hello& h) { h.version = kVersion + 1; })},
      {"unknown planet", with(hello(), [](Hello& h) { h.kind = kPlanetKinds; })},
      {"stat past the top", with(hello(), [](Hello& h) { h.stats[2] = kStatMax + 1; })},
      {"bad nickname", with(hello(), [](Hello& h) { h.nick = "no spaces"; })},
      {"empty nickname", with(hello(), [](Hello& h) { h.nick.clear(); })},
      {"no delay", encode(Start{1, 0, 0, 0})},
      {"delay too long", encode(Start{1, kMaxDelay + 1, 0, 0})},
      {"unknown pitch", encode(Start{1, 5, 3, 0})},
      {"NaN joystick",
       with(input(), [](Input& i) { i.cmd.dir = std::numeric_limits<double>::quiet_NaN(); })},
      {"knob beyond reach", with(input(), [](Input& i) { i.cmd.dis = 1e9; })},
      {"negative knob", with(input(), [](Input& i) { i.cmd.dis = -1; })},
      {"stick past its end", with(input(), [](Input& i) { i.cmd.sy = 1.5; })},
      {"unknown key bits", with(input(), [](Input& i) { i.cmd.bits = 0x80; })},
      {"frame zero", with(input(), [](Input& i) { i.frame = 0; })},
      {"check ahead of its frame", with(input(), [](Input& i) { i.check_frame = i.frame; })},
  };
  // A refusal needs both signs, no message and a reason. The reason is what sets it apart from
  // bytes that are no match message at all, tested below.
  for (const Case& c : cases) {
    const Decoded d = decode(c.bytes);
    EXPECT_FALSE(d.message) << c.what;
    EXPECT_FALSE(d.refused.empty()) << c.what;
  }
}

// The third outcome of decode: no message and an empty reason, meaning the bytes belong to
// something else. Code that handles the result must look at both fields to tell this from a broken
// match message.
TEST(NetMessages, GreetingsAndOtherBytesAreNoMatchMessages) {
  GameState s;
  s.nick = "Nova7";
  // The list holds its own strings and lives until the loop ends, so the reference stays valid
  // after the greetings themselves are gone.
  for (const std::string& bytes :
       {server_greeting(s).bytes(), client_greeting(s).bytes(), std::string("hello")}) {
    const Decoded d = decode(bytes);
    EXPECT_FALSE(d.message);
    EXPECT_TRUE(d.refused.empty());
  }
}

}  // namespace
}  // namespace ok::net
