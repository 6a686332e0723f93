// A headless engine for tests: offscreen drawing (rasterising only when a
// test asks), a virtual clock, a seeded random stream and a temporary save
// directory.
#pragma once

#include <functional>
#include <string>

#include "platform/engine.h"
#include "support/temp_dir.h"

namespace ok::test {

class HeadlessEngine {
 public:
  explicit HeadlessEngine(int w = 800, int h = 450, unsigned long long seed = 1);
  Engine& engine() { return engine_; }
  const std::filesystem::path& save_dir() const { return dir_.path(); }
  /// Runs n whole frames.
  void run(int n);
  /// Runs frames until `done` says true or `limit` frames have run; returns the frames run.
  int run_until(const std::function<bool()>& done, int limit);
  /// Queues events for the next frame.
  void key_down(Key k);
  void key_up(Key k);
  void touch_down(int f, double x, double y);
  void touch_move(int f, double x, double y);
  void touch_up(int f, double x, double y);
  /// A frame drawn for real (for pixel checks).
  void run_drawn();

 private:
  TempDir dir_;
  Engine engine_;
};

/// Adds a room made by `create` to the engine.
inline void add_room(Engine& e, const std::string& name, std::function<void()> create,
                     bool persistent = false) {
  RoomDef d;
  d.name = name;
  d.create = std::move(create);
  d.persistent = persistent;
  e.add_room(std::move(d));
}

}  // namespace ok::test
