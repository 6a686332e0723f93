// The three music loops. Every loop is a whole number of bars rendered into a
// wrapping buffer, so the end flows into the start.
#include <cmath>
#include <string>
#include <vector>

#include "sounds.h"
#include "synth.h"

namespace ok::gen {
namespace {

// Notes are MIDI numbers, so adding 12 raises one by an octave. Every chord here has three tones,
// and the bell pattern in menu_theme relies on having at least that many.
struct Chord {
  std::vector<float> tones;  // pad voicing
  float root;                // bass note
};

Chord ch(std::initializer_list<float> t, float root) {
  return {t, root};
}

// MIDI numbers for readability.
constexpr float C2 = 36, D2 = 38, E2 = 40, F2 = 41, G2 = 43, Ab1 = 32, A1 = 33, Bb1 = 34, Db2 = 37;
constexpr float A2 = 45;

struct Grid {
  double bpm;
  double step() const { return 60.0 / bpm / 4; }  // a sixteenth note
  double bar() const { return step() * 16; }
  // Rounds once for the whole loop, so no error builds up from bar to bar.
  long frames(int bars) const { return std::lround(bar() * bars * kRate); }
};

// Plays a written tune starting at bar bar0, where lengths count sixteenths and transpose counts
// semitones. The line has to fit the bars left for it; nothing here checks its length.
void lay_melody(Mix& m, const Voice& v, const Grid& g, const std::string& line, int bar0, float vel,
                uint64_t seed, float transpose = 0) {
  for (const NoteEv& e : parse_notes(line)) {
    double t = bar0 * g.bar() + e.step * g.step();
    // Notes are held for 92% of their length, so repeated pitches stay apart: four steps at 100
    // bpm sound for 0.552 s out of 0.6 s. Adding step * 131 gives each note start in a line its
    // own seed.
    play(m, v, t, e.len * g.step() * 0.92, e.note + transpose, vel, seed + e.step * 131);
  }
}

}  // namespace

// ---- menu theme: calm, spacey, D minor, 100 bpm, 16 bars --------------------
std::vector<float> menu_theme() {
  // 16 bars of 2.4 s make a loop of 38.4 s.
  Grid g{100};
  const int bars = 16;
  long n = g.frames(bars);
  // Each instrument group has its own buffer so that echo, ducking and reverb can treat it alone.
  // All share the length n, which keeps them aligned in the final mix.
  Mix pad(n, true), bass(n, true), lead(n, true), arp(n, true), drums(n, true);
  // Four chords, one per bar, repeated four times over the 16 bars.
  const Chord prog[4] = {ch({62, 65, 69}, D2), ch({62, 65, 70}, Bb1), ch({60, 65, 69}, F2),
                         ch({60, 64, 67}, C2)};
  Voice padv;
  padv.wave = Wave::Saw;
  padv.unison = 3;
  padv.detune = 0.006f;
  padv.amp = {0.6f, 0.5f, 0.8f, 0.8f};
  padv.cutoff = 1100;
  padv.env_cut = 500;
  padv.fenv = {0.8f, 1.0f, 0.3f, 0.5f};
  padv.gain = 0.09f;
  Voice bassv;
  bassv.wave = Wave::Saw;
  bassv.wave2 = Wave::Sine;
  bassv.mix2 = 0.8f;
  bassv.ratio2 = 0.5f;
  bassv.amp = {0.005f, 0.2f, 0.6f, 0.08f};
  bassv.cutoff = 300;
  bassv.env_cut = 900;
  bassv.fenv = {0.002f, 0.18f, 0.1f, 0.1f};
  bassv.gain = 0.28f;
  Voice leadv;
  leadv.wave = Wave::Triangle;
  leadv.wave2 = Wave::Saw;
  leadv.mix2 = 0.25f;
  leadv.ratio2 = 1.002f;
  leadv.amp = {0.02f, 0.3f, 0.75f, 0.25f};
  leadv.cutoff = 2600;
  leadv.vib_rate = 5.2f;
  leadv.vib_depth = 0.15f;
  leadv.vib_delay = 0.25f;
  leadv.gain = 0.24f;
  Voice bell;
  bell.wave = Wave::Sine;
  bell.wave2 = Wave::Sine;
  bell.mix2 = 0.35f;
  bell.ratio2 = 3.0f;
  bell.amp = {0.002f, 0.35f, 0.0f, 0.3f};
  bell.cutoff = 6000;
  bell.gain = 0.14f;

  // Start times of the kicks, in seconds, gathered while the drums are laid down and used later to
  // duck the pad. The ducking has to wait until the bar loop is done.
  std::vector<double> kicks;
  for (int b = 0; b < bars; ++b) {
    const Chord& c = prog[b % 4];
    double t = b * g.bar();
    // Seeds are spaced ten per bar, so bar 3, tone 2 uses 1032. They stay distinct as long as a
    // chord has no more than ten tones.
    for (size_t k = 0; k < c.tones.size(); ++k)
      play(pad, padv, t, g.bar() * 0.95, c.tones[k], 1, 1000 + b * 10 + k);
    // Bass: root on the beat, octave pickups.
    const int bsteps[] = {0, 6, 8, 11, 14};
    // The first note lasts 5 steps and the others 2, so each ends before or as the next begins,
    // and the last, at step 14, ends on the bar line. Only the note at step 11 is raised an
    // octave.
    for (int k = 0; k < 5; ++k) {
      float note = c.root + ((k == 3) ? 12 : 0);
      play(bass, bassv, t + bsteps[k] * g.step(), g.step() * (k == 0 ? 5 : 2), note,
           k == 0 ? 1.f : 0.8f, 2000 + b * 10 + k);
    }
    // Bell arpeggio from bar 5 on.
    if (b >= 4) {
      // Values 0 to 2 pick a chord tone one octave up, and 3 stands for the first tone two octaves
      // up. For the opening chord 62, 65, 69 this plays 74, 77, 81, 86, 81, 77, 74, 81. Eight
      // notes at two steps each fill the bar.
      const int pat[] = {0, 1, 2, 3, 2, 1, 0, 2};
      for (int s = 0; s < 8; ++s) {
        int i = pat[s];
        float note = i < 3 ? c.tones[static_cast<size_t>(i)] + 12 : c.tones[0] + 24;
        play(arp, bell, t + s * 2 * g.step(), g.step() * 1.5, note, s % 2 ? 0.7f : 1.f,
             3000 + b * 16 + s);
      }
    }
    // Drums: light in the first four bars, a laid-back groove after.
    bool full = b >= 4;
    for (int s = 0; s < 16; ++s) {
      double ts = t + s * g.step();
      // The light bars have kicks at steps 0 and 7, and the full groove adds one at step 10. Each
      // time is recorded along with the sound, so the pad dips with every kick.
      if (s == 0 || s == 7 || (full && s == 10)) {
        kick(drums, ts, full ? 0.9f : 0.55f, 0.8f);
        kicks.push_back(ts);
      }
      if (full && (s == 4 || s == 12)) snare(drums, ts, 0.55f, 4000 + b * 16 + s);
      // Hats fall on every second step and are softer on the beat (0.5) than between beats (0.8),
      // which puts the weight on the offbeat.
      if (s % 2 == 0) hat(drums, ts, s % 4 == 0 ? 0.5f : 0.8f, false, 5000 + b * 16 + s);
      if (full && s == 14) hat(drums, ts, 0.5f, true, 6000 + b);
    }
    // The last beat of the loop gets four snares rising from 0.25 to 0.55, leading back into bar
    // 0.
    if (b == bars - 1)
      for (int s = 12; s < 16; ++s)
        snare(drums, t + s * g.step(), 0.25f + 0.1f * (s - 12), 7000 + s);
  }
  // Each tune adds up to 128 steps, which is eight bars of 16. The second starts at bar 8, so
  // together they fill the loop; an edit that changes a length shifts everything after it.
  const char* mel_a =
      "F5:6 E5:2 D5:4 A4:4 Bb4:6 C5:2 D5:4 F5:4 E5:6 D5:2 C5:4 A4:4 G4:8 r:4 E5:2 F5:2 "
      "F5:6 E5:2 D5:4 A5:4 G5:6 F5:2 D5:4 Bb4:4 C5:4 F5:4 E5:4 C5:4 D5:12 r:4";
  const char* mel_b =
      "A5:4 G5:2 F5:2 E5:4 F5:4 D5:8 F5:4 Bb5:4 A5:4 G5:2 F5:2 G5:4 A5:4 G5:8 E5:4 C5:4 "
      "D5:4 F5:4 A5:4 D6:4 C6:6 Bb5:2 A5:4 F5:4 G5:4 A5:2 G5:2 F5:4 E5:4 E5:8 r:8";
  lay_melody(lead, leadv, g, mel_a, 0, 1, 100);
  lay_melody(lead, leadv, g, mel_b, 8, 1, 200);
  // Three steps are 0.45 s at this tempo, so the repeats fall between the beats and stay in time
  // if bpm changes.
  echo(lead, g.step() * 3, 0.35f, 0.35f, 2500);
  echo(arp, g.step() * 3, 0.45f, 0.5f, 3000);
  // Ducking comes before the reverb, so the dips shape the dry pad while the reverb's tail carries
  // on through them.
  duck(pad, kicks, 0.35f, 0.25);
  reverb(pad, 0.5f, 0.8f);
  reverb(lead, 0.35f, 0.78f);
  reverb(arp, 0.4f, 0.8f);
  // The levels are listed in the same order as the mixes, so both lists must be reordered or
  // extended together.
  return master({&pad, &bass, &lead, &arp, &drums}, {0.9f, 0.9f, 1.1f, 1.3f, 0.7f}, 0.16f, 0);
}

// ---- match theme: driving, A minor, 150 bpm, 20 bars ------------------------
std::vector<float> match_theme() {
  // A step is 0.1 s and a bar 1.6 s, so the 20 bars last 32 s.
  Grid g{150};
  const int bars = 20;
  long n = g.frames(bars);
  Mix pad(n, true), bass(n, true), lead(n, true), drums(n, true), stab(n, true);
  const Chord Am = ch({64, 69, 72}, A1), F = ch({65, 69, 72}, F2 - 12), C = ch({64, 67, 72}, C2),
              G = ch({62, 67, 71}, G2 - 12), Em = ch({64, 67, 71}, E2 - 12),
              Dm = ch({62, 65, 69}, D2), Gs = ch({62, 67, 71}, G2 - 12);
  // Here there is one chord for each bar, indexed directly. Raising bars without adding chords
  // would leave empty entries at the end: no pad or stab tones, and a bass root of 0.
  const Chord prog[bars] = {Am, F, C, G, Am, F, C, G, F, G, Em, Am, F, G, Am, Am, Dm, Em, F, Gs};
  Voice padv;
  padv.wave = Wave::Saw;
  padv.unison = 3;
  padv.detune = 0.007f;
  padv.amp = {0.08f, 0.3f, 0.7f, 0.3f};
  padv.cutoff = 1500;
  padv.env_cut = 1200;
  padv.fenv = {0.05f, 0.6f, 0.2f, 0.3f};
  padv.gain = 0.07f;
  Voice bassv;
  bassv.wave = Wave::Saw;
  bassv.wave2 = Wave::Square;
  bassv.mix2 = 0.5f;
  bassv.ratio2 = 0.5f;
  bassv.amp = {0.003f, 0.12f, 0.55f, 0.05f};
  bassv.cutoff = 350;
  bassv.env_cut = 1800;
  bassv.fenv = {0.001f, 0.12f, 0.05f, 0.05f};
  bassv.q = 1.4f;
  bassv.gain = 0.26f;
  Voice leadv;
  leadv.wave = Wave::Square;
  leadv.pulse = 0.3f;
  leadv.unison = 2;
  leadv.detune = 0.004f;
  leadv.wave2 = Wave::Saw;
  leadv.mix2 = 0.3f;
  leadv.amp = {0.005f, 0.15f, 0.7f, 0.12f};
  leadv.cutoff = 2200;
  leadv.env_cut = 2500;
  leadv.fenv = {0.002f, 0.15f, 0.2f, 0.1f};
  leadv.vib_rate = 6;
  leadv.vib_depth = 0.12f;
  leadv.vib_delay = 0.18f;
  leadv.gain = 0.16f;
  // Starts from the pad's finished settings and replaces only amp, cutoff and gain. Later edits to
  // padv above this line therefore change the stabs too.
  Voice stabv = padv;
  stabv.amp = {0.003f, 0.12f, 0.0f, 0.08f};
  stabv.cutoff = 2500;
  stabv.gain = 0.08f;

  std::vector<double> kicks;
  for (int b = 0; b < bars; ++b) {
    const Chord& c = prog[b];
    double t = b * g.bar();
    // Bars 8 to 15 form the middle section. The stabs drop out there and the pad moves up an
    // octave into their register.
    bool sec_b = b >= 8 && b < 16;
    for (size_t k = 0; k < c.tones.size(); ++k)
      play(pad, padv, t, g.bar() * 0.96, c.tones[k] - (sec_b ? 0 : 12), 1, 1100 + b * 10 + k);
    for (int s = 0; s < 16; s += 2) {
      // Even eighths play the root and odd ones the octave above, so bar 0 alternates 33 and 45.
      // The louder notes at steps 0, 4, 8 and 12 are the roots.
      float note = c.root + ((s / 2) % 2 ? 12 : 0);
      play(bass, bassv, t + s * g.step(), g.step() * 1.6, note, s % 4 == 0 ? 1.f : 0.8f,
           2100 + b * 16 + s);
    }
    // Four offbeat chords per bar. In the seed, s * 3 + k gives every tone its own value: the
    // largest is 14 * 3 + 2 = 44, still below the next bar's first at 40 + 9 = 49.
    if (!sec_b)
      for (int s : {3, 6, 11, 14})
        for (size_t k = 0; k < c.tones.size(); ++k)
          play(stab, stabv, t + s * g.step(), g.step() * 0.8, c.tones[k], 1,
               3100 + b * 40 + s * 3 + k);
    for (int s = 0; s < 16; ++s) {
      double ts = t + s * g.step();
      // One kick on each beat, which gives the ducking below a steady pulse of 0.4 s.
      if (s % 4 == 0) {
        kick(drums, ts, 1.f);
        kicks.push_back(ts);
      }
      if (s == 4 || s == 12) {
        snare(drums, ts, 0.8f, 4100 + b * 16 + s);
        clap(drums, ts, 0.35f, 4200 + b * 16 + s);
      }
      // Hats run on all 16 steps, stronger on the even ones. The middle section lays a second one
      // over the step halfway between beats.
      hat(drums, ts, s % 2 ? 0.45f : 0.75f, false, 5100 + b * 16 + s);
      if (sec_b && s % 4 == 2) hat(drums, ts, 0.45f, true, 5500 + b * 16 + s);
    }
    // Marks the start of the three sections, which are also the bars where the three tunes enter.
    if (b == 0 || b == 8 || b == 16) crash(drums, t, 0.9f, 6100 + b);
    // Four toms stepping down through 180, 155, 130 and 105 fill the last beat before a new
    // section.
    if (b == 7 || b == 15)
      for (int s = 12; s < 16; ++s) tom(drums, t + s * g.step(), 0.7f, 180.f - (s - 12) * 25);
    // A snare roll over the last half bar climbs from 0.35 to 0.77 and leads back to the crash in
    // bar 0.
    if (b == bars - 1)
      for (int s = 8; s < 16; ++s)
        snare(drums, t + s * g.step(), 0.35f + 0.06f * (s - 8), 7100 + s);
  }
  // The first two tunes are 128 steps each and the third is 64, which gives 8 + 8 + 4 = 20 bars.
  const char* mel_a =
      "A4:2 C5:2 E5:2 A5:2 G5:2 E5:2 D5:2 E5:2 F5:2 E5:2 C5:2 A4:2 C5:4 A4:4 "
      "G4:2 C5:2 E5:2 G5:2 F5:2 E5:2 D5:2 C5:2 D5:4 B4:4 G4:4 D5:2 E5:2 "
      "A4:2 C5:2 E5:2 A5:2 G5:2 E5:2 D5:2 E5:2 F5:2 E5:2 C5:2 A4:2 C5:4 A4:4 "
      "G4:2 C5:2 E5:2 G5:2 F5:2 E5:2 D5:2 C5:2 B4:4 D5:4 G5:8";
  const char* mel_b =
      "A5:8 G5:4 F5:4 G5:8 F5:4 D5:4 E5:8 D5:4 B4:4 C5:12 E5:4 "
      "F5:8 E5:4 D5:4 D5:4 E5:4 F5:4 G5:4 A5:8 E5:4 C5:4 A4:4 r:4 A5:2 G5:2 E5:2 C5:2";
  const char* mel_c =
      "D5:2 F5:2 A5:2 D5:2 F5:2 A5:2 D6:4 E5:2 G5:2 B5:2 E5:2 G5:2 B5:2 E6:4 "
      "F5:2 A5:2 C6:2 F5:2 A5:2 C6:2 F6:4 G5:4 F5:2 E5:2 D5:4 B4:4";
  lay_melody(lead, leadv, g, mel_a, 0, 1, 300);
  lay_melody(lead, leadv, g, mel_b, 8, 1, 400);
  // Doubles the middle tune an octave higher at about a third of the strength. The seed base of
  // 450 instead of 400 keeps the two layers from sharing a seed on any note.
  lay_melody(lead, leadv, g, mel_b, 8, 0.35f, 450, 12);
  lay_melody(lead, leadv, g, mel_c, 16, 1, 500);
  echo(lead, g.step() * 3, 0.3f, 0.25f, 3000);
  // The same kick times drive three ducks, with the largest values for the pad and the smallest
  // for the bass. The lead is left alone so the tune stays level.
  duck(pad, kicks, 0.5f, 0.18);
  duck(stab, kicks, 0.4f, 0.15);
  duck(bass, kicks, 0.3f, 0.12);
  reverb(pad, 0.35f, 0.75f);
  reverb(lead, 0.2f, 0.7f);
  reverb(drums, 0.08f, 0.6f);
  return master({&pad, &bass, &lead, &drums, &stab}, {1.2f, 1, 0.32f, 0.5f, 3}, 0.18f, 0.1f);
}

// ---- boss theme: menacing, C minor, 160 bpm, 24 bars ------------------------
std::vector<float> boss_theme() {
  // A step is 0.09375 s and a bar 1.5 s, so the 24 bars last 36 s.
  Grid g{160};
  const int bars = 24;
  long n = g.frames(bars);
  Mix pad(n, true), bass(n, true), lead(n, true), drums(n, true);
  const Chord Cm = ch({60, 63, 67}, C2), Ab = ch({60, 63, 68}, Ab1 + 12 - 12),
              Bb = ch({62, 65, 70}, Bb1), Db = ch({61, 65, 68}, Db2), G = ch({59, 62, 67}, G2 - 12),
              Fm = ch({60, 65, 68}, F2 - 12);
  // One chord per bar again, in three rows of eight that match the entries of the tunes at bars 0,
  // 8 and 16.
  const Chord prog[bars] = {Cm, Cm, Ab, Bb, Cm, Cm, Db, G,  Ab, Bb, Cm, Cm,
                            Ab, Bb, G,  G,  Fm, Fm, Cm, Cm, Db, Db, G,  G};
  Voice brass;
  brass.wave = Wave::Saw;
  brass.unison = 3;
  brass.detune = 0.008f;
  brass.amp = {0.03f, 0.4f, 0.6f, 0.2f};
  brass.cutoff = 700;
  brass.env_cut = 2200;
  brass.fenv = {0.06f, 0.4f, 0.25f, 0.2f};
  brass.gain = 0.08f;
  Voice bassv;
  bassv.wave = Wave::Saw;
  bassv.wave2 = Wave::Saw;
  bassv.mix2 = 0.7f;
  bassv.ratio2 = 0.501f;
  bassv.amp = {0.002f, 0.08f, 0.6f, 0.03f};
  bassv.cutoff = 260;
  bassv.env_cut = 1400;
  bassv.fenv = {0.001f, 0.07f, 0.05f, 0.03f};
  bassv.q = 1.6f;
  bassv.drive = 2.0f;
  bassv.gain = 0.22f;
  Voice leadv;
  leadv.wave = Wave::Saw;
  leadv.unison = 3;
  leadv.detune = 0.01f;
  leadv.wave2 = Wave::Square;
  leadv.mix2 = 0.3f;
  leadv.ratio2 = 2.0f;
  leadv.amp = {0.004f, 0.2f, 0.75f, 0.1f};
  leadv.cutoff = 1800;
  leadv.env_cut = 3000;
  leadv.fenv = {0.002f, 0.2f, 0.3f, 0.1f};
  leadv.vib_rate = 6.5f;
  leadv.vib_depth = 0.2f;
  leadv.vib_delay = 0.15f;
  leadv.glide_from = -1.0f;
  leadv.glide_time = 0.02f;
  leadv.drive = 0.8f;
  leadv.gain = 0.13f;

  std::vector<double> kicks;
  for (int b = 0; b < bars; ++b) {
    const Chord& c = prog[b];
    double t = b * g.bar();
    // Brass hits on the changes, sustained otherwise.
    for (size_t k = 0; k < c.tones.size(); ++k) {
      // The brass plays twice in every bar, an octave below the written chord: from step 0 for 6
      // steps, then more softly from step 10 for 5. The gap between them leaves room for the
      // drums.
      play(pad, brass, t, g.step() * 6, c.tones[k] - 12, 1, 1200 + b * 10 + k);
      play(pad, brass, t + g.step() * 10, g.step() * 5, c.tones[k] - 12, 0.8f, 1300 + b * 10 + k);
    }
    for (int s = 0; s < 16; ++s) {
      // Step 6 jumps an octave. Step 14 meets both conditions and rises by 12 + 10 = 22 semitones,
      // so a root of 36 gives 48 at step 6 and 58 at step 14.
      float note = c.root + (s % 8 == 6 ? 12 : 0) + (s == 14 ? 10 : 0);
      play(bass, bassv, t + s * g.step(), g.step() * 0.7, note, s % 4 == 0 ? 1.f : 0.75f,
           2200 + b * 16 + s);
    }
    // Bars 16 to 19 thin the drums out to kicks at 0 and 10 and a single snare at step 8. The
    // other bars use the seven kicks of kpat with snares at 4 and 12.
    bool halftime = b >= 16 && b < 20;
    const bool kpat[16] = {1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 0};
    for (int s = 0; s < 16; ++s) {
      double ts = t + s * g.step();
      if (halftime ? (s == 0 || s == 10) : kpat[s]) {
        kick(drums, ts, 1.f, 1.1f);
        kicks.push_back(ts);
      }
      if (halftime ? s == 8 : (s == 4 || s == 12)) snare(drums, ts, 0.85f, 4300 + b * 16 + s);
      if (s % 2 == 0) hat(drums, ts, 0.6f, s % 4 == 2 && !halftime, 5300 + b * 16 + s);
    }
    // A crash opens each group of eight bars, and toms falling from 200 to 95 fill the second half
    // of its last bar. Bar 23 is such a bar, so the fill also leads back to the start of the loop.
    if (b % 8 == 0) crash(drums, t, 1.f, 6300 + b);
    if (b % 8 == 7)
      for (int s = 8; s < 16; ++s) tom(drums, t + s * g.step(), 0.8f, 200.f - (s - 8) * 15);
  }
  // All three tunes are 128 steps long and follow one another at bars 0, 8 and 16, filling the 24
  // bars exactly.
  const char* mel_a =
      "C5:3 C5:3 Eb5:2 G5:4 F5:2 Eb5:2 D5:4 Eb5:2 D5:2 C5:4 G4:4 "
      "Ab4:3 C5:3 Eb5:2 Ab5:4 G5:2 F5:2 G5:4 F5:4 D5:4 Bb4:4 "
      "C5:3 C5:3 Eb5:2 G5:4 Bb5:2 Ab5:2 G5:4 F5:2 Eb5:2 D5:4 Eb5:4 "
      "F5:4 Ab5:4 Db6:4 Ab5:4 B5:8 G5:4 D5:4";
  const char* mel_b =
      "C6:8 Bb5:4 Ab5:4 Bb5:8 Ab5:4 G5:4 G5:12 Eb5:4 C5:8 D5:4 Eb5:4 "
      "F5:8 Eb5:4 C5:4 D5:8 F5:4 Bb5:4 B5:8 D6:4 B5:4 G5:8 r:4 G4:2 B4:2";
  const char* mel_c =
      "C5:2 F5:2 Ab5:2 C6:2 Ab5:2 F5:2 C5:2 F5:2 Ab5:4 G5:4 F5:4 Eb5:4 "
      "C5:2 Eb5:2 G5:2 C6:2 G5:2 Eb5:2 C5:2 Eb5:2 G5:4 F5:4 Eb5:4 D5:4 "
      "Db5:2 F5:2 Ab5:2 Db6:2 Ab5:2 F5:2 Db5:2 F5:2 Ab5:4 F5:4 Db5:4 F5:4 "
      "G5:2 B5:2 D6:2 G6:2 D6:2 B5:2 G5:2 B5:2 D6:4 C6:2 B5:2 G5:4 B4:4";
  lay_melody(lead, leadv, g, mel_a, 0, 1, 600);
  lay_melody(lead, leadv, g, mel_b, 8, 1, 700);
  // Here the second layer lies an octave below the tune, which thickens it without adding a higher
  // voice.
  lay_melody(lead, leadv, g, mel_b, 8, 0.3f, 750, -12);
  lay_melody(lead, leadv, g, mel_c, 16, 1, 800);
  // Two steps, or 0.1875 s, is a shorter echo than the three steps used in the other themes.
  echo(lead, g.step() * 2, 0.25f, 0.2f, 2500);
  duck(pad, kicks, 0.45f, 0.14);
  reverb(pad, 0.3f, 0.7f);
  reverb(lead, 0.22f, 0.72f);
  reverb(drums, 0.1f, 0.65f);
  return master({&pad, &bass, &lead, &drums}, {1.5f, 1, 1.8f, 0.38f}, 0.19f, 0.1f);
}

}  // namespace ok::gen
