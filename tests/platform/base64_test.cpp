#include "platform/base64.h"

#include <gtest/gtest.h>

#include <random>

namespace ok {
namespace {

TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, coded] : cases) {
    EXPECT_EQ(base64::encode(std::string_view(plain)), coded) << plain;
    const auto back = base64::decode_text(coded);
    ASSERT_TRUE(back) << coded;
    EXPECT_EQ(*back, plain);
  }
}

TEST(Base64, GameTexts) {
  EXPECT_EQ(base64::encode(std::string_view("Nova7")), "Tm92YTc=");
  // A 12-character coupon code always takes 16 characters.
  EXPECT_EQ(base64::encode(std::string_view("ABCDEF123456")).size(), 16u);
}

TEST(Base64, RoundTripsAllByteValuesAndLengths) {
  std::mt19937 rng(7);
  for (int len = 0; len < 300; ++len) {
    std::vector<std::uint8_t> data(len);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    const auto text = base64::encode(data);
    EXPECT_EQ(text.size(), static_cast<std::size_t>((len + 2) / 3 * 4));
    const auto back = base64::decode(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, data);
  }
}

TEST(Base64, RejectsMalformedText) {
  const char* bad[] = {
      "Zg",        // not a multiple of 4
      "Zg=",       // short padding
      "Z===",      // too much padding
      "====",      //
      "Zg==Zg==",  // padding before the end
      "Zm9v\n",    // line break
      "Zm 9",      // space
      "Zm9-",      // URL alphabet
      "Zm9_",      //
      "Zh==",      // unused bits set
      "Zm9=",      // unused bits set
      "Zg=a",      // data after padding
      "\xff\xff\xff\xff",
  };
  for (const char* text : bad) EXPECT_FALSE(base64::decode(text)) << text;
  EXPECT_FALSE(base64::decode(std::string_view("Zm\0v", 4)));
}

}  // namespace
}  // namespace ok
