#include "app/script_run.h"

#include <cstdio>

#include "app/replay_check.h"
#include "app/state_dump.h"
#include "platform/engine.h"
#include "platform/gamepad.h"

namespace ok {

ScriptRun::ScriptRun(Engine& eng, Script script, files::OutputFile* rec, bool headless)
    : eng_(eng), script_(std::move(script)), rec_(rec), headless_(headless) {}

void ScriptRun::attach(long long last_frame, std::uint64_t seed, const std::string& display) {
  last_frame_ = last_frame;
  if (rec_) {
    rec_->write(recording_header(seed, display) + "\n");
    eng_.set_event_tap([this](long long frame, const InputEvent& e) {
      rec_->write(format_event(frame, e) + "\n");
    });
  }
  eng_.set_frame_feed([this](long long frame) { feed(frame); });
  eng_.set_frame_done([this](long long frame) { done(frame); });
}

void ScriptRun::feed(long long frame) {
  // Script lines are fed at the start of their frame.
  bool shoot = false;
  while (next_line_ < script_.lines.size() && script_.lines[next_line_].frame <= frame) {
    const ScriptLine& l = script_.lines[next_line_++];
    if (l.cmd == ScriptLine::Cmd::Input && is_pad_event(l.event)) {
      // Played on the virtual controller; its events come back below.
      if (!eng_.pads().drive(l.event))
        std::fprintf(stderr, "orbitkick: script line %d: no gamepad to drive\n", l.line_no);
    } else if (l.cmd == ScriptLine::Cmd::Input) {
      eng_.queue_input(l.event);
    } else {
      after_frame_.push_back(&l);
    }
    shoot |= l.cmd == ScriptLine::Cmd::Screenshot;
  }
  pad_events_.clear();
  eng_.pads().poll(pad_events_);
  for (auto& e : pad_events_) eng_.queue_input(std::move(e));
  if (headless_)
    eng_.gfx().set_rasterize(shoot);
  else
    eng_.gfx().set_keep_frames(shoot);  // read the window back only when asked
}

void ScriptRun::end_now() {
  if (rec_ && !quit_written_) {
    rec_->write(std::to_string(eng_.frame()) + " quit\n");
    quit_written_ = true;
    // Between frames (a signal) the last frame's state is what a replay must reach.
    if (!in_done_) note_check(eng_.frame());
  }
  eng_.request_quit();
}

void ScriptRun::done(long long frame) {
  in_done_ = true;
  for (const ScriptLine* l : after_frame_) {
    switch (l->cmd) {
      case ScriptLine::Cmd::Screenshot:
        if (!eng_.gfx().save_png(l->file))
          std::fprintf(stderr, "orbitkick: cannot write screenshot %s\n", l->file.c_str());
        break;
      case ScriptLine::Cmd::Dump:
        if (!write_state_dump(l->file))
          std::fprintf(stderr, "orbitkick: cannot write dump %s\n", l->file.c_str());
        break;
      case ScriptLine::Cmd::Check:
        if (!diverged_) {
          if (auto why = check_replay(script_, *l, frame, state_digest())) {
            diverged_ = true;
            std::fprintf(stderr, "orbitkick: %s\n", why->c_str());
          }
        }
        break;
      case ScriptLine::Cmd::Quit:
        end_now();
        break;
      case ScriptLine::Cmd::Input:
        break;
    }
  }
  after_frame_.clear();
  // The recording ends where the run did, so it replays on its own.
  if (last_frame_ > 0 && frame >= last_frame_ && !eng_.quit_requested()) end_now();
  // Every five seconds, and on the last frame, a recording notes a checksum
  // of the state, so a replay proves its end state too.
  if (rec_ && (frame % 300 == 0 || eng_.quit_requested())) note_check(frame);
  in_done_ = false;
}

void ScriptRun::note_check(long long frame) {
  const StateDigest d = state_digest();
  if (d.fields != fields_written_) {
    rec_->write(format_fields(d.fields) + "\n");
    fields_written_ = d.fields;
  }
  rec_->write(format_check(frame, d.checksum, d.digests) + "\n");
}

}  // namespace ok
