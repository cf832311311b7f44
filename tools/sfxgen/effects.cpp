// Recipes for the short sounds and the engine loop. Each returns raw audio; the catalogue in main.cpp sets levels.
#include "effects.h"

#include <algorithm>

namespace sfx {

Buffer MakeClick() {
  // A crisp UI tick: a short high ping with a breath of noise on the attack.
  Buffer out = MakeBuffer(0.045);
  Noise noise(11);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const float ping = Sine(1850 * t) * Decay(t, 0.006) + 0.4f * Sine(930 * t) * Decay(t, 0.010);
    const float breath = noise.Next() * Decay(t, 0.0012) * 0.5f;
    out[i] = ping + breath;
  }
  FilterOnce(out, Biquad::Lowpass(9000, 0.7));
  FadeEdges(out, 0.0003, 0.004);
  return out;
}

Buffer MakeBackButtonClick() {
  // Softer and lower than the tick: a rounded knock that falls in pitch.
  Buffer out = MakeBuffer(0.08);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double f = 430 + 300 * std::exp(-t / 0.012);
    phase += f / kRate;
    out[i] = (Sine(phase) + 0.2f * Sine(2 * phase)) * Decay(t, 0.014);
  }
  FilterOnce(out, Biquad::Lowpass(3000, 0.7));
  FadeEdges(out, 0.0015, 0.01);
  return out;
}

Buffer MakePlayButtonClick() {
  // A bright two-step rising blip that says "go".
  Buffer out = MakeBuffer(0.22);
  auto blip = [](double frequency, double length) {
    return
        [=](double t) { return Square(frequency * t, frequency) * 0.35f * Adsr(t, length, 0.002, 0.03, 0.6f, 0.05); };
  };
  AddAt(out, 0.0, 0.09, blip(MidiToHz(84), 0.05));   // C6
  AddAt(out, 0.06, 0.16, blip(MidiToHz(91), 0.08));  // G6
  FilterOnce(out, Biquad::Lowpass(7000, 0.7));
  FadeEdges(out, 0.0005, 0.01);
  return out;
}

Buffer MakeCarSelection() {
  // A whoosh of swept noise that lands on a soft bell chime.
  Buffer out = MakeBuffer(0.75);
  Noise noise(23);
  Biquad sweep;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double rise = std::clamp(t / 0.22, 0.0, 1.0);
    const double center = 350 + 2600 * std::sin(kPi * 0.5 * rise) - (t > 0.22 ? 1800 * (t - 0.22) / 0.2 : 0);
    sweep.SetBandpass(std::max(center, 300.0), 1.4);
    const float envelope = static_cast<float>(std::sin(kPi * std::clamp(t / 0.42, 0.0, 1.0)));
    out[i] = sweep.Process(noise.Next()) * envelope * envelope * 0.9f;
  }
  AddAt(out, 0.18, 0.57, [](double t) {
    // Two-operator bell: the modulator's index fades, so the strike is bright and the ring is pure.
    const double f = MidiToHz(88);  // E6
    const double index = 2.2 * std::exp(-t / 0.08);
    const float bell = static_cast<float>(std::sin(kTwoPi * f * t + index * std::sin(kTwoPi * f * 3.5 * t)));
    return (bell + 0.3f * Sine(f * 2.01 * t) * Decay(t, 0.08)) * Decay(t, 0.22) * 0.45f *
           static_cast<float>(std::min(1.0, t / 0.002));
  });
  FadeEdges(out, 0.001, 0.03);
  return out;
}

Buffer MakeCrash() {
  // A heavy low thud, a crunch of bent metal and a scatter of glass.
  Buffer out = MakeBuffer(1.3);
  Noise noise(31);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    phase += (38 + 70 * std::exp(-t / 0.05)) / kRate;
    out[i] = Sine(phase) * Decay(t, 0.16) * std::min(1.0f, static_cast<float>(t / 0.002));
  }
  Buffer crunch = MakeBuffer(1.3);
  for (size_t i = 0; i < crunch.size(); ++i) crunch[i] = noise.Next() * Decay(TimeOf(i), 0.12) * 0.8f;
  FilterOnce(crunch, Biquad::Lowpass(2200, 0.8));
  // Grains of metal: short resonant noise bursts, thinning out as the wreck settles.
  for (int g = 0; g < 34; ++g) {
    const double start = 0.5 * std::pow(noise.Uniform(0, 1), 1.8);
    const double length = noise.Uniform(0.006, 0.03);
    const double center = noise.Uniform(900, 4200);  // one draw per statement: argument order is unspecified
    const double q = noise.Uniform(3, 9);
    Biquad ring = Biquad::Bandpass(center, q);
    const float gain = static_cast<float>(noise.Uniform(0.5, 1.4) * std::exp(-start / 0.25));
    AddAt(crunch, start, length * 3,
          [&](double t) { return ring.Process(noise.Next()) * Decay(t, length) * gain * 3; });
  }
  for (int g = 0; g < 9; ++g) {
    const double start = noise.Uniform(0.04, 0.6);
    const double f = noise.Uniform(3200, 7200);
    const float gain = static_cast<float>(noise.Uniform(0.05, 0.14));
    AddAt(crunch, start, 0.15, [=](double t) { return Sine(f * t) * Decay(t, 0.025) * gain; });
  }
  for (size_t i = 0; i < out.size(); ++i) out[i] += crunch[i];
  FadeEdges(out, 0.0005, 0.1);
  return out;
}

