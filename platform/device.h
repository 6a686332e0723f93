// Device services: monotonic clocks (virtual when headless), local date and
// time, language, connectivity, seeded random streams, opening a web address.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/random.h"

namespace ok {

class Device {
 public:
  /// Virtual clocks advance only when told (headless); real ones follow the system.
  void set_virtual_clock(bool on) { virtual_ = on; }
  bool virtual_clock() const { return virtual_; }
  long long ms() const;
  long long us() const;
  /// Moves the clock on: headless frame pacing, and `stall` on either clock.
  void advance_us(long long us) { virt_us_ += us; }

  /// Now as a date value: days since 30 December 1899 00:00 local time.
  /// Read once per frame: every read within a frame gives the same value.
  double now_date_value() const;
  /// A fixed date value for tests and scripted runs (0 = use the real clock).
  void set_fixed_date(double d) {
    fixed_date_ = d;
    date_read_ = false;
  }
  /// Called with the date of each frame that reads it (recordings).
  void set_date_tap(std::function<void(double)> tap) { date_tap_ = std::move(tap); }
  /// A new frame: the next date read asks the clock again.
  void begin_frame() { date_read_ = false; }

  /// Two-letter language code of the device ("en", "ko", ...).
  const std::string& language() const { return language_; }
  void set_language(std::string l) { language_ = std::move(l); }

  bool online() const { return online_; }
  void set_online(bool on) { online_ = on; }

  Rng& game_rng() { return game_; }
  Rng& visual_rng() { return visual_; }
  void seed(std::uint64_t s) {
    game_.reseed(s);
    visual_.reseed(s ^ 0x9e3779b97f4a7c15ULL);
  }

  void open_url(const std::string& url);
  const std::vector<std::string>& opened_urls() const { return opened_; }
  /// Physical display size (or what --display pretends).
  int display_w = 1920, display_h = 1080;
  /// When false (tests, headless), open_url only records.
  bool allow_launch = false;

  /// The newest kept match the player can watch again; empty when none.
  std::string watchable_replay;
  /// What a started viewer is told before "--replay FILE" (the run's save
  /// folder and settings file), so its clips land beside the kept matches.
  std::vector<std::string> watch_args;
  /// Starts a copy of this game watching watchable_replay ("--replay FILE"),
  /// never through a shell; only recorded unless launching is allowed, so a
  /// recorded press does nothing on replay. False when nothing was started,
  /// as while the viewer started before is still open.
  bool watch_replay();
  /// The replays asked for so far, in order.
  const std::vector<std::string>& replays_asked() const { return replays_asked_; }
  /// Starts a program from an argument vector: its process id, 0 for one
  /// that cannot be waited for, -1 when nothing started. Tests put their own here.
  using Launcher = std::function<long(const std::vector<std::string>& argv)>;
  void set_launcher(Launcher l) { launcher_ = std::move(l); }

 private:
  bool virtual_ = true;
  long long virt_us_ = 0;
  double fixed_date_ = 0;
  mutable bool date_read_ = false;
  mutable double date_ = 0;
  std::function<void(double)> date_tap_;
  std::string language_ = "en";
  bool online_ = true;
  Rng game_{1}, visual_{2};
  std::vector<std::string> opened_;
  std::vector<std::string> replays_asked_;
  Launcher launcher_;
  long viewer_ = 0;  ///< the viewer last started, while it may still run
};

/// Date value (days since 1899-12-30 local) of a local calendar time.
double date_value(int year, int month, int day, int hour, int minute, double second);

}  // namespace ok
