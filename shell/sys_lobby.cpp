#include "shell/sys_lobby.h"

#include "match/music_tracks.h"
#include "platform/engine.h"
#include "shell/lobby_hooks.h"
#include "state/game_state.h"
#include "state/saves.h"
#include "state/tutorial_steps.h"

namespace ok {

void SysLobby::on_create() {
  Engine& e = engine();
  // 1. Start from an empty texture cache.
  e.gfx().flush_texture_cache();
  // 2. Options.
  option_load();
  // 3. Lobby music, once per run: the room is kept, so it is never restarted.
  e.audio().play(kMusicTracks[kMenuTrack], 0, true);
  // 4. Profile; a new one asks for its nickname at once.
  getnick = 0;
  const std::string device_lang = e.device().language();
  const StorageLoadResult r = storage_load(device_lang);
  if (r.ask_nickname) ask_nickname(nickname_prompt(device_lang), "", is_korean(device_lang));
  // 5. The tutorial follows a first-time player from here.
  if (tutorial_running(gs().tuto) && lobby_hooks().create_tutorial) lobby_hooks().create_tutorial();
  // 6. Korean texts need the Korean font.
  if (lang_ko()) e.gfx().set_font(FontId::Korean);
  // 7. The match-in-progress flag (an unfinished match ends the win streak).
  state_load();
  // 8. The menu background starts once per run and drifts on from screen to screen.
  gs().movebck = 0;
  // 9. The review question comes after six minutes of play.
  if (gs().review_written == 0 && lobby_hooks().start_review_timer)
    lobby_hooks().start_review_timer();
  // 10. Everything else starts closed; the career starts on EASY.
  dialog1 = dailyget = dialog2 = dialog3 = download = upload = 0;
  gs().diff = 0;
  choose_texts();
  // 11. The cloud backup's buttons, over the lobby.
  if (lobby_hooks().create_cloud_buttons) lobby_hooks().create_cloud_buttons();
}

void SysLobby::choose_texts() {
  lang_space = tr(kLobbyTexts.space);
  lang_easy = tr(kMenuTexts.easy);
  lang_hard = tr(kMenuTexts.hard);
  lang_online = tr(kLobbyTexts.online);
}

void SysLobby::on_room_start() {
  // Entry steps, on every entry.
  seldiff = 0;
  gs().mode = -1;
  if (lobby_hooks().close_link) lobby_hooks().close_link();
  // A profile replaced by a cloud download may have another language.
  choose_texts();
}

void SysLobby::ask_nickname(std::string_view prompt, const std::string& default_text, bool korean) {
  getnick = engine().dialogs().text_entry(std::string(prompt), default_text, korean);
}

void SysLobby::on_step() {
  step_menu_background();
  if (getnick != 0) return;
  const Input& in = engine().input();
  const double w = gs().defw, h = gs().defh;
  for (const LobbyControlRow& row : kLobbyControls) {
    const Box b = lobby_box(row, w, h);
    if (row.id != LobbyControl::kModePanel) {
      focus_control(b.cx, b.cy, b.w, b.h);
    } else if (seldiff == 0) {
      focus_control(b.cx, b.cy, b.w, b.h, true);
    } else {  // EASY and HARD, each clear of the centre band
      focus_control(b.cx, b.cy - b.h / 4, b.w, b.h / 2 - 2, true);
      focus_control(b.cx, b.cy + b.h / 4, b.w, b.h / 2 - 2);
    }
  }
  if (!in.touch_released(0)) return;
  const double px = in.touch_x(0), py = in.touch_y(0);
  const LobbyControlRow* hit = nullptr;
  for (const LobbyControlRow& row : kLobbyControls) {
    if (lobby_box(row, w, h).contains(px, py)) {
      hit = &row;
      break;
    }
  }
  // A release anywhere off the mode panel closes the difficulty choice.
  if (!hit || hit->id != LobbyControl::kModePanel) seldiff = 0;
  if (hit) tap(*hit, px, py);
}

void SysLobby::tap(const LobbyControlRow& row, double /*px*/, double py) {
  GameState& s = gs();
  switch (row.id) {
    case LobbyControl::kModePanel: {
      if (seldiff == 0) {
        seldiff = 1;
        return;
      }
      const double mid = lobby_box(row, s.defw, s.defh).cy;
      // The 2-pixel band on the centre line keeps the difficulty as it was.
      if (fle(py, mid - 1))
        s.diff = 0;
      else if (fge(py, mid + 1))
        s.diff = 1;
      s.mode = 0;
      goto_room_if_present(row.room);
      return;
    }
    case LobbyControl::kDaily:
      if (lobby_hooks().daily_reward) lobby_hooks().daily_reward(*this);
      return;
    case LobbyControl::kOnline:
      show_message(kLobbyTexts.online_message);
      return;
    case LobbyControl::kBottom2:
    case LobbyControl::kBottom3:
      show_message(kLobbyTexts.server_message);
      return;
    case LobbyControl::kLink:
      // The link screen records how the lobby was left; without it nothing happens.
      if (engine().room_def(row.room)) {
        s.mode = 2;
        engine().goto_room(row.room);
      }
      return;
    default:
      goto_room_if_present(row.room);
      return;
  }
}

void SysLobby::on_key_press(Key k) {
  if (getnick != 0) return;
  if (k == Key::Backspace) {
    // A first Back with the choice open only closes it.
    if (seldiff == 0 && dialog1 == 0) dialog1 = ask_question(kMenuTexts.exit_question);
    seldiff = 0;
  } else if (k == Key::M) {
    goto_room_if_present("rm_option");
  }
}

void SysLobby::on_async(const AsyncEvent& e) {
  if (e.kind == AsyncEvent::Kind::Dialog && e.handle != 0 && e.handle == getnick) {
    getnick = 0;
    if (e.status == 1 && valid_nickname(e.text)) {
      gs().nick = e.text;
      storage_save();
    } else {
      // No way out without a valid nickname: ask again, keeping what was typed.
      ask_nickname(nickname_prompt(gs().language), e.status == 1 ? e.text : std::string(),
                   lang_ko());
    }
    return;
  }
  if (e.kind == AsyncEvent::Kind::Dialog && e.handle != 0 && e.handle == dialog1) {
    dialog1 = 0;
    if (e.status == 1) engine().request_quit();
    return;
  }
  if (lobby_hooks().on_async) lobby_hooks().on_async(*this, e);
}

// ---------------------------------------------------------------- drawing

void SysLobby::draw_pill(const Box& b, int money_frame, std::int64_t value, double ox, double oy) {
  Gfx& g = engine().gfx();
  draw_button_box(ox + b.cx, oy + b.cy, b.w, b.h);
  const double lx = ox + b.cx - b.w / 2, y = oy + b.cy;
  g.draw_sprite(g.sprite("spr_circle32"), 0, lx, y);
  const int money = g.sprite("spr_money");
  const SpriteInfo& mi = g.sprite_info(money);
  g.draw_sprite(money, money_frame, lx, y, 26.0 / (mi.w > 0 ? mi.w : 26),
                26.0 / (mi.h > 0 ? mi.h : 26));
  g.set_font(FontId::Def);
  g.set_color(kWhite);
  g.set_alpha(1);
  g.set_halign(HAlign::Left);
  g.set_valign(VAlign::Middle);
  g.draw_text(lx + 21, y, commadraw(static_cast<std::uint64_t>(value < 0 ? 0 : value)), 0.1875,
              0.1875);
}

void SysLobby::draw_control(const LobbyControlRow& row, double ox, double oy) {
  Gfx& g = engine().gfx();
  const Box b = lobby_box(row, gs().defw, gs().defh);
  const double cx = ox + b.cx, cy = oy + b.cy;
  switch (row.look) {
    case LobbyLook::kPlus:
      g.set_alpha(1);
      g.set_color(kRed);
      g.draw_circle(cx, cy, 11.5);
      g.set_color(kBlack);
      g.draw_circle(cx, cy, 8);
      g.set_color(kRed);
      g.set_font(FontId::Def);
      g.set_halign(HAlign::Center);
      g.set_valign(VAlign::Middle);
      g.draw_text(cx, cy, "+", 0.1875, 0.1875);
      break;
    case LobbyLook::kIcon50:
    case LobbyLook::kIcon40:
      draw_button_box(cx, cy, b.w, b.h);
      g.draw_sprite(g.sprite(row.look == LobbyLook::kIcon50 ? "spr_icon50" : "spr_icon40"),
                    row.frame, cx, cy, 1, 1, 0, row.tint, kMenuAlpha);
      break;
    case LobbyLook::kOnline: {
      draw_button_box(cx, cy, b.w, b.h);
      const double left = cx - b.w / 2;
      g.draw_sprite(g.sprite("spr_icon50"), row.frame, left + 27, cy, 1, 1, 0, row.tint,
                    kMenuAlpha);
      g.set_font(text_font());
      g.set_color(kRed);
      g.set_alpha(1);
      g.set_halign(HAlign::Center);
      g.set_valign(VAlign::Middle);
      g.draw_text((left + 52 + cx + b.w / 2) / 2, cy, lang_online, 0.25, 0.25);
      break;
    }
    case LobbyLook::kPanel: {
      draw_button_box(cx, cy, b.w, b.h);
      g.set_font(text_font());
      g.set_halign(HAlign::Center);
      g.set_valign(VAlign::Middle);
      g.set_alpha(1);
      if (seldiff == 0) {
        draw_text_red_edge(cx, cy + 1, lang_space, 0.5);
      } else {
        const double x1 = cx - b.w / 2, y1 = cy - b.h / 2, x2 = cx + b.w / 2, y2 = cy + b.h / 2;
        g.set_color(kBlack);
        g.draw_rect(x1 + 5, y1 + 5, x2 - 5, y2 - 5);
        g.set_color(kRed);
        g.draw_line(x1 + 5, cy, x2 - 5, cy, 4);
        draw_text_red_edge(cx, cy - 22 + 1, lang_easy, 0.35);
        draw_text_red_edge(cx, cy + 26 + 1, lang_hard, 0.35);
      }
      break;
    }
  }
  g.set_color(kWhite);
  g.set_alpha(1);
}

void SysLobby::on_draw() {
  const MenuOrigin o = menu_origin();
  draw_menu_background();
  draw_pill(kMeteorPill, 0, gs().money, o.x, o.y);
  draw_pill(kSmoneyPill, 1, gs().smoney, o.x, o.y);
  for (const LobbyControlRow& row : kLobbyControls) draw_control(row, o.x, o.y);
  // Later drawing finds the font of the profile language.
  engine().gfx().set_font(text_font());
}

}  // namespace ok
