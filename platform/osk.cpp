/*
 * Lays out an on-screen keyboard as rectangles given by their centres, and tells what text a key
 * shows. osk_keys starts at osk_top and works down the character rows, then adds two half-width
 * keys below them. Nothing is remembered between calls, so the caller holds the letter case and
 * passes it to osk_label.
 */
#include "platform/osk.h"

#include <algorithm>
#include <string>

#include "platform/text.h"

namespace ok {
namespace {

/// The keyboard's own keys: the case switch names the case it goes to.
struct OskTexts {
  Text upper{"ABC", "대문자"};
  Text lower{"abc", "소문자"};
  Text erase{"DELETE", "지우기"};
};
constexpr OskTexts kOskTexts{};

constexpr std::string_view kRows[] = {"ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ0123", "456789"};
constexpr int kColumns = 10;
constexpr double kKeyH = 38, kGap = 6;
constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";

}  // namespace

double osk_top(int h) {
  // Four character rows and the Shift/Delete row take 44 px each, and 4 px more stay free below: h
  // = 480 gives 480 - 220 - 4 = 256.
  return h - 5 * (kKeyH + kGap) - 4;
}

std::vector<OskKey> osk_keys(int w, int h) {
  std::vector<OskKey> keys;
  const double width = std::min(560.0, w - 20.0);
  // Ten keys share the width with nine gaps: w = 800 gives (560 - 54) / 10 = 50.6 px.
  const double kw = (width - (kColumns - 1) * kGap) / kColumns;
  const double left = (w - width) / 2;
  double y = osk_top(h) + kKeyH / 2;
  for (std::string_view row : kRows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      OskKey k;
      k.ch = row[i];
      k.r = {left + kw / 2 + static_cast<double>(i) * (kw + kGap), y, kw, kKeyH};
      keys.push_back(k);
    }
    y += kKeyH + kGap;
  }
  const double half = (width - kGap) / 2;
  keys.push_back({OskKey::Kind::Shift, 0, {left + half / 2, y, half, kKeyH}});
  keys.push_back({OskKey::Kind::Delete, 0, {left + half + kGap + half / 2, y, half, kKeyH}});
  return keys;
}

std::string_view osk_label(const OskKey& k, bool lower, bool korean) {
  switch (k.kind) {
    case OskKey::Kind::Shift:
      return (lower ? kOskTexts.upper : kOskTexts.lower).in(korean);
    case OskKey::Kind::Delete:
      return kOskTexts.erase.in(korean);
    default:
      break;
  }
  static constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const auto i = kUpper.find(k.ch);
  if (i == std::string_view::npos) return {};
  // The first 26 places hold the letters in the same order as kLower; digits lie beyond and look
  // the same in both cases.
  if (lower && i < kLower.size()) return kLower.substr(i, 1);
  return kUpper.substr(i, 1);
}

}  // namespace ok
