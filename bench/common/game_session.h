// A headless game for benchmarks, set up exactly as `orbitkick --headless`
// sets itself up (every room, the AI, controls, display and services wired),
// in a scratch save folder, plus a player who keeps steering and shooting.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/session.h"
#include "app/startup.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "state/game_state.h"

namespace ok::bench {

inline double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

class GameSession {
 public:
  /// Starts the game as `--headless --seed SEED --set tuto=13 --room ROOM` does.
  explicit GameSession(const std::string& room = "rm_ingame", std::uint64_t seed = 3) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char tmpl[] = "/tmp/ok_bench_XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no scratch folder");
    dir_ = tmpl;
    std::string err;
    if (!files::init_save_dir(dir_ / "save", &err)) throw std::runtime_error(err);
    StartOptions& so = start_options();
    so = StartOptions{};
    so.seed = seed;
    so.room = room;
    so.sets = {{"tuto", "13"}, {"nick", "BENCH"}};
    eng_ = std::make_unique<Engine>();
    eng_->device().display_w = so.display_w;
    eng_->device().display_h = so.display_h;
    GfxConfig gc;
    gc.headless = true;
    gc.asset_dir = OK_ASSET_DIR;
    if (!init_session(*eng_, gc, &err)) throw std::runtime_error(err);
    eng_->start("rm_init");
  }
  ~GameSession() {
    eng_.reset();
    std::filesystem::remove_all(dir_);
  }

  Engine& engine() { return *eng_; }

  /// One frame, with the player's keys for it: the planet turns through the
  /// four directions and the shot is charged and let go now and then.
  void frame() {
    const long long n = eng_->frame();
    if (n % 40 == 0) {
      key(turn_[(n / 40) % 4], false);
      key(turn_[(n / 40 + 1) % 4], true);
    }
    if (n % 150 == 0) key(Key::F, true);
    if (n % 150 == 45) key(Key::F, false);
    eng_->run_frame();
  }

  /// Runs frames until the room is `room` (at most `limit` frames).
  bool run_until_room(const std::string& room, long long limit) {
    for (long long i = 0; i < limit; ++i) {
      if (eng_->room() == room) return true;
      frame();
    }
    return eng_->room() == room;
  }

 private:
  void key(Key k, bool down) {
    InputEvent e;
    e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.key = k;
    eng_->queue_input(e);
  }

  static constexpr Key turn_[4] = {Key::D, Key::S, Key::A, Key::W};
  std::filesystem::path dir_;
  std::unique_ptr<Engine> eng_;
};

}  // namespace ok::bench
