// The four sound effects: shot, net, post and coin.
#include <cmath>
#include <vector>

#include "sounds.h"
#include "synth.h"

namespace ok::gen {

std::vector<float> fx_shot() {
  // A foot-on-ball thump: a short falling sine, a felt click and a slap.
  Mix m(long(0.35 * kRate), false);
  Rng rng(9001);
  Svf bp, leather;
  bp.set(1800, 1.0f);
  leather.set(850, 2.5f);
  float ph = 0;
  for (long i = 0; i < m.frames(); ++i) {
    float t = float(i) / kRate;
    // Pitched high enough to carry on small speakers.
    ph += (85 + 230 * std::exp(-t * 40)) / kRate;
    float thump = std::sin(2 * float(M_PI) * ph) * std::exp(-t * 17);
    float nz = float(rng.range(-1, 1));
    bp.run(nz);
    leather.run(nz);
    float slap = bp.bp * std::exp(-t * 70) * 1.4f + leather.bp * std::exp(-t * 45) * 1.6f;
    float click = float(rng.range(-1, 1)) * std::exp(-t * 600) * 0.5f;
    m.add(i, std::tanh((thump + slap + click) * 1.5f));
  }
  return master({&m}, {1}, 0.9f, 0);
}

std::vector<float> fx_net() {
  // The net swish: noise through a band sweeping down, with a rattle.
  Mix m(long(0.7 * kRate), false);
  Rng rng(9002);
  Svf bp, lp;
  for (long i = 0; i < m.frames(); ++i) {
    float t = float(i) / kRate;
    if ((i & 7) == 0) bp.set(5200 * std::exp(-t * 2.4f) + 500, 1.6f);
    float nz = float(rng.range(-1, 1));
    bp.run(nz);
    float env = std::min(1.f, t / 0.03f) * std::exp(-t * 5.5f);
    float rattle =
        0.75f + 0.25f * std::sin(2 * float(M_PI) * 23 * t) * std::sin(2 * float(M_PI) * 37 * t);
    lp.set(900, 0.7f);
    lp.run(nz);
    float body = lp.lp * std::exp(-t * 9) * 0.6f;
    m.add(i, (bp.bp * rattle * env * 1.2f + body));
  }
  return master({&m}, {1}, 0.85f, 0);
}

std::vector<float> fx_post() {
  // A ball on a metal post: inharmonic partials with their own decays.
  Mix m(long(1.1 * kRate), false);
  Rng rng(9003);
  const float base = 610;
  const float ratio[] = {1.0f, 2.76f, 5.40f, 8.93f, 13.34f};
  const float amp[] = {1.0f, 0.6f, 0.35f, 0.2f, 0.1f};
  const float dec[] = {3.5f, 5.0f, 8.0f, 12.0f, 18.0f};
  for (long i = 0; i < m.frames(); ++i) {
    float t = float(i) / kRate;
    float s = 0;
    for (int k = 0; k < 5; ++k)
      s += amp[k] * std::sin(2 * float(M_PI) * base * ratio[k] * t * (1 + 0.0015f * k)) *
           std::exp(-t * dec[k]);
    float knock = float(rng.range(-1, 1)) * std::exp(-t * 300) * 0.8f;
    float thud = std::sin(2 * float(M_PI) * 120 * t) * std::exp(-t * 30) * 0.5f;
    m.add(i, s * 0.5f + knock + thud);
  }
  return master({&m}, {1}, 0.85f, 0);
}

std::vector<float> fx_coin() {
  // A bright three-note chime rising G6 - C7 - E7, with a shimmer.
  Mix m(long(0.9 * kRate), false);
  const float notes[] = {91, 96, 100};
  const float at[] = {0.0f, 0.07f, 0.14f};
  for (int k = 0; k < 3; ++k) {
    float hz = midi_hz(notes[k]);
    long s0 = std::lround(at[k] * kRate);
    for (long i = 0; s0 + i < m.frames(); ++i) {
      float t = float(i) / kRate;
      float env = std::min(1.f, t / 0.002f) * std::exp(-t * (k == 2 ? 4.5f : 9.f));
      float tone = std::sin(2 * float(M_PI) * hz * t) +
                   0.3f * std::sin(2 * float(M_PI) * hz * 2.01f * t) +
                   0.12f * std::sin(2 * float(M_PI) * hz * 4.2f * t) * std::exp(-t * 20);
      float trem = 1 + 0.12f * std::sin(2 * float(M_PI) * 14 * t);
      m.add(s0 + i, tone * env * trem * 0.4f);
    }
  }
  return master({&m}, {1}, 0.8f, 0);
}

}  // namespace ok::gen
