/*
 * Plays several sounds at once by adding them into the buffer SDL's audio thread asks for. open()
 * starts the device and fills spec_, which load_wav() needs to convert files to the device's
 * format. The channel calls change voices that mix() reads on the audio thread, and the device
 * lock keeps the two apart. A voice only points at its MixSound, so the sound must outlive its
 * playing.
 */
#include "platform/detail/mixer.h"

#include <algorithm>
#include <cstring>

namespace ok::detail {

namespace {

// Holds the device's lock, so the mixing thread never sees a voice half set.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID dev) : dev_(dev) {
    // With no device open there is no mixing thread to hold off, so 0 locks nothing.
    if (dev_) SDL_LockAudioDevice(dev_);
  }
  ~DeviceLock() {
    if (dev_) SDL_UnlockAudioDevice(dev_);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID dev_;
};

}  // namespace

Mixer::Mixer(int channels) : voices_(static_cast<std::size_t>(channels)) {}

Mixer::~Mixer() {
  close();
}

bool Mixer::open(int rate, int samples) {
  close();
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(samples);
  want.callback = &Mixer::callback;
  want.userdata = this;
  // No changes allowed: SDL converts to whatever the hardware takes.
  dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, 0);
  if (!dev_) return false;
  // SDL opens a device paused, so without this the callback would not run.
  SDL_PauseAudioDevice(dev_, 0);
  return true;
}

void Mixer::close() {
  if (!dev_) return;
  SDL_CloseAudioDevice(dev_);
  dev_ = 0;
  // The callback no longer runs once the device is closed, so no lock is needed.
  std::fill(voices_.begin(), voices_.end(), Voice{});
}

std::unique_ptr<MixSound> Mixer::load_wav(const char* file) const {
  SDL_AudioSpec in{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(file, &in, &buf, &len)) return nullptr;
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, in.format, in.channels, in.freq, spec_.format,
                                      spec_.channels, spec_.freq);
  auto s = std::make_unique<MixSound>();
  // Negative means the conversion is not supported, and 0 means the data already has the device's
  // format.
  if (built < 0) {
    SDL_FreeWAV(buf);
    return nullptr;
  }
  if (built == 0) {
    s->data.assign(buf, buf + len);
  } else {
    // SDL converts in place, so the buffer must hold the largest intermediate size; len_cvt gives
    // the final length.
    s->data.resize(static_cast<std::size_t>(len) * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(s->data.data(), buf, len);
    cvt.buf = s->data.data();
    cvt.len = static_cast<int>(len);
    if (SDL_ConvertAudio(&cvt) != 0) {
      SDL_FreeWAV(buf);
      return nullptr;
    }
    s->data.resize(static_cast<std::size_t>(cvt.len_cvt));
  }
  SDL_FreeWAV(buf);
  // Whole frames only, so a loop never slips by a byte.
  const std::size_t frame = SDL_AUDIO_BITSIZE(spec_.format) / 8 * spec_.channels;
  // With 16-bit stereo a frame is 4 bytes, so 1003 bytes are cut to 1000.
  s->data.resize(s->data.size() / frame * frame);
  return s;
}

void Mixer::play(int c, const MixSound* s, bool loop) {
  DeviceLock lock(dev_);
  // Replacing the whole voice cuts off what the channel was playing and clears any pause.
  voices_[static_cast<std::size_t>(c)] = Voice{s, 0, loop, false};
}

void Mixer::halt(int c) {
  DeviceLock lock(dev_);
  // A negative channel halts all of them.
  if (c < 0)
    std::fill(voices_.begin(), voices_.end(), Voice{});
  else
    voices_[static_cast<std::size_t>(c)] = Voice{};
}

void Mixer::pause(int c) {
  DeviceLock lock(dev_);
  voices_[static_cast<std::size_t>(c)].paused = true;
}

void Mixer::resume(int c) {
  DeviceLock lock(dev_);
  voices_[static_cast<std::size_t>(c)].paused = false;
}

bool Mixer::playing(int c) const {
  DeviceLock lock(dev_);
  // A paused voice keeps its sound and so still counts as playing.
  return voices_[static_cast<std::size_t>(c)].sound != nullptr;
}

void Mixer::set_volume(MixSound& s, int volume) {
  DeviceLock lock(dev_);
  // The volume belongs to the sound, so it changes on every channel playing it.
  s.volume = std::clamp(volume, 0, SDL_MIX_MAXVOLUME);
}

void Mixer::callback(void* self, Uint8* out, int len) {
  static_cast<Mixer*>(self)->mix(out, len);
}

void Mixer::mix(Uint8* out, int len) {
  // Mixing adds to what is in the buffer, so it has to start as silence.
  std::memset(out, spec_.silence, static_cast<std::size_t>(len));
  for (Voice& v : voices_) {
    if (!v.sound || v.paused) continue;
    const std::vector<Uint8>& d = v.sound->data;
    int at = 0;
    while (at < len && v.sound) {
      if (v.pos >= d.size()) {
        // An empty looping sound must end here, since it would never advance `at`.
        if (!v.loop || d.empty()) {
          v = Voice{};
          break;
        }
        v.pos = 0;
      }
      // A 1000-byte loop filling 2048 bytes is mixed as 1000, 1000 and 48, leaving pos at 48 for
      // the next call.
      const int n = static_cast<int>(
          std::min<std::size_t>(d.size() - v.pos, static_cast<std::size_t>(len - at)));
      SDL_MixAudioFormat(out + at, d.data() + v.pos, spec_.format, static_cast<Uint32>(n),
                         v.sound->volume);
      v.pos += static_cast<std::size_t>(n);
      at += n;
    }
    // A one-shot sound that just ran out is off its channel at once.
    if (v.sound && !v.loop && v.pos >= d.size()) v = Voice{};
  }
}

}  // namespace ok::detail