Buffer MakeGameFailed() {
  // The sad-trombone fall: four notes sliding down by semitones, the last one wobbling.
  Buffer out = MakeBuffer(2.6);
  struct Note {
    double start, held, midi;
  };
  constexpr Note kNotes[] = {{0.00, 0.34, 67}, {0.40, 0.34, 66}, {0.80, 0.34, 65}, {1.20, 1.05, 64}};
  for (const Note& n : kNotes) {
    double phase = 0;
    Biquad tone;
    AddAt(out, n.start, n.held + 0.12, [&, n](double t) {
      const double scoop = -0.35 * std::exp(-t / 0.03);  // brass players slide up into the note
      const double vibrato = n.held > 0.5 ? 0.3 * std::min(1.0, t / 0.4) * std::sin(kTwoPi * 5.2 * t) : 0;
      const double f = MidiToHz(n.midi + scoop + vibrato);
      phase += f / kRate;
      const float envelope = Adsr(t, n.held, 0.03, 0.12, 0.75f, 0.1);
      // Brightness follows loudness, the way a brass tone opens up when blown harder.
      tone.SetLowpass(400 + 2200 * envelope, 0.9);
      return tone.Process(Saw(phase, f)) * envelope;
    });
  }
  FadeEdges(out, 0.001, 0.05);
  return out;
}

Buffer MakeIndicatorTick() {
  // One relay click: a hard snap on top of a small hollow body.
  Buffer out = MakeBuffer(0.06);
  Noise noise(41);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const float snap = Sine(3300 * t) * Decay(t, 0.0015) + 0.6f * Sine(1150 * t) * Decay(t, 0.004);
    const float body = 0.5f * Sine(440 * t) * Decay(t, 0.009);
    out[i] = snap + body + noise.Next() * Decay(t, 0.0007) * 0.6f;
  }
  FilterOnce(out, Biquad::Lowpass(8000, 0.7));
  FadeEdges(out, 0.0002, 0.01);
  return out;
}

Buffer MakeEngine() {
  // Idle of a four-cylinder: 30 firings a second, each a damped thump through the exhaust's resonances. The loop is
  // 2 s, a whole number of firing periods, and every tail and filter wraps around, so it repeats without a seam.
  constexpr double kLoopSeconds = 2.0;
  constexpr int kFirings = 60;
  Buffer out = MakeBuffer(kLoopSeconds);
  Noise noise(53);
  for (int k = 0; k < kFirings; ++k) {
    const double start = k * kLoopSeconds / kFirings + noise.Uniform(-0.0006, 0.0006);
    // Alternate firings differ a little, as real cylinders do; that uneven beat is what makes it sound like a motor.
    const float strength = static_cast<float>((k % 2 ? 0.82 : 1.0) * noise.Uniform(0.88, 1.12));
    AddAt(
        out, std::max(start, 0.0), 0.09,
        [=](double t) {
          return strength * (Sine(92 * t) * Decay(t, 0.013) + 0.5f * Sine(205 * t) * Decay(t, 0.008) +
                             0.25f * Sine(510 * t) * Decay(t, 0.003));
        },
        true);
  }
  Buffer rumble(out.size());
  for (float& x : rumble) x = noise.Next() * 0.12f;
  FilterLoop(rumble, Biquad::Lowpass(180, 0.7));
  for (size_t i = 0; i < out.size(); ++i) out[i] += rumble[i];
  FilterLoop(out, Biquad::Lowpass(1400, 0.7));
  FilterLoop(out, Biquad::Highpass(30, 0.7));
  return out;
}

Buffer MakeCoin() {
  // The classic two-note pickup: a quick B then a ringing E above it.
  Buffer out = MakeBuffer(0.5);
  AddAt(out, 0.0, 0.075, [](double t) {
    const double f = MidiToHz(83);
    return Square(f * t, f) * 0.4f * Adsr(t, 0.07, 0.001, 0.01, 1.0f, 0.004);
  });
  AddAt(out, 0.07, 0.43, [](double t) {
    const double f = MidiToHz(88);
    return Square(f * t, f) * 0.4f * Decay(t, 0.12) * std::min(1.0f, static_cast<float>(t / 0.001));
  });
  FilterOnce(out, Biquad::Lowpass(8000, 0.7));
  FadeEdges(out, 0.0005, 0.02);
  return out;
}

