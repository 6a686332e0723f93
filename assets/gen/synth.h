// Synthesis building blocks: a looping mix buffer, band-limited oscillators,
// envelopes, a state-variable filter, a generic voice and noise drums.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rng.h"

namespace ok::gen {

constexpr int kRate = 32000;

// A mono mix buffer. In loop mode writes past the end wrap to the start, so a
// note ringing over the loop point continues seamlessly at the beginning.
class Mix {
 public:
  Mix(long frames, bool loop) : buf_(static_cast<size_t>(frames)), loop_(loop) {}
  long frames() const { return static_cast<long>(buf_.size()); }
  void add(long i, float v) {
    long n = frames();
    if (loop_) {
      i %= n;
      if (i < 0) i += n;
    } else if (i < 0 || i >= n) {
      return;
    }
    buf_[static_cast<size_t>(i)] += v;
  }
  std::vector<float>& data() { return buf_; }
  const std::vector<float>& data() const { return buf_; }
  bool loop() const { return loop_; }

 private:
  std::vector<float> buf_;
  bool loop_;
};

struct Adsr {
  float a = 0.005f, d = 0.1f, s = 0.7f, r = 0.1f;
  // Gain at time t (s) of a note held for `held` seconds.
  float at(float t, float held) const;
  float length(float held) const { return held + r; }
};

// State-variable filter (topology-preserving transform form).
class Svf {
 public:
  void set(float cutoff_hz, float q);
  // Returns low-pass; band- and high-pass are kept in bp/hp.
  float run(float x);
  float lp = 0, bp = 0, hp = 0;

 private:
  float g_ = 0.1f, k_ = 1.4f, ic1_ = 0, ic2_ = 0;
};

enum class Wave { Saw, Square, Triangle, Sine };

struct Voice {
  Wave wave = Wave::Saw;
  Wave wave2 = Wave::Sine;  // second oscillator
  float mix2 = 0;           // its level
  float ratio2 = 1;         // its frequency ratio
  int unison = 1;           // detuned copies of osc 1
  float detune = 0.008f;    // relative spread of the copies
  float pulse = 0.5f;       // square duty
  Adsr amp;
  float cutoff = 4000, env_cut = 0, q = 0.8f;  // filter: base, envelope amount (Hz)
  Adsr fenv{0.001f, 0.25f, 0.0f, 0.2f};
  float vib_rate = 0, vib_depth = 0, vib_delay = 0.2f;  // semitones
  float glide_from = 0;                                 // semitones at the start, falls to 0
  float glide_time = 0.05f;
  float drive = 0;  // soft clipping amount
  float gain = 0.2f;
  bool highpass = false;  // use the filter as high-pass (for thin layers)
};

float midi_hz(float note);
// Renders one note of `voice` into `mix` starting at `t0` seconds.
void play(Mix& mix, const Voice& voice, double t0, double held, float note, float vel,
          uint64_t seed);

// Drums.
void kick(Mix& mix, double t0, float vel, float punch = 1.f);
void snare(Mix& mix, double t0, float vel, uint64_t seed);
void hat(Mix& mix, double t0, float vel, bool open, uint64_t seed);
void clap(Mix& mix, double t0, float vel, uint64_t seed);
void crash(Mix& mix, double t0, float vel, uint64_t seed);
void tom(Mix& mix, double t0, float vel, float hz);

// A feedback echo and a small room reverb; in loop mode they run twice round
// the buffer so the tails carry over the loop point.
void echo(Mix& mix, double delay_s, float feedback, float wet, float tone_hz);
void reverb(Mix& mix, float wet, float room);
// Side-chain style ducking: gain dips after each time in `hits` (seconds).
void duck(Mix& mix, const std::vector<double>& hits, float depth, double release_s);

// Sums layers and removes DC. Loops are brought to RMS `level` under a soft
// ceiling; one-shots are peak-normalised to `level` with faded ends.
std::vector<float> master(const std::vector<const Mix*>& layers, const std::vector<float>& gains,
                          float level, float saturate);

void write_wav(const std::string& path, const std::vector<float>& samples);

// Note lines: "A4:2 C5:2 r:4 Eb5:8" - pitch (or r for rest) and length in
// sixteenth notes. Returns (start step, length, midi note) triples.
struct NoteEv {
  int step, len;
  float note;
};
std::vector<NoteEv> parse_notes(const std::string& line);

}  // namespace ok::gen
