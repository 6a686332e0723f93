// Audio over SDL's own device and a small mixer. Every sound plays on one of 16
// channels; a looping name keeps one channel, so pause, resume, stop and
// gain work by name. What is playing, paused and looping is tracked here
// too, so the game sees the same answers with or without a device.
#include "platform/audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "platform/detail/mixer.h"

namespace ok {

namespace {

// A long run plays sounds without end; the lists keep only the recent ones.
void keep_recent(std::vector<std::string>& list, const std::string& name) {
  if (list.size() >= Audio::kPlayedKept)
    list.erase(list.begin(),
               list.begin() + static_cast<std::ptrdiff_t>(list.size() + 1 - Audio::kPlayedKept));
  list.push_back(name);
}
constexpr int kChannels = 16;

struct Channel {
  std::string name;
  int priority = 0;
  bool loop = false;
};

struct Sound {
  std::unique_ptr<detail::MixSound> chunk;
  bool tried = false;
  bool ok = false;  ///< the file exists (and decoded, with a device)
};
}  // namespace

struct Audio::Impl {
  std::filesystem::path dir;
  bool device = false;
  bool sdl_audio = false;
  std::map<std::string, Sound, std::less<>> sounds;
  std::map<std::string, double, std::less<>> gains;
  std::set<std::string, std::less<>> looping;  ///< started looping, not stopped
  std::set<std::string, std::less<>> paused;
  std::array<Channel, kChannels> chan{};
  std::vector<std::string> effects, all;
  std::uint64_t effects_total = 0;
  std::vector<std::string> failures;
  detail::Mixer mixer{kChannels};

  Sound& load(std::string_view name);
  bool busy(int c) const { return device && mixer.playing(c); }
  int pick_channel(int priority);
  template <class F>
  void each_channel_of(std::string_view name, F&& f) {
    if (!device) return;
    for (int c = 0; c < kChannels; ++c)
      if (chan[c].name == name && busy(c)) f(c);
  }
};

Sound& Audio::Impl::load(std::string_view name) {
  auto it = sounds.find(name);
  if (it == sounds.end()) it = sounds.emplace(std::string(name), Sound{}).first;
  Sound& s = it->second;
  if (s.tried) return s;
  s.tried = true;
  const auto file = dir / "snd" / (std::string(name) + ".wav");
  if (device) {
    s.chunk = mixer.load_wav(file.c_str());
    s.ok = s.chunk != nullptr;
  } else {
    std::error_code ec;
    s.ok = std::filesystem::is_regular_file(file, ec);
  }
  if (!s.ok) {
    failures.push_back(std::string(name));
    std::fprintf(stderr, "orbitkick: sound %s missing or corrupt, playing nothing\n",
                 std::string(name).c_str());
  } else if (s.chunk) {
    const auto g = gains.find(name);
    mixer.set_volume(*s.chunk, g == gains.end() ? SDL_MIX_MAXVOLUME
                                                : static_cast<int>(std::lround(g->second * 128)));
  }
  return s;
}

// A free channel, or the one with the lowest priority when it is lower than
// the new sound's; -1 when the new sound must give way.
int Audio::Impl::pick_channel(int priority) {
  int low = -1;
  for (int c = 0; c < kChannels; ++c) {
    if (!busy(c)) return c;
    if (low < 0 || chan[c].priority < chan[low].priority) low = c;
  }
  if (low >= 0 && chan[low].priority < priority) {
    mixer.halt(low);
    if (chan[low].loop) {
      looping.erase(chan[low].name);
      paused.erase(chan[low].name);
    }
    return low;
  }
  return -1;
}

namespace {

// Sends stderr to /dev/null until restored or destroyed.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() { restore(); }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }

 private:
  int saved_ = -1;
};

}  // namespace

Audio::Audio() : impl_(std::make_unique<Impl>()) {}
Audio::~Audio() {
  shutdown();
}

