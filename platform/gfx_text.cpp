// Text in the game's three fonts: lines split at "#", alignment, scale and
// rotation, measured with SDL_ttf and drawn from a small cache of rendered
// lines (rendered white, tinted when drawn).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/detail/gfx_impl.h"
#include "platform/gfx.h"

#ifndef OK_FONT_DIR
#define OK_FONT_DIR "/usr/share/fonts/truetype"
#endif

namespace ok {

using detail::alpha8;

namespace {

constexpr const char* kFontNames[3] = {"fnt_def", "fnt_korean", "fnt_score"};

int fidx(FontId id) {
  return static_cast<int>(id);
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t hash = text.find('#', start);
    if (hash == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, hash - start));
    start = hash + 1;
  }
}

std::filesystem::path default_font(FontId id) {
  const std::filesystem::path dir = OK_FONT_DIR;
  switch (id) {
    case FontId::Korean: {
      auto bold = dir / "nanum" / "NanumGothicBold.ttf";
      return std::filesystem::exists(bold) ? bold : dir / "nanum" / "NanumGothic.ttf";
    }
    case FontId::Score:
      return dir / "dejavu" / "DejaVuSansMono-Bold.ttf";
    case FontId::Def:
    default:
      return dir / "dejavu" / "DejaVuSans-Bold.ttf";
  }
}

}  // namespace

// ---------------------------------------------------------------- fonts

void Gfx::Impl::read_fonts() {
  if (fonts_read) return;
  fonts_read = true;
  const auto ini = detail::read_ini_file(cfg.asset_dir / "fonts.ini");
  for (int i = 0; i < 3; ++i) {
    font_files[i] = default_font(static_cast<FontId>(i));
    const auto sec = ini.find(kFontNames[i]);
    if (sec == ini.end()) continue;
    font_sizes[i] = std::clamp(detail::ini_int(sec->second, "size", font_sizes[i]), 4, 400);
    if (auto f = sec->second.find("file"); f != sec->second.end() && !f->second.empty()) {
      std::filesystem::path p = f->second;
      if (p.is_relative()) {
        // Relative to the asset folder first, then to the system font folder.
        const auto in_assets = cfg.asset_dir / p;
        p = std::filesystem::exists(in_assets) ? in_assets : std::filesystem::path(OK_FONT_DIR) / p;
      }
      font_files[i] = p;
    }
  }
}

detail::GfxFont* Gfx::Impl::font_for(FontId id) {
  const int i = fidx(id);
  if (i < 0 || i > 2) return nullptr;
  auto& f = fonts[i];
  if (!f.tried) {
    f.tried = true;
    read_fonts();
    f.file = font_files[i];
    if (ttf) f.font = TTF_OpenFont(f.file.c_str(), font_sizes[i]);
    if (!f.font) {
      report(kFontNames[i]);
      // Fall back to the default font rather than drawing nothing.
      f.file = font_files[0];
      if (ttf && id != FontId::Def) f.font = TTF_OpenFont(f.file.c_str(), font_sizes[i]);
    }
    f.skip = f.font ? TTF_FontLineSkip(f.font) : font_sizes[i] * 7 / 6;
  }
  return &f;
}

void Gfx::Impl::close_fonts() {
  drop_text_cache();
  for (auto& f : fonts) {
    if (f.font) TTF_CloseFont(f.font);
    if (f.sized) TTF_CloseFont(f.sized);
    f = {};
  }
}

void Gfx::Impl::drop_text_cache() {
  for (auto& [key, t] : text_cache)
    if (t.tex) destroy_texture(t.tex);
  text_cache.clear();
  text_lru.clear();
}

namespace {

// Sizes are set in points at 18 dots per inch: a quarter pixel each.
constexpr unsigned kQuarterDpi = 18;
// Glyphs are made up to 512 pixels high; larger text is scaled up from them.
constexpr long kMaxQuarterPx = 2048;

}  // namespace

