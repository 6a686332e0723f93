#include "platform/fnv1a.h"

#include <gtest/gtest.h>

namespace ok {
namespace {

TEST(Fnv1a, KeepsTheValuesRecordingsCarryAndAddsNumbersLowByteFirst) {
  // Golden recordings and the link's peers compare against these.
  EXPECT_EQ(fnv1a(""), 1469598103934665603ULL);
  EXPECT_EQ(fnv1a("a"), 4953267810257967366ULL);
  EXPECT_EQ(fnv1a("foobar"), 9870438755804841970ULL);
  Fnv1a n;
  n.add_u64(0x0807060504030201ULL);
  EXPECT_EQ(n.value(), fnv1a("\x01\x02\x03\x04\x05\x06\x07\x08"));
  Fnv1a r;
  r.add_real(1.0);  // 0x3ff0000000000000
  EXPECT_EQ(r.value(), fnv1a(std::string_view("\0\0\0\0\0\0\xf0\x3f", 8)));
}

}  // namespace
}  // namespace ok
