#include "app/script_run.h"

#include <algorithm>
#include <cstdio>

#include "app/kept_matches.h"
#include "app/replay_check.h"
#include "app/state_dump.h"
#include "platform/engine.h"
#include "platform/gamepad.h"
#include "platform/http.h"

namespace ok {

ScriptRun::ScriptRun(Engine& eng, Script script, files::OutputFile* rec, bool headless)
    : eng_(eng), script_(std::move(script)), rec_(rec), headless_(headless) {}

void ScriptRun::attach(long long last_frame, std::uint64_t seed, const std::string& display,
                       const RecordedStart& start) {
  last_frame_ = last_frame;
  if (recording()) {
    const std::string header = recording_header(seed, display);
    if (rec_) rec_->write(header + "\n" + format_start(start));
    if (keeper_) keeper_->header(header);
    eng_.set_event_tap(
        [this](long long frame, const InputEvent& e) { emit(format_event(frame, e)); });
    eng_.set_reply_tap(
        [this](long long frame, const HttpReply& r) { emit(format_http(frame, r)); });
    eng_.set_outside_tap(
        [this](long long frame, const AsyncEvent& e) { emit(format_outside(frame, e)); });
    eng_.device().set_date_tap([this](double date) {
      if (date_written_ && *date_written_ == date) return;
      emit(format_date(eng_.frame(), date));
      date_written_ = date;
    });
  }
  // A recording that knows what the outside world said replays it instead
  // of asking again: no server is needed, and replies land where they did.
  const bool replay_outside =
      script_.version >= 2 ||
      std::any_of(script_.lines.begin(), script_.lines.end(),
                  [](const ScriptLine& l) { return l.cmd == ScriptLine::Cmd::Http; });
  if (replay_outside) {
    eng_.http().set_replaying(true);
    eng_.set_replaying_outside(true);
    // The date the recorded run read first, until the recording says otherwise.
    for (const ScriptLine& l : script_.lines)
      if (l.cmd == ScriptLine::Cmd::Date) {
        eng_.device().set_fixed_date(l.date);
        break;
      }
  }
  eng_.set_frame_feed([this](long long frame) { feed(frame); });
  eng_.set_frame_done([this](long long frame) { done(frame); });
  feed_lines(0);  // what came before the first frame
}

void ScriptRun::feed(long long frame) {
  const bool shoot = feed_lines(frame);
  if (!own_drawing_) return;
  if (headless_)
    eng_.gfx().set_rasterize(shoot);
  else
    eng_.gfx().set_keep_frames(shoot);  // read the window back only when asked
}

bool ScriptRun::feed_lines(long long frame) {
  // Script lines are fed at the start of their frame.
  bool shoot = false;
  while (next_line_ < script_.lines.size() && script_.lines[next_line_].frame <= frame) {
    const ScriptLine& l = script_.lines[next_line_++];
    switch (l.cmd) {
      case ScriptLine::Cmd::Input:
        if (!is_pad_event(l.event)) {
          eng_.queue_input(l.event);
        } else if (!eng_.pads().drive(l.event)) {
          // Played on the virtual controller; its events come back below.
          std::fprintf(stderr, "orbitkick: script line %d: no gamepad to drive\n", l.line_no);
        }
        break;
      case ScriptLine::Cmd::Http:
        eng_.http().replay(l.reply);
        break;
      case ScriptLine::Cmd::Date:
        eng_.device().set_fixed_date(l.date);
        break;
      case ScriptLine::Cmd::Event:
        eng_.replay_outside(l.outside);
        break;
      default:
        after_frame_.push_back(&l);
        shoot |= l.cmd == ScriptLine::Cmd::Screenshot;
        break;
    }
  }
  pad_events_.clear();
  eng_.pads().poll(pad_events_);
  for (auto& e : pad_events_) eng_.queue_input(std::move(e));
  return shoot;
}

void ScriptRun::end_now() {
  if (recording() && !quit_written_) {
    emit(std::to_string(eng_.frame()) + " quit");
    quit_written_ = true;
    // Between frames (a signal) the last frame's state is what a replay must reach.
    if (!in_done_) {
      note_check(eng_.frame());
      if (keeper_) keeper_->finish(eng_.frame());
    }
  }
  eng_.request_quit();
}

void ScriptRun::done(long long frame) {
  in_done_ = true;
  if (after_frame_hook_) after_frame_hook_();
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
      default:
        break;
    }
  }
  after_frame_.clear();
  // The recording ends where the run did, so it replays on its own.
  if (last_frame_ > 0 && frame >= last_frame_ && !eng_.quit_requested()) end_now();
  // Every five seconds, and on the last frame, a recording notes a checksum
  // of the state, so a replay proves its end state too.
  if (recording() && (frame % 300 == 0 || eng_.quit_requested())) note_check(frame);
  if (keeper_) {
    if (eng_.quit_requested())
      keeper_->finish(frame);
    else
      keeper_->frame_done(frame, eng_.room() == "rm_ingame");
  }
  in_done_ = false;
}

void ScriptRun::note_check(long long frame) {
  const StateDigest d = state_digest();
  if (d.fields != fields_written_) {
    emit(format_fields(d.fields));
    fields_written_ = d.fields;
  }
  emit(format_check(frame, d.checksum, d.digests));
}

void ScriptRun::emit(const std::string& line) {
  if (rec_) rec_->write(line + "\n");
  if (keeper_) keeper_->line(line);
}

}  // namespace ok
