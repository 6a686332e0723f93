#include "economy/inventory.h"

#include <algorithm>
#include <string>

#include "platform/engine.h"
#include "state/saves.h"

namespace ok {

int inventory_page_of(int kind) {
  return 1 + std::max(0, kind) / kInvPerPage;
}

int inventory_pages(int n) {
  return (std::max(1, n) - 1) / kInvPerPage + 2;
}

int inventory_cell_index(int page, int r, int c) {
  return kInvPerPage * (page - 1) + kInvCols * r + c;
}

Box SysInven::cell_box(int r, int c) {
  return {73.5 + 93.75 * c, 157.5 + 112.5 * r, 75, 75};
}
Box SysInven::prev_box() {
  return {61, 70, 50, 50};
}
Box SysInven::next_box() {
  return {461, 70, 50, 50};
}
double SysInven::panel_x(const EconomyFrame& f) {
  return (493 + f.w) / 2;
}
Box SysInven::panel_box(const EconomyFrame& f) {
  return {panel_x(f), 232.5, 248, 375};
}
Box SysInven::equip_box(const EconomyFrame& f) {
  return {panel_x(f) - 29, 385, 150, 50};
}
Box SysInven::training_box(const EconomyFrame& f) {
  return {panel_x(f) + 79, 385, 50, 50};
}

int SysInven::equipped_page() const {
  return inventory_page_of(std::clamp(gs().meplanet, 0, plnnum - 1));
}

void SysInven::on_create() {
  engine().gfx().flush_texture_cache();
  plnnum = kPlanetKinds;
  mxpage = inventory_pages(plnnum);
  gs().selinv = -1;
  page = equipped_page();
  dialog = 0;
}

void SysInven::ask_market() {
  dialog = ask_question(kInventoryTexts.not_owned);
}

void SysInven::equip() {
  GameState& s = gs();
  if (s.selinv == s.meplanet) {
    show_message(kInventoryTexts.already_equipped);
  } else if (s.inv[s.selinv] == 1) {
    s.meplanet = s.selinv;
    storage_save();
  } else {
    ask_market();
  }
}

void SysInven::training() {
  if (gs().inv[gs().selinv] == 1)
    goto_room_if_present("rm_upg");
  else
    ask_market();
}

void SysInven::on_step() {
  step_menu_background();
  GameState& s = gs();
  const EconomyFrame f = EconomyFrame::current();
  // A tap on any cell selects its planet; a cell without one clears the selection.
  for (int r = 0; r < kInvRows; ++r)
    for (int c = 0; c < kInvCols; ++c)
      if (f.tapped(cell_box(r, c))) {
        const int i = inventory_cell_index(page, r, c);
        s.selinv = i < plnnum ? i : -1;
      }
  if (s.selinv < -1 || s.selinv >= plnnum) s.selinv = -1;
  if (s.selinv != -1) {
    if (f.tapped(equip_box(f)))
      equip();
    else if (f.tapped(training_box(f)))
      training();
  }
  if (f.tapped(prev_box())) page = std::max(1, page - 1);
  if (f.tapped(next_box())) page = std::min(mxpage, page + 1);
}

void SysInven::leave() {
  std::string_view to = "rm_lobby";
  if (gs().mode == 0) to = "rm_planet";
  if (gs().mode == 2) to = "rm_bt_set";
  // A destination this build lacks sends the player to the lobby instead of
  // leaving them on a screen the back key cannot leave.
  if (!goto_room_if_present(to)) goto_room_if_present("rm_lobby");
}

void SysInven::on_key_press(Key k) {
  if (k != Key::Backspace) return;
  GameState& s = gs();
  // Three stages on one press: leave from the equipped page with nothing
  // selected, else come back to that page, and always drop the selection.
  if (page == equipped_page() && s.selinv == -1) leave();
  if (s.selinv == -1) page = equipped_page();
  s.selinv = -1;
}

void SysInven::on_async(const AsyncEvent& e) {
  if (e.kind != AsyncEvent::Kind::Dialog || dialog == 0 || e.handle != dialog) return;
  dialog = 0;
  if (e.status != 1) return;
  gs().selinv = -1;
  page = equipped_page();
  goto_room_if_present("rm_market");
}

}  // namespace ok
