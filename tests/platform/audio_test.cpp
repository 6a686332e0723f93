// Audio: the play log, missing files, and stop / pause / resume / gain by
// name, both silent and on SDL's dummy device (which plays in real time).
#include "platform/audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace ok {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit PCM WAV of `seconds` of a quiet tone.
void write_wav(const fs::path& file, double seconds) {
  const std::uint32_t rate = 22050;
  const auto samples = static_cast<std::uint32_t>(rate * seconds);
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i % 50) * 20));
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ok_audio_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(std::random_device{}()));
    fs::create_directories(dir_ / "snd");
    write_wav(dir_ / "snd" / "snd_shot.wav", 3);
    write_wav(dir_ / "snd" / "snd_coin.wav", 3);
    write_wav(dir_ / "snd" / "snd_bgm1.wav", 1);
    write_wav(dir_ / "snd" / "snd_bgm2.wav", 1);
  }
  void TearDown() override {
    a_.shutdown();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The dummy driver is a real device as far as the mixer is concerned.
  bool open_device() {
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    return a_.init(dir_, true);
  }

  fs::path dir_;
  Audio a_;
};

using Names = std::vector<std::string>;

TEST_F(AudioTest, SilentRunLogsEveryPlay) {
  EXPECT_FALSE(a_.init(dir_, false));
  EXPECT_FALSE(a_.has_device());
  a_.play("snd_bgm1", 0, true);
  a_.play("snd_shot", -10);
  a_.play("snd_coin");
  a_.play("snd_shot", -10);
  EXPECT_EQ(a_.all_played(), (Names{"snd_bgm1", "snd_shot", "snd_coin", "snd_shot"}));
  EXPECT_EQ(a_.effects_played(), (Names{"snd_shot", "snd_coin", "snd_shot"}));
  EXPECT_TRUE(a_.failures().empty());
}

TEST_F(AudioTest, MissingFileIsReportedOnceAndPlaysNothing) {
  for (bool device : {false, true}) {
    Audio a;
    if (device) {
      if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (!a.init(dir_, true)) continue;
    } else {
      a.init(dir_, false);
    }
    a.play("snd_nothere");
    a.play("snd_nothere", 0, true);
    EXPECT_EQ(a.failures(), Names{"snd_nothere"}) << "device " << device;
    EXPECT_FALSE(a.playing("snd_nothere"));
    EXPECT_EQ(a.all_played().size(), 2u);  // still logged: the game did ask for it
  }
}

// The game asks "is it playing / paused" to pick its music: the answers must
// not depend on whether a device exists.
TEST_F(AudioTest, LoopsStopPauseAndResumeByName) {
  for (bool device : {false, true}) {
    Audio& a = a_;
    a.shutdown();
    if (device) {
      if (!open_device()) GTEST_SKIP() << "no dummy audio driver";
    } else {
      a.init(dir_, false);
    }
    SCOPED_TRACE(device ? "device" : "silent");
    a.play("snd_bgm1", 0, true);
    a.play("snd_bgm2", 0, true);
    EXPECT_TRUE(a.playing("snd_bgm1"));
    a.pause("snd_bgm1");
    EXPECT_TRUE(a.paused("snd_bgm1"));
    EXPECT_FALSE(a.paused("snd_bgm2"));
    a.resume("snd_bgm1");
    EXPECT_FALSE(a.paused("snd_bgm1"));
    EXPECT_TRUE(a.playing("snd_bgm1"));
    a.pause("snd_bgm1");
    a.stop("snd_bgm2");
    EXPECT_FALSE(a.playing("snd_bgm2"));
    EXPECT_TRUE(a.playing("snd_bgm1"));
    // A loop started again restarts; it does not play twice or stay paused.
    a.play("snd_bgm1", 0, true);
    EXPECT_FALSE(a.paused("snd_bgm1"));
    a.stop("snd_bgm1");
    EXPECT_FALSE(a.playing("snd_bgm1"));
    EXPECT_FALSE(a.paused("snd_bgm1"));
    a.resume("snd_bgm1");  // resuming a stopped sound does not start it
    EXPECT_FALSE(a.playing("snd_bgm1"));
    a.play("snd_bgm2", 0, true);
    a.stop_all();
    EXPECT_FALSE(a.playing("snd_bgm2"));
  }
}

