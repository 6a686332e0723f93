#include "shell/sys_credit.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/settings.h"

namespace ok {
namespace {

/// Room kept free at each side of the credits text.
constexpr double kCreditMargin = 12;

}  // namespace

// Main block: three lines, then six breaks that leave room for the small block.
const char* const kCreditMain =
    "Main Concept, Programming & Graphics - The Orbitkick Team"
    "##"
    "Illustration & Music - Orbitkick Art & Sound Generator"
    "######";
// Small block: seven breaks put it under the main block's lines.
const char* const kCreditSmall =
    "#######"
    "Handball artwork designed by the Orbitkick Team for Orbitkick#"
    "Handball field artwork designed by the Orbitkick Team for Orbitkick#"
    "#"
    "© 2017 The Orbitkick Team. All rights reserved.";

Box SysCredit::social_box() {
  const double w = gs().defw, h = gs().defh;
  return {w - 97, h - 32, 210, 70};
}

void SysCredit::on_create() {
  lang_title = tr(kCreditTexts.title);
  lang_version = tr(kCreditTexts.version);
  lang_social = tr(kCreditTexts.social);
}

void SysCredit::on_step() {
  step_menu_background();
  if (tapped(social_box())) engine().device().open_url(settings().social_url);
}

void SysCredit::on_key_press(Key k) {
  if (k == Key::Backspace) engine().goto_room("rm_lobby");
}

void SysCredit::on_draw() {
  Gfx& g = engine().gfx();
  const MenuOrigin o = menu_origin();
  const double w = gs().defw, h = gs().defh;
  draw_menu_background();
  g.set_alpha(1);
  g.set_color(kWhite);
  g.draw_sprite(g.sprite("spr_facebook"), 0, o.x + w - 32, o.y + h - 32);
  g.set_font(text_font());
  g.set_halign(HAlign::Right);
  g.set_valign(VAlign::Middle);
  g.draw_text(o.x + w - 67, o.y + h - 32, lang_social, 0.1875, 0.1875);
  // The credited names are the same in both languages.
  g.set_font(FontId::Def);
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Middle);
  // Both blocks shrink by the same factor on narrow screens, so their lines
  // keep falling into place around the common centre.
  const double widest =
      std::max(g.text_width(kCreditMain, 0.25), g.text_width(kCreditSmall, 0.1875));
  const double fit = widest > 0 ? std::min(1.0, (w - 2 * kCreditMargin) / widest) : 1.0;
  draw_text_red_edge(o.x + w / 2, o.y + h / 2, kCreditMain, 0.25 * fit);
  draw_text_red_edge(o.x + w / 2, o.y + h / 2, kCreditSmall, 0.1875 * fit);
  g.set_font(text_font());
  g.set_color(kWhite);
  g.set_halign(HAlign::Left);
  g.set_valign(VAlign::Bottom);
  g.draw_text(o.x + 6, o.y + h - 6, lang_version + " " + kCreditVersion, 0.125, 0.125);
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Top);
  g.draw_text(o.x + w / 2, o.y + 10, lang_title, 0.25, 0.25);
  g.set_font(text_font());
}

}  // namespace ok
