// Drawing of the inventory: page arrows, the grid, the details panel and the
// top line.
#include <algorithm>
#include <array>
#include <string>

#include "economy/economy_draw.h"
#include "economy/economy_planet.h"
#include "economy/inventory.h"
#include "platform/engine.h"

namespace ok {
namespace {

/// The cell's inner square: the frame less 5 pixels on each side.
constexpr double kCellInner = 65;
// Opacity of the red veil over the selected cell; the planet still shows through it.
constexpr double kVeilSelected = 0.38;
constexpr double kCellFace = 48;  // a quarter of the 192 face
constexpr double kCellDeco = 96;  // a quarter of the 384 ring or corona
constexpr double kCellDisc = 30;  // spr_ellipse at 30/101
// The track is 10 narrower than its box, so a full bar stops 5 short of either side, the same
// margin draw_stat_rows leaves above and below.
constexpr double kBarW = 120, kBarH = 23, kBarInner = 110;
constexpr double kPanelText = 0.14;

// Indexed by the same k as base_stats and stat_level, so the order here has to match theirs.
constexpr std::array<std::string_view, kStats> kShortLabels{"InsRP", "MaxRP", "GP", "FP", "SP"};

/// Row k (0..5) of the details panel.
double row_y(int k) {
  // Row 0 sits at 125 and row 5, the weight, at 125 + 165 = 290, which leaves the tagline at 330
  // clear.
  return 125 + 33.0 * k;
}

// Fills the 65-wide square centred on (cx, cy), given in layout units that f converts. The
// graphics state is shared, so alpha and colour are put back; otherwise the next draw would
// inherit the tint.
void veil(const EconomyFrame& f, double cx, double cy, Rgb c, double a) {
  Gfx& g = engine().gfx();
  const double h = kCellInner / 2;
  g.set_color(c);
  g.set_alpha(a);
  g.draw_rect(f.x(cx - h), f.y(cy - h), f.x(cx + h), f.y(cy + h));
  g.set_alpha(1);
  g.set_color(kWhite);
}

}  // namespace

void SysInven::on_draw() {
  Gfx& g = engine().gfx();
  const EconomyFrame f = EconomyFrame::current();
  draw_menu_background();

  // 1. Page arrows, grey where they cannot turn further.
  const int mv = g.sprite("spr_move");
  const Box l = prev_box(), r = next_box();
  g.draw_sprite(mv, 1, f.x(l.cx), f.y(l.cy), f.len(1), f.len(1), 0, page <= 1 ? kGrey : kWhite,
                kMenuAlpha);
  // The negative horizontal scale mirrors the frame used for the left arrow, so one picture serves
  // both directions.
  g.draw_sprite(mv, 1, f.x(r.cx), f.y(r.cy), -f.len(1), f.len(1), 0,
                page >= mxpage ? kGrey : kWhite, kMenuAlpha);

  // 2. The grid.
  draw_cells(f);

  // 3. Details panel and page label.
  const Box p = panel_box(f);
  draw_frame_box(f, p);
  g.set_font(text_font());
  g.set_color(kWhite);
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Middle);
  const std::string label =
      fill(tr(kInventoryTexts.page), {std::to_string(page), std::to_string(mxpage)});
  g.draw_text(f.x(261), f.y(70), label, f.text(0.1875), f.text(0.1875));

  // 4. The selected planet.
  if (gs().selinv != -1) draw_details(f);

  // 5. Balances and title.
  draw_economy_header(f, tr(kInventoryTexts.title));
}

// Layers each cell from back to front: frame, planet, equipped mark, lock, selection. It reuses
// rec for every planet it draws, so afterwards rec holds the last one on the page, not the
// selected one.
void SysInven::draw_cells(const EconomyFrame& f) {
  Gfx& g = engine().gfx();
  const GameState& s = gs();
  const int icons = g.sprite("spr_icon50");
  const int lock = g.sprite("spr_lock");
  const double lock_scale = f.len(0.375);
  for (int r = 0; r < kInvRows; ++r)
    for (int c = 0; c < kInvCols; ++c) {
      const Box b = cell_box(r, c);
      draw_frame_box(f, b);
      const int i = inventory_cell_index(page, r, c);
      // Cells past the last planet keep their empty frame. The test comes before ptf and s.inv[i],
      // so neither sees an index of plnnum or more.
      if (i >= plnnum) continue;
      ptf(i, rec);
      // The ring and the corona stay inside the cell's inner square: their
      // planet shrinks with them so the ring still meets the globe.
      PlanetArt art{kCellDisc, kCellFace, kCellDeco};
      if (i == kSaturn || i == kSun) {
        // 65 / 96 is about 0.677, which takes the ring from 96 to 65, the face from 48 to 32.5 and
        // the disc from 30 to about 20.3.
        const double k = std::min(1.0, kCellInner / kCellDeco);
        art = {kCellDisc * k, kCellFace * k, kCellDeco * k};
      }
      draw_planet_art(f, i, b.cx, b.cy, art, rec.titlecol);
      // A quarter of the cell up and left puts the mark halfway between the centre and the corner.
      if (i == s.meplanet)
        g.draw_sprite(icons, 0, f.x(b.cx - b.w / 4), f.y(b.cy - b.h / 4), f.len(0.75), f.len(0.75),
                      0, kRed, 1);
      if (s.inv[i] != 1) {
        // The veil goes down before the lock, or it would darken the lock too.
        veil(f, b.cx, b.cy, kBlack, kMenuAlpha);
        g.draw_sprite(lock, 0, f.x(b.cx), f.y(b.cy), lock_scale, lock_scale, 0, kGrey, 1);
      }
      // Drawn last so that the selection also tints a locked cell.
      if (i == s.selinv) veil(f, b.cx, b.cy, kRed, kVeilSelected);
    }
}

