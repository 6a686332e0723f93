/*
 * Synthesises music and effects in memory and writes them as 16-bit mono WAV. parse_notes turns
 * text into timed notes; play and the drum functions add their sound into a Mix; echo, reverb and
 * duck then rework that Mix in place, so they affect only what was added before the call. master
 * sums the layers into one finished buffer, treating loops and one-shots differently, and
 * write_wav stores it. Noise and starting phases come from caller-supplied seeds, so equal
 * arguments give equal sound.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "files.h"

namespace ok::gen {

// The release starts from the level reached at held, not from the sustain level, so a note let go
// during its attack doesn't jump: with a = 0.1 and held = 0.05 it falls from 0.5. The fall is
// squared, leaving a quarter of that level halfway through r. Zero a, d or r skips that stage
// without dividing by it.
float Adsr::at(float t, float held) const {
  auto env_before = [&](float tt) {
    if (tt < a) return a > 0 ? tt / a : 1.f;
    tt -= a;
    if (tt < d) return 1 - (1 - s) * (tt / d);
    return s;
  };
  if (t < 0) return 0;
  if (t < held) return env_before(t);
  float lvl = env_before(held);
  float tr = t - held;
  if (tr >= r) return 0;
  return lvl * (1 - tr / r) * (1 - tr / r);
}

void Svf::set(float fc, float q) {
  // The upper limit keeps the angle given to tan below a quarter turn, where it would blow up. The
  // filter's state is left alone, so the cutoff can be changed while sound is running through it.
  fc = std::clamp(fc, 20.f, kRate * 0.45f);
  g_ = std::tan(float(M_PI) * fc / kRate);
  k_ = 1.f / std::max(0.5f, q);
}

// Advances the two integrator states by one sample and yields low, band and high outputs from the
// same step. Call it once per sample, in order, then read whichever output is wanted.
float Svf::run(float x) {
  float a1 = 1 / (1 + g_ * (g_ + k_));
  float v3 = x - ic2_;
  float v1 = a1 * ic1_ + g_ * a1 * v3;
  float v2 = ic2_ + g_ * v1;
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  lp = v2, bp = v1, hp = x - k_ * v1 - v2;
  return lp;
}

float midi_hz(float n) {
  return 440.f * std::pow(2.f, (n - 69) / 12.f);
}

namespace {
// A 0.6 ms fade-in so no hit starts with a step.
inline float onset(float t) {
  return t < 0.0006f ? t / 0.0006f : 1.f;
}

// Smooths the jump of a saw or square over one sample on each side, to cut aliasing. t is the
// phase since the jump and dt the phase step. At t = 0 the result is -1, which moves a saw's raw
// -1 to 0, the middle of its jump.
float blep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

struct Osc {
  float ph = 0;
  float tri = 0;
  float next(Wave w, float dt, float duty) {
    float out;
    switch (w) {
      case Wave::Saw:
        out = 2 * ph - 1 - blep(ph, dt);
        break;
      case Wave::Square: {
        out = ph < duty ? 1.f : -1.f;
        out += blep(ph, dt);
        // Phase measured from the falling edge instead of the rising one, wrapped into 0..1: with
        // duty 0.5, ph = 0.2 gives 0.7.
        float p2 = ph - duty + (ph < duty ? 1 : 0);
        out -= blep(p2, dt);
        break;
      }
      case Wave::Triangle:
        out = ph < 0.5f ? 4 * ph - 1 : 3 - 4 * ph;
        break;
      default:
        out = std::sin(2 * float(M_PI) * ph);
    }
    ph += dt;
    // One subtraction is enough as long as dt stays below 1.
    if (ph >= 1) ph -= 1;
    return out;
  }
};
}  // namespace

void play(Mix& mix, const Voice& v, double t0, double held, float note, float vel, uint64_t seed) {
  Rng rng(seed);
  long start = std::lround(t0 * kRate);
  long n = std::lround(v.amp.length(float(held)) * kRate) + 1;
  std::vector<Osc> osc(static_cast<size_t>(v.unison));
  // Scattered starting phases keep the unison oscillators from lining up into one loud peak at the
  // note's start.
  for (auto& o : osc) o.ph = float(rng.uniform());
  Osc o2;
  Svf f;
  for (long i = 0; i < n; ++i) {
    float t = float(i) / kRate;
    float semis = 0;
    // The offset in semitones dies away towards the written note: a glide_from of -12 starts an
    // octave low and is about 4.4 semitones low after glide_time.
    if (v.glide_from != 0) semis += v.glide_from * std::exp(-t / v.glide_time);
    if (v.vib_depth > 0 && t > v.vib_delay)
      semis += v.vib_depth * std::min(1.f, (t - v.vib_delay) * 3) *
               std::sin(2 * float(M_PI) * v.vib_rate * t);
    float hz = midi_hz(note + semis);
    float s = 0;
    for (int u = 0; u < v.unison; ++u) {
      // Spreads the oscillators evenly across the detune range: three with detune 0.01 get -0.01,
      // 0 and 0.01. A single one stays in tune and avoids dividing by zero.
      float spread = v.unison > 1 ? (float(u) / (v.unison - 1) * 2 - 1) * v.detune : 0;
      s += osc[static_cast<size_t>(u)].next(v.wave, hz * (1 + spread) / kRate, v.pulse);
    }
    // Oscillators out of step add up by power rather than amplitude, so the square root keeps
    // loudness about even as unison grows.
    s /= std::sqrt(float(v.unison));
    if (v.mix2 > 0) s += v.mix2 * o2.next(v.wave2, hz * v.ratio2 / kRate, 0.5f);
    // Retuning needs a tan, so it happens only every 16 samples.
    if ((i & 15) == 0) f.set(v.cutoff + v.env_cut * v.fenv.at(t, float(held)), v.q);
    f.run(s);
    s = v.highpass ? f.hp : f.lp;
    // Dividing by tanh(1 + drive) maps an input of 1 back to 1, whatever the drive.
    if (v.drive > 0) s = std::tanh(s * (1 + v.drive)) / std::tanh(1 + v.drive);
    mix.add(start + i, s * v.amp.at(t, float(held)) * vel * v.gain);
  }
}

void kick(Mix& mix, double t0, float vel, float punch) {
  long start = std::lround(t0 * kRate);
  long n = long(0.45 * kRate);
  float ph = 0;
  for (long i = 0; i < n; ++i) {
    float t = float(i) / kRate;
    float hz = 46 + 120 * punch * std::exp(-t * 28);
    // Phase is accumulated because the pitch is falling; sin of hz * t would give the wrong
    // frequency while hz changes. With punch 1 it drops from 166 Hz towards 46.
    ph += hz / kRate;
    float body = std::sin(2 * float(M_PI) * ph) * std::exp(-t * 6.5f);
    float click = std::exp(-t * 900) * 0.6f;
    float s = std::tanh((body + click) * 1.6f);
    mix.add(start + i, s * vel * 0.9f * onset(t));
  }
}

void snare(Mix& mix, double t0, float vel, uint64_t seed) {
  Rng rng(seed);
  long start = std::lround(t0 * kRate);
  long n = long(0.3 * kRate);
  Svf bp;
  bp.set(2400, 0.9f);
  float ph = 0;
  for (long i = 0; i < n; ++i) {
    float t = float(i) / kRate;
    float hz = 185 + 60 * std::exp(-t * 40);
    ph += hz / kRate;
    float tone = std::sin(2 * float(M_PI) * ph) * std::exp(-t * 22) * 0.55f;
    float nz = float(rng.range(-1, 1));
    bp.run(nz);
    float noise = (bp.bp * 1.3f + nz * 0.25f) * std::exp(-t * 13);
    mix.add(start + i, (tone + noise) * vel * 0.55f * onset(t));
  }
}

void clap(Mix& mix, double t0, float vel, uint64_t seed) {
  Rng rng(seed);
  long start = std::lround(t0 * kRate);
  long n = long(0.25 * kRate);
  Svf bp;
  bp.set(1500, 1.2f);
  for (long i = 0; i < n; ++i) {
    float t = float(i) / kRate;
    float env = 0;
    // Three bursts 11 ms apart imitate several hands. Taking the largest, not the sum, keeps
    // overlapping bursts from building up.
    for (int k = 0; k < 3; ++k)
      env = std::max(env, t >= k * 0.011f ? std::exp(-(t - k * 0.011f) * 90) : 0.f);
    env = std::max(env, std::exp(-t * 14) * 0.5f);
    bp.run(float(rng.range(-1, 1)));
    mix.add(start + i, bp.bp * env * vel * 1.2f * onset(t));
  }
}

void hat(Mix& mix, double t0, float vel, bool open, uint64_t seed) {
  Rng rng(seed);
  long start = std::lround(t0 * kRate);
  float decay = open ? 7.f : 55.f;
  long n = long((open ? 0.45 : 0.09) * kRate);
  Svf hp;
  hp.set(7500, 0.7f);
  // Metallic partials give the noise a cymbal colour.
  const float fr[] = {3140, 4530, 5660, 7820, 9410};
  for (long i = 0; i < n; ++i) {
    float t = float(i) / kRate;
    float metal = 0;
    for (float f : fr) metal += (std::fmod(f * t, 1.f) < 0.5f ? 1.f : -1.f);
    float nz = float(rng.range(-1, 1)) + metal * 0.08f;
    hp.run(nz);
    mix.add(start + i, hp.hp * std::exp(-t * decay) * vel * 0.22f * onset(t));
  }
}

void crash(Mix& mix, double t0, float vel, uint64_t seed) {
  Rng rng(seed);
  long start = std::lround(t0 * kRate);
  long n = long(1.6 * kRate);
  Svf hp;
  hp.set(4000, 0.6f);
  for (long i = 0; i < n; ++i) {
    float t = float(i) / kRate;
    hp.run(float(rng.range(-1, 1)));
    mix.add(start + i, hp.hp * std::exp(-t * 2.6f) * vel * 0.22f * onset(t));
  }
}

void tom(Mix& mix, double t0, float vel, float hz0) {
  long start = std::lround(t0 * kRate);
  long n = long(0.35 * kRate);
  float ph = 0;
  for (long i = 0; i < n; ++i) {
    float t = float(i) / kRate;
    ph += (hz0 * (1 + 0.5f * std::exp(-t * 25))) / kRate;
    mix.add(start + i, std::sin(2 * float(M_PI) * ph) * std::exp(-t * 9) * vel * 0.6f * onset(t));
  }
}

void echo(Mix& mix, double delay_s, float fb, float wet, float tone) {
  auto& d = mix.data();
  long n = mix.frames(), dl = std::lround(delay_s * kRate);
  std::vector<float> line(static_cast<size_t>(dl), 0.f), out(d.size(), 0.f);
  Svf f;
  f.set(tone, 0.7f);
  long pos = 0;
  // A loop is run twice with the delay line and filter kept between passes. The first pass only
  // fills them, so the second starts with the echoes of the loop's end already sounding. d stays
  // dry until both are done.
  int passes = mix.loop() ? 2 : 1;
  for (int p = 0; p < passes; ++p)
    for (long i = 0; i < n; ++i) {
      float delayed = line[static_cast<size_t>(pos)];
      // Filtering inside the feedback path makes each repeat duller than the one before.
      float fl = f.run(delayed);
      line[static_cast<size_t>(pos)] = d[static_cast<size_t>(i)] + fl * fb;
      pos = (pos + 1) % dl;
      if (p == passes - 1) out[static_cast<size_t>(i)] = fl;
    }
  for (long i = 0; i < n; ++i) d[static_cast<size_t>(i)] += out[static_cast<size_t>(i)] * wet;
}

void reverb(Mix& mix, float wet, float room) {
  auto& d = mix.data();
  long n = mix.frames();
  // Delay lengths in samples at 44100 Hz, rescaled to kRate below. They are uneven so that the
  // echoes don't pile up on a common beat.
  const int comb_len[] = {1116, 1188, 1277, 1356, 1422, 1491};
  const int ap_len[] = {556, 441, 341};
  std::vector<std::vector<float>> comb, ap;
  for (int l : comb_len) comb.emplace_back(static_cast<size_t>(l * kRate / 44100), 0.f);
  for (int l : ap_len) ap.emplace_back(static_cast<size_t>(l * kRate / 44100), 0.f);
  std::vector<size_t> cp(comb.size(), 0), apos(ap.size(), 0);
  std::vector<float> damp(comb.size(), 0.f), out(d.size(), 0.f);
  int passes = mix.loop() ? 2 : 1;
  for (int p = 0; p < passes; ++p)
    for (long i = 0; i < n; ++i) {
      float x = d[static_cast<size_t>(i)] * 0.25f, acc = 0;
      // Six damped feedback delays run side by side and are summed; the three stages after them
      // run in series and smear that sum into a denser tail.
      for (size_t c = 0; c < comb.size(); ++c) {
        float y = comb[c][cp[c]];
        damp[c] = y * 0.7f + damp[c] * 0.3f;
        comb[c][cp[c]] = x + damp[c] * room;
        cp[c] = (cp[c] + 1) % comb[c].size();
        acc += y;
      }
      for (size_t a = 0; a < ap.size(); ++a) {
        float b = ap[a][apos[a]];
        ap[a][apos[a]] = acc + b * 0.5f;
        acc = b - acc * 0.5f;
        apos[a] = (apos[a] + 1) % ap[a].size();
      }
      if (p == passes - 1) out[static_cast<size_t>(i)] = acc;
    }
  for (long i = 0; i < n; ++i) d[static_cast<size_t>(i)] += out[static_cast<size_t>(i)] * wet;
}

void duck(Mix& mix, const std::vector<double>& hits, float depth, double rel) {
  auto& d = mix.data();
  long n = mix.frames();
  std::vector<float> g(d.size(), 1.f);
  for (double h : hits) {
    long s = std::lround(h * kRate), len = std::lround(rel * kRate);
    for (long i = 0; i < len; ++i) {
      long k = s + i;
      // In a loop, a hit near the end also ducks the start. The second modulo brings negative
      // positions into range.
      if (mix.loop()) k = ((k % n) + n) % n;
      if (k < 0 || k >= n) continue;
      float x = float(i) / len;
      // Gain drops to 1 - depth at the hit and recovers along a curve: with depth 0.6 it is 0.4 at
      // first and 0.85 halfway. Taking the minimum stops close hits from multiplying their cuts.
      g[static_cast<size_t>(k)] =
          std::min(g[static_cast<size_t>(k)], 1 - depth * (1 - x) * (1 - x));
    }
  }
  for (long i = 0; i < n; ++i) d[static_cast<size_t>(i)] *= g[static_cast<size_t>(i)];
}

// level is a target RMS for loops but a peak for one-shots. The first layer sets the length and
// the loop mode, so the other layers must be at least as long, and gains needs an entry per layer.
// An empty list throws std::out_of_range.
std::vector<float> master(const std::vector<const Mix*>& layers, const std::vector<float>& gains,
                          float level, float saturate) {
  size_t n = layers.at(0)->data().size();
  const bool loop = layers[0]->loop();
  std::vector<float> out(n, 0.f);
  for (size_t l = 0; l < layers.size(); ++l)
    for (size_t i = 0; i < n; ++i) out[i] += layers[l]->data()[i] * gains[l];
  if (std::getenv("OKGEN_MIX")) {
    // Layer levels, for balancing the arrangement by numbers.
    for (size_t l = 0; l < layers.size(); ++l) {
      double sq = 0;
      for (float v : layers[l]->data()) sq += double(v) * v * gains[l] * gains[l];
      std::fprintf(stderr, " layer %zu rms %.3f", l, std::sqrt(sq / double(n)));
    }
    std::fprintf(stderr, "\n");
  }
  if (saturate > 0)
    for (float& s : out) s = std::tanh(s * (1 + saturate)) / (1 + saturate * 0.5f);
  if (loop) {
    // Loops: the mean is the DC (a constant shift keeps the loop seamless);
    // then bring the track to a common loudness with a soft ceiling.
    double mean = 0, sq = 0;
    for (float s : out) mean += s;
    mean /= double(n);
    for (float& s : out) s -= float(mean), sq += double(s) * s;
    float rms = float(std::sqrt(sq / double(n)));
    float g = level / std::max(rms, 1e-6f);
    const float knee = 0.75f;
    for (float& s : out) {
      float v = s * g, a = std::fabs(v);
      // Below the knee samples pass unchanged; above it they bend towards 1 without reaching a
      // hard edge. A value of 1 becomes about 0.94, then 0.91 after the final scaling.
      if (a > knee) v = std::copysign(knee + (1 - knee) * std::tanh((a - knee) / (1 - knee)), v);
      s = v * 0.97f;
    }
    // Start the file 2 ms before the downbeat: the loop point then falls in
    // the quiet tail of the last bar instead of on the first drum hit.
    const size_t lead = kRate / 500;
    std::rotate(out.begin(), out.end() - static_cast<long>(lead), out.end());
    return out;
  }
  // One-shots: block DC with a gentle high-pass, fade the very ends, peak
  // normalise to `level`.
  float prev_x = 0, prev_y = 0;
  const float r = 1 - 2 * float(M_PI) * 20 / kRate;
  for (float& s : out) {
    float y = s - prev_x + r * prev_y;
    prev_x = s, prev_y = y;
    s = y;
  }
  // Fades of 0.5 ms in and 10 ms out. They come before the peak is measured, so the finished
  // buffer's own peak lands on level.
  const size_t fin = kRate / 2000, fout = kRate / 100;
  for (size_t i = 0; i < std::min(fin, n); ++i) out[i] *= float(i) / fin;
  for (size_t i = 0; i < std::min(fout, n); ++i) out[n - 1 - i] *= float(i) / fout;
  // The tiny floor keeps a silent buffer silent instead of dividing by zero.
  float mx = 1e-9f;
  for (float s : out) mx = std::max(mx, std::fabs(s));
  for (float& s : out) s *= level / mx;
  return out;
}

void write_wav(const std::string& path, const std::vector<float>& samples) {
  std::vector<unsigned char> b;
  // Bytes are shifted out lowest first, giving the little-endian order WAV needs on any host.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
  };
  uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The size field counts what follows it: 36 header bytes plus the samples. Ten samples give 20
  // data bytes and a value of 56.
  u32(36 + data_bytes);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(data_bytes);
  for (float s : samples) {
    long v = std::lround(std::clamp(s, -1.f, 1.f) * 32767.f);
    u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  write_file(path, b);
}

// Reads pitch:length tokens, with lengths in steps; r is a rest and | is ignored. "C4:4 | r:2
// F#3:2" gives note 60 at step 0 and note 54 at step 6, as the rest moves time on without an
// event. A token with no colon throws std::runtime_error, and an unreadable number makes std::stoi
// throw.
std::vector<NoteEv> parse_notes(const std::string& line) {
  std::vector<NoteEv> out;
  std::istringstream in(line);
  std::string tok;
  int step = 0;
  while (in >> tok) {
    if (tok == "|") continue;
    size_t colon = tok.find(':');
    if (colon == std::string::npos) throw std::runtime_error("bad note token " + tok);
    std::string p = tok.substr(0, colon);
    int len = std::stoi(tok.substr(colon + 1));
    if (p != "r") {
      static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
      // The letter indexes the table directly, so it must be a capital A to G.
      int n = base[p[0] - 'A'];
      size_t k = 1;
      if (k < p.size() && p[k] == '#') ++n, ++k;
      if (k < p.size() && p[k] == 'b') --n, ++k;
      int oct = std::stoi(p.substr(k));
      out.push_back({step, len, float(12 * (oct + 1) + n)});
    }
    step += len;
  }
  return out;
}

}  // namespace ok::gen
