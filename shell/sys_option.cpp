#include "shell/sys_option.h"

#include "platform/engine.h"
#include "state/game_state.h"
#include "state/saves.h"

namespace ok {

void SysOption::on_create() {
  entry = capture_options(gs());
  page = 1;
  grab.fill(false);
  dialog1 = dialog2 = 0;
  lang_title = tr(kOptionTexts.title);
  lang_reset = tr(kOptionTexts.reset);
  lang_keep = tr(kOptionTexts.keep_question);
  lang_ask_reset = tr(kOptionTexts.reset_question);
}

void SysOption::on_step() {
  step_menu_background();
  // An open question takes the input; nothing here reacts until it is answered.
  if (dialog1 != 0 || dialog2 != 0) return;
  name_controls();
  const Input& in = engine().input();
  const double px = in.touch_x(0), py = in.touch_y(0);
  if (in.touch_pressed(0)) press(px, py);
  drag(px);
  if (in.touch_released(0)) release(px, py);
}

void SysOption::name_controls() const {
  // Each value of a bar is a place of its own for the focus: a tap there
  // picks it. Left and Right turn the page here.
  focus_claim_sideways();
  const OptionColumns c = option_columns(gs().defw);
  for (const OptionRow& row : kOptionRows) {
    if (row.page != page) continue;
    const Box bar = option_bar(row, c);
    const int parts = row.kind == OptionKind::kTriple || row.kind == OptionKind::kSlider ? 3 : 2;
    for (int i = 0; i < parts; ++i) {
      const double w = bar.w / parts;
      focus_control(bar.cx - bar.w / 2 + w * (i + 0.5), bar.cy, w - 4, bar.h);
    }
  }
  const double w = gs().defw, h = gs().defh;
  const Box arrow = page_arrow_area(w, page == 1 ? 2 : 1);
  focus_control(arrow.cx, arrow.cy, arrow.w, arrow.h);
  if (page == 2) {
    const Box reset = reset_button(w, h);
    focus_control(reset.cx, reset.cy, reset.w, reset.h);
  }
}

void SysOption::press(double px, double py) {
  const OptionColumns c = option_columns(gs().defw);
  for (const OptionRow& row : kOptionRows) {
    if (row.page != page) continue;
    const Box bar = option_bar(row, c);
    if (row.kind == OptionKind::kCtrler) {
      // The controller acts on the press itself.
      for (int v = 0; v <= 1; ++v)
        if (ctrler_half(bar, v).contains(px, py)) set_option_value(gs(), row, v);
      continue;
    }
    if (grab_area(bar).contains(px, py)) {
      grab[static_cast<std::size_t>(row.id)] = true;
      return;
    }
  }
}

void SysOption::drag(double px) {
  const OptionRow& cam = option_row(OptionId::kCamera);
  if (!grab[static_cast<std::size_t>(cam.id)]) return;
  gs().cmspd = camera_at(option_bar(cam, option_columns(gs().defw)), px);
}

void SysOption::let_go(const OptionRow& row, double px) {
  // The camera keeps what the drag gave it, fraction and all.
  if (row.kind == OptionKind::kSlider) return;
  set_option_value(gs(), row, release_value(row, option_bar(row, option_columns(gs().defw)), px));
}

void SysOption::release(double px, double py) {
  // The release that ends a drag belongs to it, wherever it happens.
  bool ended_drag = false;
  for (const OptionRow& row : kOptionRows) {
    bool& held = grab[static_cast<std::size_t>(row.id)];
    if (!held) continue;
    held = false;
    ended_drag = true;
    let_go(row, px);
  }
  if (ended_drag) return;
  const double w = gs().defw, h = gs().defh;
  if (page == 1 && page_arrow_area(w, 2).contains(px, py)) {
    show_page(2);
  } else if (page == 2 && page_arrow_area(w, 1).contains(px, py)) {
    show_page(1);
  } else if (page == 2 && reset_button(w, h).contains(px, py)) {
    dialog2 = engine().dialogs().question(lang_ask_reset, lang_ko());
  }
}

void SysOption::show_page(int p) {
  page = p;
  grab.fill(false);
}

void SysOption::on_key_press(Key k) {
  if (dialog1 != 0 || dialog2 != 0) return;
  if (k == Key::Backspace)
    back();
  else if (k == Key::Right && page == 1)
    show_page(2);
  else if (k == Key::Left && page == 2)
    show_page(1);
}

void SysOption::back() {
  if (same_options(gs(), entry)) {
    leave();
    return;
  }
  // The question takes the touch away: a drag in progress ends here.
  grab.fill(false);
  dialog1 = engine().dialogs().question(lang_keep, lang_ko());
}

void SysOption::leave() {
  // A camera divisor with a fraction counts as its whole part; the record
  // keeps what the file holds.
  gs().cmspd = whole_down(gs().cmspd);
  engine().goto_room("rm_lobby");
}

void SysOption::on_async(const AsyncEvent& e) {
  if (e.kind != AsyncEvent::Kind::Dialog || e.handle == 0) return;
  if (e.handle == dialog1) {
    dialog1 = 0;
    if (e.status == 1) {
      gs().cmspd = whole_down(gs().cmspd);
      option_save();
      leave();
    } else {
      restore_options(gs(), entry);
    }
  } else if (e.handle == dialog2) {
    dialog2 = 0;
    if (e.status == 1) {
      restore_options(gs(), default_options());
      entry = capture_options(gs());
      option_save();
    }
  }
}

}  // namespace ok
