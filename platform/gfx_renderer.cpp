// The window's renderer. Under X without a GPU, SDL's default is OpenGL on
// Mesa's software rasteriser: about 100 MB more and a dozen worker threads
// for what SDL's own software renderer draws at a quarter of the CPU.
#include <filesystem>
#include <system_error>

#include "platform/detail/gfx_impl.h"

namespace ok {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// A render node (Mesa) or an NVIDIA device: some GPU may draw for us.
bool gpu_device_present() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
  return std::filesystem::exists("/dev/nvidia0", ec);
}

std::string gl_renderer_string() {
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* s = get ? get(kGlRenderer) : nullptr;
  return s ? reinterpret_cast<const char*>(s) : "";
}

std::string driver_of(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return "unknown";
  return info.name;
}

}  // namespace

bool Gfx::Impl::make_window_renderer(std::string* error) {
  auto software = [this](std::string reason) {
    // Straight to the window's own surface, not through an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (ren) chosen = {driver_of(ren), std::move(reason)};
    return ren != nullptr;
  };
  const RendererPref pref = cfg.renderer;
  if (pref == RendererPref::Software) {
    if (software("the settings file asks for it")) return true;
  } else if (pref == RendererPref::Auto && !gpu_device_present()) {
    if (software("no GPU device on this machine")) return true;
  } else {
    ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
    if (ren) {
      chosen.driver = driver_of(ren);
      const std::string gl = chosen.driver.rfind("opengl", 0) == 0 ? gl_renderer_string() : "";
      if (pref == RendererPref::Auto && is_software_gl(gl)) {
        SDL_DestroyRenderer(ren);
        ren = nullptr;
        if (software("OpenGL here is " + gl + ", a software rasteriser")) return true;
      } else {
        chosen.reason = pref == RendererPref::Accelerated ? "the settings file asks for it"
                                                          : "hardware accelerated";
        if (!gl.empty()) chosen.reason += "; OpenGL renderer " + gl;
        return true;
      }
    }
    if (software("no accelerated renderer could be made")) return true;
  }
  if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
  return false;
}

const RendererChoice& Gfx::renderer() const {
  return impl_->chosen;
}

}  // namespace ok
