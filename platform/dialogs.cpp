#include "platform/dialogs.h"

#include <algorithm>

#include "platform/gfx.h"

namespace ok {
namespace {

struct Rect {
  double x1, y1, x2, y2;
  bool contains(double x, double y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

struct Layout {
  Rect box;
  std::vector<Rect> buttons;  // index 0 is OK / Yes, index 1 No / Cancel
  Rect field{0, 0, 0, 0};
};

constexpr std::size_t kMaxEntryBytes = 64;

Layout layout_for(const Dialog& d, int w, int h) {
  Layout l;
  double bw = std::min(520.0, w - 40.0), bh = d.kind == Dialog::Kind::TextEntry ? 230.0 : 200.0;
  bh = std::min(bh, h - 20.0);
  double cx = w / 2.0, cy = h / 2.0;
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
      if (line.empty() || g.text_width(candidate, scale) <= width) {
        line = candidate;
      } else {
        flush();
        line = word;
      }
    }
    flush();
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace

int Dialogs::open_dialog(Dialog d) {
  d.handle = next_handle_++;
  if (d.kind != Dialog::Kind::TextEntry) shown_.push_back(d.text);
  open_.push_back(std::move(d));
  pressed_button_ = -1;
  return open_.back().handle;
}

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
  pressed_button_ = -1;
}

bool Dialogs::answer_question(bool yes) {
  for (std::size_t i = 0; i < open_.size(); ++i)
    if (open_[i].kind == Dialog::Kind::Question) {
      close(i, yes ? 1 : 0, "");
      return true;
    }
  return false;
}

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

void Dialogs::handle_input(const Input& in, int w, int h) {
  if (open_.empty()) return;
  std::size_t top = open_.size() - 1;
  Dialog& d = open_[top];
  if (d.kind == Dialog::Kind::TextEntry) {
    for (char c : in.typed())
      if (static_cast<unsigned char>(c) >= 0x20 && d.entry.size() < kMaxEntryBytes) d.entry += c;
    if (in.key_pressed(Key::Backspace)) pop_utf8(d.entry);
  }
  if (in.key_pressed(Key::Enter)) {
    close(top, 1, d.kind == Dialog::Kind::TextEntry ? d.entry : "");
    return;
  }
  if (in.key_pressed(Key::Escape)) {
    close(top, d.kind == Dialog::Kind::Message ? 1 : 0, "");
    return;
  }
  Layout l = layout_for(d, w, h);
  // A button acts when a touch both starts and ends on it.
  if (in.touch_pressed(0)) {
    pressed_button_ = -1;
    for (std::size_t b = 0; b < l.buttons.size(); ++b)
      if (l.buttons[b].contains(in.touch_x(0), in.touch_y(0)))
        pressed_button_ = static_cast<int>(b);
  }
  if (in.touch_released(0) && pressed_button_ >= 0) {
    int b = pressed_button_;
    pressed_button_ = -1;
    if (l.buttons[b].contains(in.touch_x(0), in.touch_y(0))) {
      int status = b == 0 ? 1 : 0;
      close(top, status, d.kind == Dialog::Kind::TextEntry && status ? d.entry : "");
    }
  }
}

void Dialogs::draw(Gfx& g, int w, int h) const {
  if (open_.empty()) return;
  Rgb col = g.color();
  double al = g.alpha();
  FontId font = g.font();
  g.set_color(kBlack);
  g.set_alpha(0.5);
  g.draw_rect(0, 0, w, h);
  for (const Dialog& d : open_) {
    Layout l = layout_for(d, w, h);
    g.set_font(d.korean ? FontId::Korean : FontId::Def);
    g.set_alpha(0.95);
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
    const double band_bottom = d.kind == Dialog::Kind::TextEntry ? l.field.y1 - 8 : l.box.y2 - 66;
    const double band_w = (l.box.x2 - l.box.x1) - 40;
    double scale = 0.45;
    std::string text = wrap_text(g, d.text, band_w, scale);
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
    static const char* kEn[2][2] = {{"OK", ""}, {"Yes", "No"}};
    static const char* kKo[2][2] = {{"확인", ""}, {"예", "아니오"}};
    for (std::size_t b = 0; b < l.buttons.size(); ++b) {
      const Rect& r = l.buttons[b];
      g.set_color(b == 0 ? Rgb{60, 110, 220} : Rgb{70, 74, 90});
      g.draw_roundrect(r.x1, r.y1, r.x2, r.y2);
      g.set_color(kWhite);
      int row = d.kind == Dialog::Kind::Message ? 0 : 1;
      std::string label =
          d.kind == Dialog::Kind::TextEntry
              ? (b == 0 ? (d.korean ? "확인" : "OK") : (d.korean ? "취소" : "Cancel"))
              : (d.korean ? kKo[row][b] : kEn[row][b]);
      g.draw_text((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2, label, 0.45, 0.45);
    }
  }
  g.set_halign(HAlign::Left);
  g.set_valign(VAlign::Top);
  g.set_font(font);
  g.set_color(col);
  g.set_alpha(al);
}

std::vector<AsyncEvent> Dialogs::take_answers() {
  std::vector<AsyncEvent> out;
  out.swap(answers_);
  return out;
}

}  // namespace ok
