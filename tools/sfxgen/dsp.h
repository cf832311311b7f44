#pragma once
// The synthesiser's building blocks: oscillators, envelopes, filters, noise and buffer helpers, all mono at one rate.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sfx {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<float>;

// Silence of the given length.
Buffer MakeBuffer(double seconds);
// Time of sample `i`.
inline double TimeOf(size_t i) { return static_cast<double>(i) / kRate; }
// Sample index at time `seconds`.
inline size_t IndexOf(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }
// Equal-tempered frequency of a MIDI note (69 = A4 = 440 Hz).
double MidiToHz(double note);

// Deterministic white noise in [-1, 1): the same seed gives the same sound on every machine.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed ? seed : 1) {}
  float Next();
  // Uniform in [lo, hi).
  double Uniform(double lo, double hi);

 private:
  uint64_t state_;
};

// Band-limited waveforms by summing harmonics below Nyquist, so high notes do not alias. `phase` is in cycles.
float Saw(double phase, double frequency);
float Square(double phase, double frequency);
float Triangle(double phase, double frequency);
inline float Sine(double phase) { return static_cast<float>(std::sin(kTwoPi * phase)); }

// exp(-t / tau): the natural decay of struck and plucked things.
inline float Decay(double t, double tau) { return static_cast<float>(std::exp(-t / tau)); }
// Attack-decay-sustain over a note held for `held` seconds, then a release; zero after the release.
float Adsr(double t, double held, double attack, double decay, float sustain, double release);

// RBJ biquad; coefficients can be reset per sample for sweeps.
class Biquad {
 public:
  static Biquad Lowpass(double cutoff, double q);
  static Biquad Highpass(double cutoff, double q);
  static Biquad Bandpass(double center, double q);
  void SetLowpass(double cutoff, double q);
  void SetBandpass(double center, double q);
  float Process(float x);

 private:
  void Set(double b0, double b1, double b2, double a0, double a1, double a2);
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Runs a filter over a loop as if it had always been repeating, so the loop's start carries the filter state of its
// end and the seam stays seamless.
template <class Filter>
void FilterLoop(Buffer& loop, Filter filter) {
  for (float x : loop) filter.Process(x);  // warm up on one full turn
  for (float& x : loop) x = filter.Process(x);
}

// Runs a filter over a one-shot sound from silence.
template <class Filter>
void FilterOnce(Buffer& sound, Filter filter) {
  for (float& x : sound) x = filter.Process(x);
}

// Adds `voice(t)` for t in [0, seconds) starting at `start` seconds; with `wrap` the tail wraps to the buffer's start
// (for loops), without it the part past the end is dropped.
template <class Voice>
void AddAt(Buffer& into, double start, double seconds, Voice voice, bool wrap = false) {
  const size_t first = IndexOf(start);
  const size_t count = IndexOf(seconds);
  for (size_t k = 0; k < count; ++k) {
    size_t at = first + k;
    if (at >= into.size()) {
      if (!wrap) break;
      at %= into.size();
    }
    into[at] += voice(TimeOf(k));
  }
}

// Scales so the largest magnitude is `peak`.
void Normalize(Buffer& sound, float peak);
// Short linear fades at both ends so a one-shot starts and stops without a click.
void FadeEdges(Buffer& sound, double fadeIn, double fadeOut);

}  // namespace sfx
