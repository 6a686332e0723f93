// The one form of a player-facing text: English and Korean side by side, and
// the choice between them. Every screen keeps its texts in one table of these.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace ok {

namespace text_detail {
// Not constexpr on purpose: reaching it while building a Text at compile time
// stops the build, naming the fault.
inline void a_text_needs_both_english_and_korean() {}
}  // namespace text_detail

/// A player-facing text in English and in Korean. Built at compile time only,
/// and refused there when either side is empty, so no table can hold a text
/// that lacks a language. The same words on both sides are allowed.
struct Text {
  std::string_view en, ko;

  consteval Text(std::string_view english, std::string_view korean) : en(english), ko(korean) {
    if (en.empty() || ko.empty()) text_detail::a_text_needs_both_english_and_korean();
  }

  /// The Korean form when `korean`, else the English one.
  constexpr std::string_view in(bool korean) const { return korean ? ko : en; }
};

/// True for the language setting that asks for the Korean texts; every other
/// value, an empty or unknown one included, reads English.
constexpr bool is_korean(std::string_view language) {
  return language == "ko";
}

/// `t` in the language a language setting names.
constexpr std::string_view text_in(const Text& t, std::string_view language) {
  return t.in(is_korean(language));
}

/// A text with numbers or names in it: each "{N}" (N one digit) of `pattern`
/// becomes values[N] and each "{}" the next value in order, so the two
/// languages may put them in different orders. A slot without a value stays
/// as written.
inline std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size();) {
    const std::size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string_view::npos;
    const std::string_view slot = close == std::string_view::npos
                                      ? std::string_view{"x"}
                                      : pattern.substr(i + 1, close - i - 1);
    const bool numbered = slot.size() == 1 && slot[0] >= '0' && slot[0] <= '9';
    if (!slot.empty() && !numbered) {
      out += pattern[i++];
      continue;
    }
    const std::size_t n = numbered ? static_cast<std::size_t>(slot[0] - '0') : next++;
    out += n < values.size() ? values.begin()[n] : pattern.substr(i, close - i + 1);
    i = close + 1;
  }
  return out;
}

}  // namespace ok
