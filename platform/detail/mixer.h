// Inside the sound layer: sixteen-odd channels of decoded WAV sounds mixed
// onto one SDL audio device. Each sound carries its own volume; a channel
// plays one sound once or in a loop, and can be paused, resumed or halted.
// Only platform/audio.cpp and platform/mixer.cpp include it.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

namespace ok::detail {

/// A sound decoded into the device's format.
struct MixSound {
  std::vector<Uint8> data;
  int volume = SDL_MIX_MAXVOLUME;  ///< 0..SDL_MIX_MAXVOLUME, read while mixing
};

class Mixer {
 public:
  explicit Mixer(int channels);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  /// Opens the default device as 16-bit stereo at `rate`; false when none.
  bool open(int rate, int samples);
  void close();
  /// Decodes a WAV file into the device's format; null when it cannot.
  std::unique_ptr<MixSound> load_wav(const char* file) const;

  /// Starts `s` on channel `c` from its beginning; `loop` repeats it.
  void play(int c, const MixSound* s, bool loop);
  /// Halts channel `c`, or every channel when `c` is -1.
  void halt(int c);
  void pause(int c);
  void resume(int c);
  /// True while a sound is on the channel, paused or not.
  bool playing(int c) const;
  void set_volume(MixSound& s, int volume);

 private:
  struct Voice {
    const MixSound* sound = nullptr;
    std::size_t pos = 0;
    bool loop = false;
    bool paused = false;
  };
  static void callback(void* self, Uint8* out, int len);
  void mix(Uint8* out, int len);

  std::vector<Voice> voices_;
  SDL_AudioDeviceID dev_ = 0;
  SDL_AudioSpec spec_{};
};

}  // namespace ok::detail