Buffer MakeExaminerNote() {
  // The examiner's note: two soft sine tones falling a fourth, like a pen tapped twice, heard but never alarming.
  Buffer out = MakeBuffer(0.55);
  AddAt(out, 0.0, 0.25, [](double t) { return Sine(MidiToHz(76) * t) * 0.5f * Adsr(t, 0.25, 0.01, 0.05, 0.6f, 0.15); });
  AddAt(out, 0.16, 0.39, [](double t) {
    return Sine(MidiToHz(71) * t) * 0.5f * Decay(t, 0.12) * std::min(1.0f, static_cast<float>(t / 0.01));
  });
  FilterOnce(out, Biquad::Lowpass(3000, 0.7));
  FadeEdges(out, 0.002, 0.05);
  return out;
}

Buffer MakeLevelComplete() {
  // A short brass fanfare climbing to the octave, with a major chord under the last note and a sparkle on top.
  Buffer out = MakeBuffer(2.1);
  struct Note {
    double start, held, midi;
    float gain;
  };
  constexpr Note kNotes[] = {{0.00, 0.10, 67, 0.8f}, {0.12, 0.10, 72, 0.8f}, {0.24, 0.10, 76, 0.8f},
                             {0.36, 0.26, 79, 1.0f}, {0.68, 0.11, 76, 0.8f}, {0.84, 1.00, 84, 1.0f},
                             {0.84, 1.00, 60, 0.4f}, {0.84, 1.00, 64, 0.4f}, {0.84, 1.00, 67, 0.4f},
                             {0.84, 1.00, 72, 0.4f}};
  for (const Note& n : kNotes) {
    Biquad tone;
    double phase = 0;
    AddAt(out, n.start, n.held + 0.25, [&, n](double t) {
      const double f = MidiToHz(n.midi) * (1 + 0.003 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.3));
      phase += f / kRate;
      const float envelope = Adsr(t, n.held, 0.015, 0.08, 0.7f, 0.22);
      tone.SetLowpass(500 + 3500 * envelope, 0.8);
      return tone.Process(Saw(phase, f)) * envelope * n.gain;
    });
  }
  AddAt(out, 0.84, 1.2, [](double t) {
    const double f = MidiToHz(96);  // C7 bell
    return static_cast<float>(std::sin(kTwoPi * f * t + 1.5 * std::exp(-t / 0.05) * std::sin(kTwoPi * f * 2 * t))) *
           Decay(t, 0.35) * 0.25f * std::min(1.0f, static_cast<float>(t / 0.002));
  });
  FadeEdges(out, 0.001, 0.05);
  return out;
}

Buffer MakeHorn() {
  // A dual-tone car horn: two buzzy tones a third apart, driven hard and shaped by the horn's bell.
  Buffer out = MakeBuffer(0.75);
  double phase = 0;  // in cycles of the lower tone
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    phase += 415 * (1 + 0.012 * std::exp(-t / 0.03)) / kRate;  // the diaphragm settles in the first instants
    const float envelope = Adsr(t, 0.62, 0.012, 0.04, 0.9f, 0.06);
    const float buzz = Saw(phase, 415) + 0.8f * Saw(phase * 522 / 415, 522);
    out[i] = std::tanh(1.8f * buzz) * envelope;
  }
  Buffer bell = out;
  FilterOnce(bell, Biquad::Bandpass(2100, 1.2));
  FilterOnce(out, Biquad::Lowpass(1200, 0.7));
  for (size_t i = 0; i < out.size(); ++i) out[i] += 0.8f * bell[i];
  FilterOnce(out, Biquad::Lowpass(5000, 0.7));
  FadeEdges(out, 0.001, 0.02);
  return out;
}

Buffer MakeWarningBeep() {
  // Two short electronic beeps, as a dashboard warns: a pure tone with a soft edge, high enough to cut through the
  // engine and low enough not to sting.
  constexpr double kBeep = 0.11, kGap = 0.07;
  Buffer out = MakeBuffer(2 * kBeep + kGap + 0.02);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double local = t < kBeep + kGap ? t : t - kBeep - kGap;
    const float envelope = Adsr(local, kBeep - 0.01, 0.004, 0.02, 0.8f, 0.01);
    out[i] = (Sine(1046.5 * t) + 0.25f * Sine(2093 * t)) * envelope;
  }
  FadeEdges(out, 0.001, 0.005);
  return out;
}

}  // namespace sfx