void SysInven::draw_details(const EconomyFrame& f) {
  Gfx& g = engine().gfx();
  const GameState& s = gs();
  const int sel = s.selinv;
  // Reloads rec, which draw_cells has overwritten and draw_stat_rows reads next. If the lookup
  // fails, the panel stays an empty frame.
  if (!ptf(sel, rec)) return;
  const bool owned = s.inv[sel] == 1;
  const double px = panel_x(f);

  // Header and name.
  g.set_font(text_font());
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Middle);
  draw_text_red_edge(f.x(px), f.y(64), tr(kInventoryTexts.details), f.text(0.1875));
  g.set_color(kWhite);
  draw_text_fit(f.x(px), f.y(92), "<" + rec.title + ">", f.text(0.1875), f.len(230));

  draw_stat_rows(f, owned);

  // Tagline.
  const std::string tagline = owned ? "\" " + pdm(sel) + " \"" : "\" ? \"";
  g.set_font(font_for(tagline));
  g.set_color(kWhite);
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Middle);
  draw_text_fit(f.x(px), f.y(330), tagline, f.text(kPanelText), f.len(230));

  // EQUIP and training, red for an owned planet.
  const Box eq = equip_box(f), tb = training_box(f);
  draw_frame_box(f, eq);
  g.set_font(text_font());
  g.set_color(owned ? kRed : kGrey);
  g.draw_text(f.x(eq.cx), f.y(eq.cy), tr(kInventoryTexts.equip), f.text(0.25), f.text(0.25));
  draw_frame_box(f, tb);
  g.draw_sprite(g.sprite("spr_icon50"), 2, f.x(tb.cx), f.y(tb.cy), f.len(1), f.len(1), 0,
                owned ? kRed : kGrey, 1);
  g.set_color(kWhite);
}

// Relies on draw_details having loaded the selected planet into rec.
void SysInven::draw_stat_rows(const EconomyFrame& f, bool owned) {
  Gfx& g = engine().gfx();
  const int sel = gs().selinv;
  const double bx = panel_x(f) + 10;
  const std::array<double, kStats> base = base_stats(rec);
  // The extra pass at k == kStats is the weight row: it has a box and a label but no bar, and must
  // not index kShortLabels or base.
  for (int k = 0; k <= kStats; ++k) {
    const double y = row_y(k);
    draw_frame_box(f, {bx, y, kBarW, kBarH});
    const double left = bx - kBarInner / 2;
    g.set_font(text_font());
    g.set_valign(VAlign::Middle);
    g.set_color(kWhite);
    g.set_halign(HAlign::Right);
    const std::string_view label = k < kStats ? kShortLabels[k] : tr(kInventoryTexts.weight);
    g.draw_text(f.x(bx - kBarW / 2 - 4), f.y(y), label, f.text(kPanelText), f.text(kPanelText));
    if (k == kStats) {
      // An unowned planet hides the number but not the unit: a weight of 999 gives "?Zg", 1000
      // gives "?Yg".
      std::string w = owned ? wc(rec.weight) : (rec.weight < 1000 ? "?Zg" : "?Yg");
      g.set_halign(HAlign::Center);
      draw_text_fit(f.x(bx), f.y(y), "[" + w + "]", f.text(kPanelText), f.len(kBarInner));
      continue;
    }
    std::string value = "   ?";
    if (owned) {
      const int lv = stat_level(gs(), sel, k);
      const StatBarLengths bar = stat_bar(base[k], kStatPerLevel * lv, kBarInner);
      // The bar is 23 - 10 = 13 high; in row 0 it runs from 118.5 to 131.5.
      const double top = y - kBarH / 2 + 5, bottom = y + kBarH / 2 - 5;
      // Both bars start at the same left edge and white is drawn second, so yellow shows only
      // where it reaches further than white.
      if (bar.yellow > 0) {
        g.set_color(kStatYellow);
        g.draw_rect(f.x(left), f.y(top), f.x(left + bar.yellow), f.y(bottom));
      }
      if (bar.white > 0) {
        g.set_color(kWhite);
        g.draw_rect(f.x(left), f.y(top), f.x(left + bar.white), f.y(bottom));
      }
      value = two_decimals(trained_value(base[k], lv));
    }
    g.set_color(kWhite);
    g.set_halign(HAlign::Left);
    g.draw_text(f.x(bx + kBarW / 2 + 4), f.y(y), value, f.text(kPanelText), f.text(kPanelText));
  }
}

}  // namespace ok