TEST_F(AudioTest, OneShotsOnTheDevice) {
  if (!open_device()) GTEST_SKIP() << "no dummy audio driver";
  EXPECT_TRUE(a_.has_device());
  a_.play("snd_shot", -10);
  EXPECT_TRUE(a_.playing("snd_shot"));
  a_.pause("snd_shot");
  EXPECT_TRUE(a_.paused("snd_shot"));
  a_.resume("snd_shot");
  a_.stop("snd_shot");
  EXPECT_FALSE(a_.playing("snd_shot"));
  EXPECT_EQ(a_.effects_played(), Names{"snd_shot"});
}

// The device plays in real time: a short one-shot leaves its channel once
// played out, and the channel takes the next sound.
TEST_F(AudioTest, AOneShotEndsOnItsOwn) {
  write_wav(dir_ / "snd" / "snd_tick.wav", 0.05);
  if (!open_device()) GTEST_SKIP() << "no dummy audio driver";
  a_.play("snd_tick");
  EXPECT_TRUE(a_.playing("snd_tick"));
  for (int i = 0; i < 500 && a_.playing("snd_tick"); ++i) usleep(10000);
  EXPECT_FALSE(a_.playing("snd_tick"));
  a_.play("snd_tick");
  EXPECT_TRUE(a_.playing("snd_tick"));
}

TEST_F(AudioTest, ListsKeepTheRecentPlaysAndCountThemAll) {
  a_.init(dir_, false);
  const std::size_t n = Audio::kPlayedKept + 5;
  a_.play("snd_bgm1", 0, true);
  for (std::size_t i = 0; i < n; ++i) a_.play("snd_" + std::to_string(i));
  const Names& fx = a_.effects_played();
  ASSERT_EQ(fx.size(), Audio::kPlayedKept);
  EXPECT_EQ(fx.front(), "snd_5");
  EXPECT_EQ(fx.back(), "snd_" + std::to_string(n - 1));
  EXPECT_EQ(a_.effects_total(), n);  // the loop is not a one-shot
  EXPECT_EQ(a_.all_played().size(), Audio::kPlayedKept);
  EXPECT_EQ(a_.all_played().front(), "snd_5");  // the loop went first
}

TEST_F(AudioTest, HigherPriorityTakesTheLowestChannel) {
  if (!open_device()) GTEST_SKIP() << "no dummy audio driver";
  for (int i = 0; i < 16; ++i) a_.play("snd_shot", -10);  // every channel busy
  a_.play("snd_coin", -11);                               // lower than all: gives way
  EXPECT_FALSE(a_.playing("snd_coin"));
  a_.play("snd_coin", 0);  // higher: replaces one shot
  EXPECT_TRUE(a_.playing("snd_coin"));
  EXPECT_TRUE(a_.playing("snd_shot"));
  EXPECT_EQ(a_.effects_played().size(), 18u);
}

TEST_F(AudioTest, GainPerName) {
  for (bool device : {false, true}) {
    a_.shutdown();
    if (device ? !open_device() : (a_.init(dir_, false), false)) continue;
    EXPECT_DOUBLE_EQ(a_.gain("snd_bgm1"), 1.0);
    a_.set_gain("snd_bgm1", 0.25);  // before the sound was ever loaded
    a_.play("snd_bgm1", 0, true);
    EXPECT_DOUBLE_EQ(a_.gain("snd_bgm1"), 0.25);
    a_.set_gain("snd_bgm1", 2);  // clamped
    EXPECT_DOUBLE_EQ(a_.gain("snd_bgm1"), 1.0);
    EXPECT_DOUBLE_EQ(a_.gain("snd_shot"), 1.0);
  }
}

}  // namespace
}  // namespace ok
