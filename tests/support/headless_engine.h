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

}  // namespace ok::test
