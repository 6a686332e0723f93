/*
 * Keeps a stack of open dialogs, feeds input to the newest and turns each one that closes into an
 * event for the game to collect. Dialogs enter through open_dialog(), which gives out the handle,
 * and leave through close(), which queues an answer with status 1 for confirmed or 0 for declined;
 * take_answers() then empties that queue. handle_input() and draw() both get their rectangles from
 * layout_for(), so what is touched matches what is seen. draw() also relies on the keyboard and
 * highlight state that handle_input() last stored.
 */
#include "platform/dialogs.h"

#include <algorithm>

#include "platform/focus_ring.h"
#include "platform/gfx.h"
#include "platform/nav.h"
#include "platform/osk.h"
#include "platform/text.h"

namespace ok {
namespace {

struct Rect {
  double x1, y1, x2, y2;
  // Points on the edges count as inside.
  bool contains(double x, double y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// Where one dialog's parts lie on the screen. `field` stays all zero unless the dialog is a text
// entry.
struct Layout {
  Rect box;
  std::vector<Rect> buttons;  // index 0 is OK / Yes, index 1 No / Cancel
  Rect field{0, 0, 0, 0};
};

// Counted in bytes, not characters: a Hangul syllable takes three of them in UTF-8.
constexpr std::size_t kMaxEntryBytes = 64;
constexpr Rgb kOskPanel{16, 20, 34}, kOskBorder{120, 170, 255};

// With the on-screen keyboard the text entry moves up, clear of its keys.
Layout layout_for(const Dialog& d, int w, int h, bool osk = false) {
  Layout l;
  // On an 800 x 450 screen a text entry's box is 520 x 230, from (140, 110) to (660, 340). Its
  // buttons then span y 282 to 322 and its field y 218 to 258.
  double bw = std::min(520.0, w - 40.0), bh = d.kind == Dialog::Kind::TextEntry ? 230.0 : 200.0;
  // The box then starts at y 6, so this cap leaves at least 6 units between its lower edge and
  // osk_top(h).
  if (osk) bh = std::min(bh, osk_top(h) - 12);
  bh = std::min(bh, h - 20.0);
  double cx = w / 2.0, cy = osk ? 6 + bh / 2 : h / 2.0;
  l.box = {cx - bw / 2, cy - bh / 2, cx + bw / 2, cy + bh / 2};
  double by = l.box.y2 - 38;
  if (d.kind == Dialog::Kind::Message) {
    l.buttons.push_back({cx - 70, by - 20, cx + 70, by + 20});
  } else {
    l.buttons.push_back({cx - 160, by - 20, cx - 20, by + 20});
    l.buttons.push_back({cx + 20, by - 20, cx + 160, by + 20});
  }
  if (d.kind == Dialog::Kind::TextEntry) l.field = {l.box.x1 + 30, by - 84, l.box.x2 - 30, by - 44};
  return l;
}

// The highlight's places on a text entry's keyboard: the keys, then OK and Cancel.
std::vector<NavRect> osk_places(const std::vector<OskKey>& keys, const Layout& l) {
  // The order is relied on elsewhere: with 30 keys, place 30 is button 0 and place 31 is button 1.
  // osk_input() and draw() both work out the buttons' places from the number of keys.
  std::vector<NavRect> out;
  for (const OskKey& k : keys) out.push_back(k.r);
  for (const Rect& b : l.buttons)
    out.push_back({(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, b.x2 - b.x1, b.y2 - b.y1});
  return out;
}

/// The dialogs' buttons: OK; Yes and No; OK and Cancel.
struct DialogTexts {
  Text ok{"OK", "확인"};
  Text yes{"Yes", "예"};
  Text no{"No", "아니오"};
  Text cancel{"Cancel", "취소"};
};
constexpr DialogTexts kDialogTexts{};

// Button 0 confirms, button 1 declines.
const Text& button_label(Dialog::Kind kind, std::size_t b) {
  if (kind == Dialog::Kind::Question) return b == 0 ? kDialogTexts.yes : kDialogTexts.no;
  return b == 0 ? kDialogTexts.ok : kDialogTexts.cancel;
}

// Removes the last character, not just the last byte. For "é" (C3 A9) it drops A9, a continuation
// byte, goes on to drop the lead byte C3, and stops there. An empty string is left alone.
void pop_utf8(std::string& s) {
  while (!s.empty()) {
    unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;  // stop after removing a lead byte
  }
}

// Breaks `text` into lines ("#") that fit `width` at `scale`, at spaces where
// it can and inside a word only when the word alone is too wide.
std::string wrap_text(Gfx& g, const std::string& text, double width, double scale) {
  std::string out, line;
  auto flush = [&] {
    if (!out.empty()) out += '#';
    out += line;
    line.clear();
  };
  std::size_t start = 0;
  // `<=` lets an empty text, or the empty piece after a final '#', pass through once as a
  // paragraph of its own.
  while (start <= text.size()) {
    std::size_t end = text.find('#', start);
    std::string para =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::size_t i = 0;
    while (i < para.size()) {
      std::size_t sp = para.find(' ', i);
      std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
      i = sp == std::string::npos ? para.size() : sp + 1;
      std::string candidate = line.empty() ? word : line + " " + word;
      // An empty line takes its word without measuring it; otherwise a word that is too wide would
      // first flush a blank line.
      if (line.empty() || g.text_width(candidate, scale) <= width) {
        line = candidate;
      } else {
        flush();
        line = word;
      }
    }
    // Runs for an empty paragraph too, so the blank line in "a##b" is kept.
    flush();
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace

int Dialogs::open_dialog(Dialog d) {
  d.handle = next_handle_++;
  // Must come before the move below, which takes the text out of `d`.
  if (d.kind != Dialog::Kind::TextEntry) shown_.push_back(d.text);
  open_.push_back(std::move(d));
  // A touch that began on the dialog underneath must not press a button of this one, and the
  // highlight starts again at the first place.
  pressed_button_ = -1;
  osk_focus_ = button_focus_ = 0;
  return open_.back().handle;
}

// Prompts of text entries do not count, just as open_dialog() leaves them out of shown_.
bool Dialogs::showing(std::string_view text) const {
  return std::any_of(open_.begin(), open_.end(), [&](const Dialog& d) {
    return d.kind != Dialog::Kind::TextEntry && d.text == text;
  });
}

int Dialogs::message(const std::string& text, bool korean) {
  return open_dialog({Dialog::Kind::Message, 0, text, "", korean});
}

int Dialogs::question(const std::string& text, bool korean) {
  return open_dialog({Dialog::Kind::Question, 0, text, "", korean});
}

int Dialogs::text_entry(const std::string& prompt, const std::string& default_text, bool korean) {
  return open_dialog({Dialog::Kind::TextEntry, 0, prompt, default_text, korean});
}

// Handle and kind must both match, so withdraw_question() cannot close a message. False means no
// such dialog is open, for instance because the player has already answered it.
bool Dialogs::close_open(int handle, Dialog::Kind kind, int status) {
  for (std::size_t i = 0; i < open_.size(); ++i) {
    if (open_[i].handle == handle && open_[i].kind == kind) {
      close(i, status, {});
      return true;
    }
  }
  return false;
}

bool Dialogs::close_message(int handle) {
  return close_open(handle, Dialog::Kind::Message, 1);
}

bool Dialogs::withdraw_question(int handle) {
  // Queues status 0, the same answer as the player choosing No.
  return close_open(handle, Dialog::Kind::Question, 0);
}

// `i` must index an open dialog. `text` is taken by value because callers pass the dialog's own
// entry, which the erase below destroys. References into open_ must not be used after this call,
// so handle_input() returns as soon as it has closed something.
void Dialogs::close(std::size_t i, int status, std::string text) {
  AsyncEvent e;
  e.kind = AsyncEvent::Kind::Dialog;
  e.handle = open_[i].handle;
  e.status = status;
  e.text = std::move(text);
  e.what = open_[i].kind == Dialog::Kind::Message    ? "message"
           : open_[i].kind == Dialog::Kind::Question ? "question"
                                                     : "text";
  answers_.push_back(std::move(e));
  open_.erase(open_.begin() + static_cast<long>(i));
  // The index belonged to the closed dialog's buttons; the one now on top may have fewer.
  pressed_button_ = -1;
}

// Searches from the oldest dialog, so with several questions open the first one asked is answered,
// whereas handle_input() serves the newest. The three methods below search the same way.
bool Dialogs::answer_question(bool yes) {
  for (std::size_t i = 0; i < open_.size(); ++i)
    if (open_[i].kind == Dialog::Kind::Question) {
      close(i, yes ? 1 : 0, "");
      return true;
    }
  return false;
}

// The given text is the answer; whatever was typed into the entry so far is dropped.
bool Dialogs::answer_text(const std::string& text) {
  for (std::size_t i = 0; i < open_.size(); ++i)
    if (open_[i].kind == Dialog::Kind::TextEntry) {
      close(i, 1, text);
      return true;
    }
  return false;
}

bool Dialogs::cancel_text() {
  for (std::size_t i = 0; i < open_.size(); ++i)
    if (open_[i].kind == Dialog::Kind::TextEntry) {
      close(i, 0, "");
      return true;
    }
  return false;
}

bool Dialogs::dismiss_message() {
  for (std::size_t i = 0; i < open_.size(); ++i)
    if (open_[i].kind == Dialog::Kind::Message) {
      close(i, 1, "");
      return true;
    }
  return false;
}

// Handles one frame of the on-screen keyboard for the top dialog `d`. It may close that dialog,
// after which `d` is no longer valid.
void Dialogs::osk_input(const Input& in, Dialog& d, int w, int h) {
  const std::vector<OskKey> keys = osk_keys(w, h);
  const Layout l = layout_for(d, w, h, true);
  const std::vector<NavRect> places = osk_places(keys, l);
  const int n = static_cast<int>(places.size());
  // The keys are laid out afresh for each call, so the old focus may be past the end. The two
  // buttons keep n at 2 or more, which keeps the range valid.
  osk_focus_ = std::clamp(osk_focus_, 0, n - 1);
  osk_focus_ = nav_step(places, osk_focus_, in.nav_pressed());
  int press = in.key_pressed(Key::PadA) ? osk_focus_ : -1;
  // Touch reaches only the keys here and acts on release; OK and Cancel are left to the touch code
  // in handle_input(). A touched key replaces a pad press of the same frame.
  if (in.touch_released(0))
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
      const NavRect& r = keys[static_cast<std::size_t>(i)].r;
      if (std::abs(in.touch_x(0) - r.cx) <= r.w / 2 && std::abs(in.touch_y(0) - r.cy) <= r.h / 2)
        press = i;
    }
  // B deletes here, unlike in the other dialogs where it declines; the pad cancels by pressing the
  // Cancel place.
  if (in.key_pressed(Key::PadB)) pop_utf8(d.entry);
  const std::size_t top = open_.size() - 1;
  if (in.key_pressed(Key::PadStart) || press == static_cast<int>(keys.size())) {
    close(top, 1, d.entry);
    return;
  }
  if (press == static_cast<int>(keys.size()) + 1) {
    close(top, 0, "");
    return;
  }
  if (press < 0) return;
  const OskKey& k = keys[static_cast<std::size_t>(press)];
  // A key that is neither Shift nor Delete adds its own label in the current case. The Korean flag
  // is passed as false here, whatever language the dialog is drawn in.
  if (k.kind == OskKey::Kind::Shift)
    osk_lower_ = !osk_lower_;
  else if (k.kind == OskKey::Kind::Delete)
    pop_utf8(d.entry);
  else if (d.entry.size() < kMaxEntryBytes)
    d.entry += std::string(osk_label(k, osk_lower_, false));
}

void Dialogs::handle_input(const Input& in, int w, int h) {
  if (open_.empty()) return;
  std::size_t top = open_.size() - 1;
  Dialog& d = open_[top];
  osk_visible_ = d.kind == Dialog::Kind::TextEntry && in.pads() > 0;
  nav_shown_ = in.navigating();
  if (osk_visible_) {
    // osk_input() returns nothing, so a shorter stack is the sign that it closed the dialog and
    // that `d` is gone.
    const std::size_t before = open_.size();
    osk_input(in, d, w, h);
    if (open_.size() != before) return;
  } else if (d.kind != Dialog::Kind::TextEntry) {
    // A gamepad moves between the buttons and presses one with A; B says no.
    const int nb = d.kind == Dialog::Kind::Message ? 1 : 2;
    const NavDir nav = in.nav_pressed();
    if (nav == NavDir::Left) button_focus_ = 0;
    if (nav == NavDir::Right) button_focus_ = nb - 1;
    // close() leaves the focus as it was, so a 1 from a closed question may meet a message with a
    // single button; this brings it back to 0.
    button_focus_ = std::clamp(button_focus_, 0, nb - 1);
    if (in.key_pressed(Key::PadA)) {
      close(top, button_focus_ == 0 ? 1 : 0, "");
      return;
    }
    if (in.key_pressed(Key::PadB)) {
      // A message has nothing to decline, so B gives the same status 1 as OK.
      close(top, d.kind == Dialog::Kind::Message ? 1 : 0, "");
      return;
    }
  }
  if (d.kind == Dialog::Kind::TextEntry) {
    // Control characters are dropped. The cast matters where char is signed: bytes of multi-byte
    // UTF-8 characters would be negative and fail the test.
    for (char c : in.typed())
      if (static_cast<unsigned char>(c) >= 0x20 && d.entry.size() < kMaxEntryBytes) d.entry += c;
    if (in.key_pressed(Key::Backspace)) pop_utf8(d.entry);
  }
  // Comes after the typed characters, so those arriving in the same frame are part of the answer.
  // Enter confirms a question even while the highlight is on No.
  if (in.key_pressed(Key::Enter)) {
    close(top, 1, d.kind == Dialog::Kind::TextEntry ? d.entry : "");
    return;
  }
  if (in.key_pressed(Key::Escape)) {
    close(top, d.kind == Dialog::Kind::Message ? 1 : 0, "");
    return;
  }
  Layout l = layout_for(d, w, h, osk_visible_);
  // A button acts when a touch both starts and ends on it.
  if (in.touch_pressed(0)) {
    // A press that misses the buttons forgets any earlier one.
    pressed_button_ = -1;
    for (std::size_t b = 0; b < l.buttons.size(); ++b)
      if (l.buttons[b].contains(in.touch_x(0), in.touch_y(0)))
        pressed_button_ = static_cast<int>(b);
  }
  if (in.touch_released(0) && pressed_button_ >= 0) {
    int b = pressed_button_;
    pressed_button_ = -1;
    // The index is in range because opening or closing a dialog resets pressed_button_, so it was
    // set on this same dialog.
    if (l.buttons[b].contains(in.touch_x(0), in.touch_y(0))) {
      int status = b == 0 ? 1 : 0;
      close(top, status, d.kind == Dialog::Kind::TextEntry && status ? d.entry : "");
    }
  }
}

void Dialogs::draw(Gfx& g, int w, int h, long long frame) const {
  if (open_.empty()) return;
  // Colour, opacity and font are put back at the end. Alignment is not saved but ends as left and
  // top, so a caller using another must set it again.
  Rgb col = g.color();
  double al = g.alpha();
  FontId font = g.font();
  g.set_color(kBlack);
  g.set_alpha(0.5);
  g.draw_rect(0, 0, w, h);
  for (std::size_t di = 0; di < open_.size(); ++di) {
    const Dialog& d = open_[di];
    const bool top = di + 1 == open_.size();
    // Only the top dialog makes room for the keyboard; text entries below it keep their centred
    // layout.
    const bool osk = top && osk_visible_ && d.kind == Dialog::Kind::TextEntry;
    Layout l = layout_for(d, w, h, osk);
    g.set_font(d.korean ? FontId::Korean : FontId::Def);
    // Opaque: a screen's titles showing through the box read as part of the question.
    g.set_alpha(1);
    g.set_color(Rgb{24, 28, 44});
    g.draw_roundrect(l.box.x1, l.box.y1, l.box.x2, l.box.y2);
    g.set_color(Rgb{120, 170, 255});
    g.set_alpha(1);
    g.draw_roundrect(l.box.x1, l.box.y1, l.box.x2, l.box.y2, true);
    g.set_color(kWhite);
    g.set_halign(HAlign::Center);
    g.set_valign(VAlign::Middle);
    // The text wraps inside the box, shrinking until it fits its band.
    const double band_top = l.box.y1 + 12;
    // The buttons' upper edge is 58 above the box's lower edge (38 + 20), so 66 leaves a gap of 8,
    // the same as above the field.
    const double band_bottom = d.kind == Dialog::Kind::TextEntry ? l.field.y1 - 8 : l.box.y2 - 66;
    const double band_w = (l.box.x2 - l.box.x1) - 40;
    double scale = 0.45;
    std::string text = wrap_text(g, d.text, band_w, scale);
    // Each smaller scale fits more words on a line, so the text is wrapped again before it is
    // measured. The limit near 0.2 ends the loop for text that never fits.
    while (scale > 0.2 && g.text_height(text, scale) > band_bottom - band_top) {
      scale -= 0.05;
      text = wrap_text(g, d.text, band_w, scale);
    }
    g.draw_text((l.box.x1 + l.box.x2) / 2, (band_top + band_bottom) / 2, text, scale, scale);
    if (d.kind == Dialog::Kind::TextEntry) {
      g.set_color(Rgb{10, 12, 20});
      g.draw_rect(l.field.x1, l.field.y1, l.field.x2, l.field.y2);
      g.set_color(Rgb{120, 170, 255});
      g.draw_rect(l.field.x1, l.field.y1, l.field.x2, l.field.y2, true);
      g.set_color(kWhite);
      g.set_halign(HAlign::Left);
      g.draw_text(l.field.x1 + 10, (l.field.y1 + l.field.y2) / 2, d.entry + "_", 0.5, 0.5);
      g.set_halign(HAlign::Center);
    }
    for (std::size_t b = 0; b < l.buttons.size(); ++b) {
      const Rect& r = l.buttons[b];
      g.set_color(b == 0 ? Rgb{60, 110, 220} : Rgb{70, 74, 90});
      g.draw_roundrect(r.x1, r.y1, r.x2, r.y2);
      g.set_color(kWhite);
      const std::string_view label = button_label(d.kind, b).in(d.korean);
      g.draw_text((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2, label, 0.45, 0.45);
      // With the keyboard up, the focus counts keys first and then buttons, as osk_places() lists
      // them.
      const int place = osk ? static_cast<int>(osk_keys(w, h).size() + b) : static_cast<int>(b);
      const bool lit = osk ? osk_focus_ == place
                           : top && d.kind != Dialog::Kind::TextEntry &&
                                 button_focus_ == static_cast<int>(b) && nav_shown_;
      if (lit)
        draw_focus_ring(g, {(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2, r.x2 - r.x1, r.y2 - r.y1}, 3,
                        frame);
    }
    if (osk) draw_osk(g, w, h, d.korean, frame);
  }
  g.set_halign(HAlign::Left);
  g.set_valign(VAlign::Top);
  g.set_font(font);
  g.set_color(col);
  g.set_alpha(al);
}

void Dialogs::draw_osk(Gfx& g, int w, int h, bool korean, long long frame) const {
  const std::vector<OskKey> keys = osk_keys(w, h);
  // The bounds below start from keys[0], so there must be at least one key.
  if (keys.empty()) return;
  // An opaque panel under the whole grid, so nothing of the screen below
  // reads through the keys or the gaps between them.
  double x1 = keys[0].r.cx, y1 = keys[0].r.cy, x2 = x1, y2 = y1;
  for (const OskKey& k : keys) {
    x1 = std::min(x1, k.r.cx - k.r.w / 2);
    y1 = std::min(y1, k.r.cy - k.r.h / 2);
    x2 = std::max(x2, k.r.cx + k.r.w / 2);
    y2 = std::max(y2, k.r.cy + k.r.h / 2);
  }
  constexpr double kPad = 6;
  g.set_alpha(1);
  g.set_color(kOskPanel);
  g.draw_roundrect(x1 - kPad, y1 - kPad, x2 + kPad, y2 + kPad);
  g.set_color(kOskBorder);
  g.draw_roundrect(x1 - kPad, y1 - kPad, x2 + kPad, y2 + kPad, true);
  // Stays -1 while the focus is on OK or Cancel, whose ring draw() has already drawn.
  int lit = -1;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const NavRect& r = keys[i].r;
    const double kx1 = r.cx - r.w / 2, ky1 = r.cy - r.h / 2;
    const double kx2 = r.cx + r.w / 2, ky2 = r.cy + r.h / 2;
    g.set_color(keys[i].kind == OskKey::Kind::Char ? Rgb{36, 42, 64} : Rgb{56, 62, 84});
    g.draw_roundrect(kx1, ky1, kx2, ky2);
    g.set_color(kOskBorder);
    g.draw_roundrect(kx1, ky1, kx2, ky2, true);
    if (osk_focus_ == static_cast<int>(i)) lit = static_cast<int>(i);
    g.set_color(kWhite);
    // Character keys keep the default font even in a Korean dialog; only the other keys switch.
    g.set_font(korean && keys[i].kind != OskKey::Kind::Char ? FontId::Korean : FontId::Def);
    g.draw_text(r.cx, r.cy, osk_label(keys[i], osk_lower_, korean), 0.32, 0.32);
  }
  // Last, so no key drawn after it covers its glow.
  if (lit >= 0) draw_focus_ring(g, keys[static_cast<std::size_t>(lit)].r, 0.5, frame);
}

// Hands over the answers in the order the dialogs closed and leaves the queue empty, so each is
// delivered once.
std::vector<AsyncEvent> Dialogs::take_answers() {
  std::vector<AsyncEvent> out;
  out.swap(answers_);
  return out;
}

}  // namespace ok
