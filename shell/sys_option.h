// The options screen `rm_option`: two pages of switches and sliders for the
// eleven options. Changes are live in the record at once and written to
// "option.dat" only when the player keeps them on leaving or confirms a reset.
#pragma once

#include <array>
#include <string>

#include "platform/object.h"
#include "shell/option_layout.h"
#include "shell/option_table.h"

namespace ok {

class SysOption : public Object {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_key_press(Key k) override;
  void on_async(const AsyncEvent& e) override;
  std::string_view name() const override { return "sys_option"; }

  /// The options as they were when the screen opened (or after a reset).
  OptionSet entry{};
  /// 1 or 2.
  int page = 1;
  /// Per row: held by the first touch since its press.
  std::array<bool, kOptionCount> grab{};
  /// Handles of the keep question and the reset question; 0 is none.
  int dialog1 = 0;
  int dialog2 = 0;

  std::string lang_title, lang_reset, lang_keep, lang_ask_reset;

  /// The back key: leaves at once when nothing changed, else asks to keep.
  void back();

 private:
  void name_controls() const;
  void press(double px, double py);
  void release(double px, double py);
  void drag(double px);
  void let_go(const OptionRow& row, double px);
  void show_page(int p);
  void leave();
  void draw_row(const OptionRow& row, double ox, double oy);
  void draw_ctrler(const OptionRow& row, const Box& b, double ox, double oy);
  void draw_bar(const OptionRow& row, const Box& b, double ox, double oy);
  void draw_captions(const OptionRow& row, const Box& b, double ox, double oy);
  void draw_header(double ox, double oy);
};

/// The option screen's texts (the rows' own are in the option table).
struct OptionTexts {
  Text title{"OPTION", "옵션"};
  Text reset{"RESET", "초기화"};
  Text keep_question{"Are you sure that you want to keep this settings?",
                     "정말로 이 설정을 유지하시겠습니까?"};
  Text reset_question{"Are you sure you want to reset the option?",
                      "정말로 옵션을 초기화하시겠습니까?"};
};
inline constexpr OptionTexts kOptionTexts{};

}  // namespace ok
