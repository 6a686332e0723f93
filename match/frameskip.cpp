#include "match/frameskip.h"

#include "match/match_texts.h"
#include "platform/engine.h"
#include "platform/reals.h"
#include "state/game_state.h"
#include "state/saves.h"
#include "ui/menu_kit.h"

namespace ok {

SysFrameskip* frameskip() {
  return Engine::exists() ? engine().first<SysFrameskip>() : nullptr;
}

void SysFrameskip::on_create() {
  Engine& e = engine();
  e.set_draw_enabled(false);
  ndelta = 0;
  prvtim = nextim = e.device().ms();
  drawin = dee = 1;
}

void SysFrameskip::restart_schedule() {
  prvtim = nextim = engine().device().ms();
}

void SysFrameskip::on_begin_step() {
  Engine& e = engine();
  if (prvtim <= nextim) {
    drawin = 1;
    if (e.fps() != defrsp) e.set_fps(defrsp);
  } else if (prvtim - nextim > kTimeoutMs) {
    time_out();
  } else {
    drawin = 0;
    if (e.fps() != fastfps) e.set_fps(fastfps);
  }
  // 16, 17, 17, ... ms: 50 ms every three frames.
  ndelta += delta;
  if (fge(ndelta, 1)) {
    nextim += defdel + 1;
    ndelta -= 1;
  } else {
    nextim += defdel;
  }
  // A headless clock keeps to the same schedule, so a run that nobody
  // disturbs never falls behind it.
  e.set_frame_deadline(nextim);
  dee = drawin;
}

void SysFrameskip::time_out() {
  // The room change comes at the end of this frame; one message is enough.
  if (timed_out_) return;
  timed_out_ = true;
  show_message(kMatchTexts.timeout);
  leave_match_save();
  engine().goto_room("rm_lobby");
}

void SysFrameskip::on_end_step() {
  engine().set_draw_enabled(dee == 1);
}

void SysFrameskip::on_draw_end() {
  prvtim = engine().device().ms();
}

void SysFrameskip::on_destroy() {
  Engine& e = engine();
  e.set_fps(defrsp);
  dee = 1;
  e.set_draw_enabled(true);
}

}  // namespace ok