const detail::TextTex* Gfx::Impl::text_texture(FontId id, const std::string& line, int quarter_px) {
  std::string key;
  key.reserve(line.size() + 8);
  key.push_back(static_cast<char>('0' + fidx(id)));
  key += std::to_string(quarter_px);
  key.push_back('\x01');
  key += line;
  if (auto it = text_cache.find(key); it != text_cache.end()) {
    text_lru.splice(text_lru.begin(), text_lru, it->second.lru);
    return &it->second;
  }
  detail::GfxFont* f = font_for(id);
  if (!f || !f->font || !ren) return nullptr;
  TTF_Font* face = f->font;
  if (quarter_px > 0) {
    if (!f->sized) {
      f->sized = TTF_OpenFontDPI(f->file.c_str(), quarter_px, kQuarterDpi, kQuarterDpi);
      // Light hinting keeps the glyphs' shapes (Hangul strokes are close
      // together) while lining them up on the pixel rows.
      if (f->sized) TTF_SetFontHinting(f->sized, TTF_HINTING_LIGHT);
    } else if (f->sized_q != quarter_px) {
      TTF_SetFontSizeDPI(f->sized, quarter_px, kQuarterDpi, kQuarterDpi);
    }
    if (f->sized) {
      f->sized_q = quarter_px;
      face = f->sized;
    }
  }
  SDL_Surface* s = TTF_RenderUTF8_Blended(face, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(ren, s);
  const int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  if (!tex) return nullptr;
  int base_w = w, base_h = h;
  if (face != f->font) {
    base_h = TTF_FontHeight(f->font);
    if (TTF_SizeUTF8(f->font, line.c_str(), &base_w, nullptr) != 0) base_w = w;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // What is left of the scale (a fraction of a pixel, or a text squeezed to
  // fit) is filtered.
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  while (text_cache.size() >= kTextCacheCap && !text_lru.empty()) {
    auto old = text_cache.find(text_lru.back());
    if (old != text_cache.end()) {
      destroy_texture(old->second.tex);
      text_cache.erase(old);
    }
    text_lru.pop_back();
  }
  text_lru.push_front(key);
  detail::TextTex t{tex, w, h, base_w, base_h, text_lru.begin()};
  return &text_cache.emplace(std::move(key), t).first->second;
}

// ---------------------------------------------------------------- public

void Gfx::set_font(FontId f) {
  impl_->font = f;
}
FontId Gfx::font() const {
  return impl_->font;
}
void Gfx::set_halign(HAlign h) {
  impl_->halign = h;
}
void Gfx::set_valign(VAlign v) {
  impl_->valign = v;
}

double Gfx::text_width(std::string_view text, double scale) {
  auto& I = *impl_;
  detail::GfxFont* f = I.font_for(I.font);
  double widest = 0;
  for (auto line : split_lines(text)) {
    if (line.empty()) continue;
    int w = 0;
    const std::string s(line);
    if (f && f->font && TTF_SizeUTF8(f->font, s.c_str(), &w, nullptr) == 0)
      widest = std::max(widest, double(w));
    else  // no font: a rough width keeps layouts sane
      widest = std::max(widest, 0.6 * I.font_sizes[fidx(I.font)] * double(s.size()));
  }
  return widest * scale;
}

double Gfx::text_height(std::string_view text, double scale) {
  auto& I = *impl_;
  detail::GfxFont* f = I.font_for(I.font);
  const double skip = f ? f->skip : 0;
  return double(split_lines(text).size()) * skip * scale;
}

void Gfx::draw_text(double x, double y, std::string_view text, double xscale, double yscale,
                    double angle_deg) {
  auto& I = *impl_;
  const auto& t = I.xf;
  const double px = t.x(x), py = t.y(y);
  const double sx = xscale * t.sx, sy = yscale * t.sy;
  if (I.recording) {
    DrawRecord r = I.rec(DrawRecord::Kind::Text);
    r.name = std::string(text);
    r.x = px, r.y = py;
    r.xscale = sx, r.yscale = sy, r.angle = angle_deg;
    // Blank lines place the others but cover nothing.
    const auto lines = split_lines(text);
    std::size_t first = lines.size(), last = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (!lines[i].empty()) first = std::min(first, i), last = i;
    const double bw = text_width(text, 1) * std::fabs(sx);
    const double total = text_height(text, 1) * std::fabs(sy);
    const double line_h = lines.empty() ? 0 : total / double(lines.size());
    r.bx1 = I.halign == HAlign::Left ? px : I.halign == HAlign::Center ? px - bw / 2 : px - bw;
    const double top = I.valign == VAlign::Top      ? py
                       : I.valign == VAlign::Middle ? py - total / 2
                                                    : py - total;
    r.bx2 = r.bx1 + bw;
    r.by1 = first < lines.size() ? top + line_h * double(first) : top;
    r.by2 = first < lines.size() ? top + line_h * double(last + 1) : top;
    I.record(std::move(r));
  }
  if (!I.raster || !I.ren || alpha8(I.alpha) == 0 || sx == 0 || sy == 0 || text.empty()) return;
  detail::GfxFont* f = I.font_for(I.font);
  if (!f || !f->font) return;
  const auto lines = split_lines(text);
  const double skip = f->skip;
  const double total = skip * double(lines.size());
  double top = 0;
  if (I.valign == VAlign::Middle) top = -total / 2;
  if (I.valign == VAlign::Bottom) top = -total;
  const double ang = std::fmod(angle_deg, 360.0);
  const double aw = std::fabs(sx), ah = std::fabs(sy);
  int flip = SDL_FLIP_NONE;
  if (sx < 0) flip |= SDL_FLIP_HORIZONTAL;
  if (sy < 0) flip |= SDL_FLIP_VERTICAL;
  // Output pixels per unit of the pass: the window's (or the headless
  // output's) scale, or a supersampled layer's.
  float osx = 1, osy = 1;
  SDL_RenderGetScale(I.ren, &osx, &osy);
  // Glyphs are made at the height a line lands on the output, to a quarter
  // pixel, so small text stays crisp on a large window.
  const double base = I.font_sizes[fidx(I.font)];
  const double out_px = base * ah * osy;
  int quarter = static_cast<int>(std::clamp(std::lround(out_px * 4), 4L, kMaxQuarterPx));
  if (quarter == std::lround(base * 4)) quarter = 0;
  const double made_px = quarter > 0 ? quarter / 4.0 : base;
  const double fit_y = out_px / made_px, fit_x = fit_y * (aw * osx) / (ah * osy);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const detail::TextTex* tt = I.text_texture(I.font, std::string(lines[i]), quarter);
    if (!tt) continue;
    double left = 0;
    if (I.halign == HAlign::Center) left = -tt->base_w / 2.0;
    if (I.halign == HAlign::Right) left = -tt->base_w;
    // Line box relative to the anchor, in base-size font pixels; a negative
    // scale mirrors it about the anchor.
    double lx = left, ly = top + skip * double(i);
    if (sx < 0) lx = -(lx + tt->base_w);
    if (sy < 0) ly = -(ly + tt->base_h);
    // The box on the output; the glyphs made for it sit at its aligned side.
    const double bx = (px + lx * aw) * osx, by = (py + ly * ah) * osy;
    const double bw = tt->base_w * aw * osx, bh = tt->base_h * ah * osy;
    const int dw = static_cast<int>(std::lround(tt->w * fit_x));
    const int dh = static_cast<int>(std::lround(tt->h * fit_y));
    if (dw <= 0 || dh <= 0) continue;
    const bool from_right = (I.halign == HAlign::Right) != (sx < 0);
    double ox = bx;
    if (I.halign == HAlign::Center)
      ox = bx + (bw - dw) / 2;
    else if (from_right)
      ox = bx + bw - dw;
    const double oy = sy < 0 ? by + bh - dh : by;
    // Whole output pixels, so glyphs made at their size are copied 1:1; the
    // quarter keeps the renderer's rounding down on the same pixel.
    const double x0 = std::round(ox), y0 = std::round(oy);
    const SDL_FRect dst{float((x0 + 0.25) / osx), float((y0 + 0.25) / osy),
                        float((dw + 0.25) / osx), float((dh + 0.25) / osy)};
    SDL_SetTextureColorMod(tt->tex, I.col.r, I.col.g, I.col.b);
    SDL_SetTextureAlphaMod(tt->tex, alpha8(I.alpha));
    if (ang == 0 && flip == SDL_FLIP_NONE) {
      I.render_copy(tt->tex, nullptr, dst);
    } else {
      const SDL_FPoint centre{float(px - dst.x), float(py - dst.y)};
      I.render_copy_ex(tt->tex, nullptr, dst, -ang, centre, static_cast<SDL_RendererFlip>(flip));
    }
  }
}

}  // namespace ok
