// Choosing the window's renderer: the settings value, the software
// rasterisers OpenGL may turn out to be, and what a window really gets.
#include "platform/renderer_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gfx.h"
#include "support/temp_dir.h"

namespace ok {
namespace {

TEST(RendererChoice, SettingsValues) {
  const struct {
    const char* text;
    std::optional<RendererPref> want;
  } cases[] = {
      {"auto", RendererPref::Auto},
      {"", RendererPref::Auto},
      {"Software", RendererPref::Software},
      {"ACCELERATED", RendererPref::Accelerated},
      {"opengl", std::nullopt},
      {"soft", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_renderer_pref(c.text), c.want) << c.text;
}

TEST(RendererChoice, SoftwareRasterisersAreKnownByName) {
  const struct {
    const char* gl;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 swrast", true},
      {"SWR (LLVM 12.0.0, 256 bits)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"Answer", false},  // "swr" only as a word of its own
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_software_gl(c.gl), c.software) << c.gl;
}

// SDL's dummy video driver has windows but no OpenGL: every choice ends on
// the software renderer, and says why.
TEST(RendererChoice, AWindowSaysWhichRendererItGot) {
  test::TempDir dir;
  for (RendererPref pref :
       {RendererPref::Auto, RendererPref::Software, RendererPref::Accelerated}) {
    Gfx g;
    GfxConfig cfg;
    cfg.headless = false;
    cfg.asset_dir = dir.path();
    cfg.renderer = pref;
    std::string err;
    ASSERT_TRUE(g.init(cfg, &err)) << err;
    EXPECT_EQ(g.renderer().driver, "software");
    EXPECT_FALSE(g.renderer().reason.empty());
    if (pref == RendererPref::Software) {
      EXPECT_EQ(g.renderer().reason, "the settings file asks for it");
    }
    g.shutdown();
  }
  Gfx headless;
  GfxConfig cfg;
  cfg.asset_dir = dir.path();
  std::string err;
  ASSERT_TRUE(headless.init(cfg, &err)) << err;
  EXPECT_EQ(headless.renderer().driver, "software");
}

}  // namespace
}  // namespace ok
