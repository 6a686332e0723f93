/*
 * Interprets two kinds of text about renderers, a preference word and an OpenGL renderer string.
 * Both are put in lower case first, and no state is kept.
 */
#include "platform/renderer_choice.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace ok {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The unsigned char matters: tolower is undefined for the negative values a plain char can hold.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::optional<RendererPref> parse_renderer_pref(std::string_view text) {
  const std::string t = lower(text);
  // Empty text counts as auto, while an unknown word gives nothing, so the caller can tell the two
  // apart.
  if (t == "auto" || t.empty()) return RendererPref::Auto;
  if (t == "accelerated") return RendererPref::Accelerated;
  if (t == "software") return RendererPref::Software;
  return std::nullopt;
}

bool is_software_gl(std::string_view gl_renderer) {
  static constexpr std::array<std::string_view, 4> kSoftware = {"llvmpipe", "softpipe", "swrast",
                                                                "swr"};
  const std::string r = lower(gl_renderer);
  for (std::string_view name : kSoftware) {
    // Whole words only: "swr" must not match inside another word.
    for (std::size_t at = r.find(name); at != std::string::npos; at = r.find(name, at + 1)) {
      // In "mesa swr2" the space before "swr" passes, but the digit after it does not, so the
      // search moves on.
      const bool starts = at == 0 || !std::isalnum(static_cast<unsigned char>(r[at - 1]));
      const std::size_t end = at + name.size();
      const bool ends = end == r.size() || !std::isalnum(static_cast<unsigned char>(r[end]));
      if (starts && ends) return true;
    }
  }
  return false;
}

}  // namespace ok
