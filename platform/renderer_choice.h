// Which SDL renderer draws the window: the one that fits the machine (the
// GPU's where there is one, SDL's own software renderer where OpenGL would
// only be a software rasteriser), or the one the settings file asks for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ok {

enum class RendererPref { Auto, Accelerated, Software };

/// "auto", "accelerated" or "software" (any case); nothing for other text.
std::optional<RendererPref> parse_renderer_pref(std::string_view text);

/// Whether an OpenGL renderer string names a software rasteriser
/// ("llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "SWR", "swrast").
bool is_software_gl(std::string_view gl_renderer);

/// The renderer a window got, and why.
struct RendererChoice {
  std::string driver;  ///< SDL's name: "software", "opengl", "opengles2", ...
  std::string reason;  ///< what decided it, for --renderer
};

}  // namespace ok
