// The background music: 16 bars of bright pop at 128 BPM in C major (30 s), electric piano chords, a bouncing bass,
// a soft lead with an echo, and light drums. Every note's tail and the echo wrap around the end, so the loop point
// cannot be heard.
#include "music.h"

#include <algorithm>
#include <array>

namespace sfx {
namespace {

constexpr double kBeatsPerMinute = 128;
constexpr double kBeat = 60.0 / kBeatsPerMinute;
constexpr int kBars = 16;
constexpr double kBar = 4 * kBeat;
constexpr double kLoopSeconds = kBars * kBar;

// A note in beats from the start of its bar.
struct Note {
  double beat, length;
  int midi;
};

// One chord per bar: a four-chord progression twice, then a lift through the relative minor and back home.
struct Chord {
  std::array<int, 3> voicing;  // close voicing around middle C, so the piano moves smoothly
  int root;                    // bass note
};
constexpr Chord kC{{60, 64, 67}, 48}, kG{{59, 62, 67}, 43}, kAm{{57, 60, 64}, 45}, kF{{57, 60, 65}, 41},
    kEm{{55, 59, 64}, 40};
constexpr std::array<Chord, kBars> kProgression = {kC, kG, kAm, kF, kC, kG, kAm, kF, kF, kG, kEm, kAm, kF, kG, kC, kG};

// The lead, bar by bar: a question-and-answer tune in the first eight bars, a climbing one in the second eight.
const std::array<std::vector<Note>, kBars> kMelody = {{
    {{0, 1, 76}, {1, 0.5, 79}, {1.5, 0.5, 76}, {2, 0.5, 74}, {2.5, 1.5, 72}},
    {{0, 1, 74}, {1, 0.5, 71}, {1.5, 0.5, 74}, {2, 1.5, 79}},
    {{0, 0.5, 72}, {0.5, 0.5, 76}, {1, 1, 81}, {2, 0.5, 79}, {2.5, 1.5, 76}},
    {{0, 1, 77}, {1, 0.5, 76}, {1.5, 0.5, 74}, {2, 2, 72}},
    {{0, 0.5, 76}, {0.5, 0.5, 76}, {1, 1, 79}, {2, 1, 84}, {3, 0.5, 83}, {3.5, 0.5, 81}},
    {{0, 1.5, 79}, {1.5, 0.5, 74}, {2, 0.5, 79}, {2.5, 0.5, 81}, {3, 1, 83}},
    {{0, 1, 84}, {1, 0.5, 83}, {1.5, 0.5, 81}, {2, 2, 76}},
    {{0, 0.5, 77}, {0.5, 0.5, 79}, {1, 1, 81}, {2, 2, 79}},
    {{0, 1.5, 81}, {1.5, 0.5, 79}, {2, 0.5, 77}, {2.5, 0.5, 76}, {3, 1, 77}},
    {{0, 1.5, 79}, {1.5, 0.5, 77}, {2, 0.5, 76}, {2.5, 0.5, 74}, {3, 1, 71}},
    {{0, 1, 76}, {1, 1, 79}, {2, 1.5, 83}, {3.5, 0.5, 81}},
    {{0, 2, 81}, {2, 1, 76}, {3, 1, 72}},
    {{0, 0.5, 77}, {0.5, 0.5, 81}, {1, 1, 84}, {2, 0.5, 81}, {2.5, 1.5, 77}},
    {{0, 0.5, 79}, {0.5, 0.5, 83}, {1, 1, 86}, {2, 0.5, 83}, {2.5, 1.5, 79}},
    {{0, 1, 76}, {1, 1, 79}, {2, 2, 84}},
    {{0, 1, 83}, {1, 0.5, 81}, {1.5, 0.5, 79}, {2, 1, 74}},
}};

// Piano hits per bar in a 3+3+2 push, and the bass's eighths (0 = root, 12 = octave up).
constexpr Note kCompRhythm[] = {{0, 1.25, 0}, {1.5, 1.25, 0}, {3, 0.9, 0}};
constexpr Note kBassLine[] = {{0, 0.4, 0}, {0.5, 0.4, 0}, {1, 0.4, 0}, {1.5, 0.4, 12},
                              {2, 0.4, 0}, {2.5, 0.4, 0}, {3, 0.4, 0}, {3.5, 0.4, 12}};

double Seconds(int bar, double beat) { return bar * kBar + beat * kBeat; }

// Electric piano: a sine modulating a sine at the same frequency, bright on the strike and mellowing as it rings.
auto Piano(int midi, double held) {
  const double f = MidiToHz(midi);
  return [=](double t) {
    const double index = 0.3 + 1.6 * std::exp(-t / 0.25);
    const float tone = static_cast<float>(std::sin(kTwoPi * f * t + index * std::sin(kTwoPi * f * t)));
    return tone * Decay(t, 0.9) * Adsr(t, held, 0.004, 0.01, 1.0f, 0.09);
  };
}

// Bass: a few harmonics over the fundamental so it carries on small speakers too.
auto Bass(int midi, double held) {
  const double f = MidiToHz(midi);
  return [=](double t) {
    const float tone = Sine(f * t) + 0.45f * Sine(2 * f * t) + 0.2f * Sine(3 * f * t) + 0.08f * Sine(4 * f * t);
    return tone * Adsr(t, held, 0.004, 0.08, 0.7f, 0.04);
  };
}

// Lead: a soft triangle with a gentle vibrato that comes in on held notes.
auto Lead(int midi, double held) {
  const double f = MidiToHz(midi);
  return [=, phase = 0.0](double t) mutable {
    const double vibrato = std::min(1.0, std::max(0.0, t - 0.18) / 0.25) * 0.0045 * std::sin(kTwoPi * 5.0 * t);
    phase += f * (1 + vibrato) / kRate;
    const float tone = Triangle(phase, f) + 0.25f * Sine(2 * phase);
    return tone * Adsr(t, held, 0.012, 0.15, 0.7f, 0.09);
  };
}

void AddDrums(Buffer& drums) {
  Noise noise(71);
  auto kick = [](double t) {
    const double phase = 45 * t + 105 * 0.03 * (1 - std::exp(-t / 0.03));  // integral of a falling pitch
    return Sine(phase) * Decay(t, 0.17) * std::min(1.0f, static_cast<float>(t / 0.001));
  };
  for (int bar = 0; bar < kBars; ++bar) {
    for (double beat : {0.0, 2.0, 2.5}) AddAt(drums, Seconds(bar, beat), 0.5, kick, true);
    // Snare on two and four; the last beat of bars 8 and 16 gets a little fill that leads into the next phrase.
    struct Hit {
      double beat;
      float gain;
    };
    std::vector<Hit> snares = {{1.0, 1.0f}, {3.0, 1.0f}};
    if (bar == 7 || bar == 15) snares.insert(snares.end(), {{3.5, 0.6f}, {3.75, 0.8f}});
    for (const Hit& hit : snares) {
      Biquad body = Biquad::Bandpass(1900, 0.7);
      const float gain = hit.gain;
      AddAt(
          drums, Seconds(bar, hit.beat), 0.3,
          [&, gain](double t) {
            return gain * (body.Process(noise.Next()) * Decay(t, 0.08) * 1.2f + 0.5f * Sine(185 * t) * Decay(t, 0.04));
          },
          true);
    }
    // Closed hats on the eighths, the off-beats a touch louder for lift.
    for (int eighth = 0; eighth < 8; ++eighth) {
      Biquad hiss = Biquad::Highpass(7500, 0.7);
      const float gain = eighth % 2 ? 0.32f : 0.2f;
      AddAt(
          drums, Seconds(bar, eighth * 0.5), 0.12,
          [&, gain](double t) { return hiss.Process(noise.Next()) * Decay(t, 0.022) * gain; }, true);
    }
  }
}

}  // namespace

Buffer MakeBackgroundMusic() {
  Buffer piano = MakeBuffer(kLoopSeconds);
  Buffer bass = MakeBuffer(kLoopSeconds);
  Buffer lead = MakeBuffer(kLoopSeconds);
  Buffer drums = MakeBuffer(kLoopSeconds);
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = kProgression[bar];
    for (const Note& hit : kCompRhythm) {
      for (int midi : chord.voicing) {
        AddAt(piano, Seconds(bar, hit.beat), hit.length * kBeat + 0.1, Piano(midi, hit.length * kBeat), true);
      }
    }
    for (const Note& n : kBassLine) {
      AddAt(bass, Seconds(bar, n.beat), n.length * kBeat + 0.05, Bass(chord.root + n.midi, n.length * kBeat), true);
    }
    for (const Note& n : kMelody[bar]) {
      AddAt(lead, Seconds(bar, n.beat), n.length * kBeat + 0.1, Lead(n.midi, n.length * kBeat * 0.92), true);
    }
  }
  AddDrums(drums);

  // Echo on the lead, a dotted eighth behind: summed as a wrapped series so it rings across the loop point too.
  const size_t delay = IndexOf(0.75 * kBeat);
  Buffer echo(lead.size(), 0.0f);
  float feedback = 0.32f;
  for (int tap = 1; tap <= 6; ++tap, feedback *= 0.32f) {
    for (size_t i = 0; i < lead.size(); ++i) echo[(i + tap * delay) % lead.size()] += lead[i] * feedback;
  }
  FilterLoop(echo, Biquad::Lowpass(3500, 0.7));

  Buffer mix(piano.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    mix[i] = 0.09f * piano[i] + 0.26f * bass[i] + 0.24f * lead[i] + 0.13f * echo[i] + 0.5f * drums[i];
  }
  FilterLoop(mix, Biquad::Highpass(30, 0.7));
  return mix;
}

}  // namespace sfx