bool Audio::init(const std::filesystem::path& asset_dir, bool want_device) {
  shutdown();
  auto& I = *impl_;
  I.dir = asset_dir;
  if (!want_device) return false;
  bool open = false;
  {
    // Sound libraries print their own complaints while SDL tries each
    // driver; the one line below says what matters.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      quiet.restore();
      std::fprintf(stderr, "orbitkick: no audio (%s), running silent\n", SDL_GetError());
      return false;
    }
    I.sdl_audio = true;
    open = I.mixer.open(44100, 1024) || I.mixer.open(32000, 1024);
  }
  if (!open) {
    std::fprintf(stderr, "orbitkick: no sound device found, running silent\n");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    I.sdl_audio = false;
    return false;
  }
  I.device = true;
  return true;
}

void Audio::shutdown() {
  auto& I = *impl_;
  if (I.device) {
    I.mixer.close();
  }
  I.sounds.clear();
  I.looping.clear();
  I.paused.clear();
  I.chan = {};
  I.device = false;
  if (I.sdl_audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  I.sdl_audio = false;
}

void Audio::play(std::string_view name, int priority, bool loop) {
  auto& I = *impl_;
  const std::string n(name);
  keep_recent(I.all, n);
  if (!loop) {
    keep_recent(I.effects, n);
    ++I.effects_total;
  }
  Sound& s = I.load(name);
  if (!s.ok) return;
  if (loop) {
    // One channel per looping name: playing it again restarts it.
    I.each_channel_of(name, [&](int c) {
      if (I.chan[c].loop) I.mixer.halt(c);
    });
    I.looping.insert(n);
    I.paused.erase(n);
  }
  if (!I.device) return;
  const int c = I.pick_channel(priority);
  if (c < 0) return;
  I.mixer.play(c, s.chunk.get(), loop);
  I.chan[c] = {n, priority, loop};
}

void Audio::stop(std::string_view name) {
  auto& I = *impl_;
  I.each_channel_of(name, [&](int c) { I.mixer.halt(c); });
  if (auto it = I.looping.find(name); it != I.looping.end()) I.looping.erase(it);
  if (auto it = I.paused.find(name); it != I.paused.end()) I.paused.erase(it);
}

void Audio::stop_all() {
  auto& I = *impl_;
  if (I.device) I.mixer.halt(-1);
  I.looping.clear();
  I.paused.clear();
}

void Audio::pause(std::string_view name) {
  auto& I = *impl_;
  if (!playing(name)) return;
  I.each_channel_of(name, [&](int c) { I.mixer.pause(c); });
  I.paused.insert(std::string(name));
}

void Audio::resume(std::string_view name) {
  auto& I = *impl_;
  auto it = I.paused.find(name);
  if (it == I.paused.end()) return;
  I.paused.erase(it);
  I.each_channel_of(name, [&](int c) { I.mixer.resume(c); });
}

bool Audio::playing(std::string_view name) const {
  auto& I = *impl_;
  if (I.looping.count(name)) return true;
  for (int c = 0; c < kChannels; ++c)
    if (I.chan[c].name == name && I.busy(c)) return true;
  return false;
}

bool Audio::paused(std::string_view name) const {
  return impl_->paused.count(name) > 0;
}

void Audio::set_gain(std::string_view name, double gain) {
  auto& I = *impl_;
  gain = std::clamp(gain, 0.0, 1.0);
  I.gains[std::string(name)] = gain;
  if (auto it = I.sounds.find(name); it != I.sounds.end() && it->second.chunk)
    I.mixer.set_volume(*it->second.chunk, static_cast<int>(std::lround(gain * 128)));
}

double Audio::gain(std::string_view name) const {
  auto it = impl_->gains.find(name);
  return it == impl_->gains.end() ? 1.0 : it->second;
}

bool Audio::has_device() const {
  return impl_->device;
}
const std::vector<std::string>& Audio::effects_played() const {
  return impl_->effects;
}
std::uint64_t Audio::effects_total() const {
  return impl_->effects_total;
}
const std::vector<std::string>& Audio::all_played() const {
  return impl_->all;
}
const std::vector<std::string>& Audio::failures() const {
  return impl_->failures;
}

}  // namespace ok
