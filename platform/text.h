// The one form of a player-facing text: English and Korean side by side, and
// the choice between them. Every screen keeps its texts in one table of these.
#pragma once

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

/// A text with a number or a name in it: `pattern` with its first "{}"
/// replaced by `value` (a pattern without one comes back whole).
inline std::string fill(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  const std::size_t at = out.find("{}");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace ok
