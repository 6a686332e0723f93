// Sound effects and music on SDL's audio device: play with a priority, loop,
// pause, resume, stop, per-sound gain. Runs silent when there is no audio
// device, and always keeps a log of what was played (tests, state dumps).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ok {

class Audio {
 public:
  Audio();
  ~Audio();
  /// Opens the device; false (and silent from then on) when there is none.
  bool init(const std::filesystem::path& asset_dir, bool want_device);
  void shutdown();

  /// Plays a sound by name ("snd_shot"); music names loop when `loop` is set.
  void play(std::string_view name, int priority = 0, bool loop = false);
  void stop(std::string_view name);
  void stop_all();
  void pause(std::string_view name);
  void resume(std::string_view name);
  bool playing(std::string_view name) const;
  /// Paused by pause() and not resumed or stopped since.
  bool paused(std::string_view name) const;
  /// Gain 0..1 for one sound (applies to what plays now and later).
  void set_gain(std::string_view name, double gain);
  double gain(std::string_view name) const;

  /// How many names effects_played() and all_played() keep at most.
  static constexpr std::size_t kPlayedKept = 1000;
  /// Names of the most recent one-shot sounds (at most kPlayedKept), in order.
  const std::vector<std::string>& effects_played() const;
  /// How many one-shot sounds were played since start, all told.
  std::uint64_t effects_total() const;
  /// The most recent play() calls (at most kPlayedKept), loops included, in order.
  const std::vector<std::string>& all_played() const;
  /// True while a real (or dummy) device plays the sounds.
  bool has_device() const;
  /// Names of sounds whose file was missing or broken, each reported once.
  const std::vector<std::string>& failures() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ok
