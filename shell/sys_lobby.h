// The lobby `rm_lobby`: the hub every screen returns to. Created on the first
// entry of a run (loading options, profile and match flag) and kept; every
// entry closes the difficulty choice. Owns the nickname and exit questions.
#pragma once

#include <string>

#include "platform/object.h"
#include "ui/lobby_layout.h"
#include "ui/lobby_view.h"

namespace ok {

class SysLobby : public LobbyView {
 public:
  void on_create() override;
  void on_room_start() override;
  void on_step() override;
  void on_draw() override;
  void on_key_press(Key k) override;
  void on_async(const AsyncEvent& e) override;
  std::string_view name() const override { return "sys_lobby"; }
  bool asking_nickname() const override { return getnick != 0; }
  bool choosing_difficulty() const override { return seldiff == 1; }

  /// 1 while the difficulty choice of the mode panel is open.
  int seldiff = 0;
  /// Handles of the open questions and pending requests; 0 is none.
  int getnick = 0;
  int dialog1 = 0;
  int dailyget = 0;
  int dialog2 = 0, dialog3 = 0, download = 0, upload = 0;

  /// The mode panel's texts in the profile language.
  std::string lang_space, lang_easy, lang_hard, lang_online;

  /// Opens the nickname question with the given prompt and default text.
  void ask_nickname(std::string_view prompt, const std::string& default_text, bool korean);

 private:
  void choose_texts();
  void tap(const LobbyControlRow& row, double px, double py);
  void draw_control(const LobbyControlRow& row, double ox, double oy);
  void draw_pill(const Box& b, int money_frame, std::int64_t value, double ox, double oy);
};

/// The lobby's texts.
struct LobbyTexts {
  Text space{"THE SPACE", "우주 세계"};
  Text online{"ONLINE", "온라인"};
  Text online_message{"Work in progress. (Maybe come in January!)",
                      "준비중입니다. (1월 안에 돌아올게요!)"};
  Text server_message{"Work in progress. (An affiliated server will come.)",
                      "준비중입니다. (자서버가 구현될 예정입니다.)"};
};
inline constexpr LobbyTexts kLobbyTexts{};

}  // namespace ok
