// The inventory `rm_inven`: every planet kind as a cell of a 5 x 3 grid with
// the owned, equipped and selected marks, a details panel for the selected
// planet, EQUIP, the way to training, and the offer of the market for a
// planet not owned. The back key returns by `mode`.
#pragma once

#include <string_view>

#include "economy/economy_frame.h"
#include "platform/object.h"
#include "rules/catalogue.h"
#include "ui/menu_kit.h"

namespace ok {

/// Grid shape: cells per page, per row and rows per page.
inline constexpr int kInvCols = 5;
inline constexpr int kInvRows = 3;
/// Planets per page of the index arithmetic (a page shows 15 cells).
inline constexpr int kInvPerPage = 20;

/// The inventory's texts.
struct InventoryTexts {
  Text title{"INVENTORY", "인벤토리"};
  Text details{"DETAILS", "자세한 정보"};
  Text equip{"EQUIP", "장착"};
  Text weight{"Weight", "무    게"};
  /// "{0}" is the page shown, "{1}" the number of pages.
  Text page{"Page {0} of {1}", "{1}의 {0}쪽"};
  Text already_equipped{"It has already been equipped.", "이미 장착하고 있습니다."};
  Text not_owned{"You don't own. Would you like to go buying?",
                 "가지고 있지 않습니다. 행성 시장에 구입하러 가시겠습니까?"};
};
inline constexpr InventoryTexts kInventoryTexts{};

/// The page that holds planet `kind`.
int inventory_page_of(int kind);
/// Number of pages for `n` planet kinds: one more than the planets fill.
int inventory_pages(int n);
/// The planet index of cell (r, c) on `page`.
int inventory_cell_index(int page, int r, int c);

class SysInven : public Object {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_key_press(Key k) override;
  void on_async(const AsyncEvent& e) override;
  std::string_view name() const override { return "sys_inven"; }

  int plnnum = kPlanetKinds;
  int page = 1;
  int mxpage = 2;
  /// Handle of the pending ownership question, 0 for none.
  int dialog = 0;
  /// Catalogue values of the planet being drawn.
  PlanetRecord rec;

  // Layout boxes (layout coordinates, see EconomyFrame; W is the frame's w).
  static Box cell_box(int r, int c);
  static Box prev_box();
  static Box next_box();
  /// Centre x of the details panel.
  static double panel_x(const EconomyFrame& f);
  static Box panel_box(const EconomyFrame& f);
  static Box equip_box(const EconomyFrame& f);
  static Box training_box(const EconomyFrame& f);

 private:
  int equipped_page() const;
  void equip();
  void training();
  void ask_market();
  void leave();
  void draw_cells(const EconomyFrame& f);
  void draw_details(const EconomyFrame& f);
  void draw_stat_rows(const EconomyFrame& f, bool owned);
};

}  // namespace ok
