/*
 * Generates and shapes mono sound. The oscillators and Adsr keep no state, so the caller carries
 * phase and time from sample to sample. Noise and Biquad do keep state, so the order and number of
 * calls change what they return. Normalize and FadeEdges rework a filled buffer in place.
 */
#include "dsp.h"

#include <algorithm>

namespace sfx {
namespace {

constexpr double kNyquist = kRate / 2.0;
// Stops harmonic sums early for low notes; the upper partials are inaudible under the rest of the mix anyway.
constexpr int kMaxHarmonics = 48;

// 440 Hz leaves room for 21600 / 440 = 49 harmonics, capped to 48; 1000 Hz gets 21. A very high
// pitch still keeps its fundamental, and zero or below gives silence.
int HarmonicCount(double frequency) {
  if (frequency <= 0) return 0;
  return std::clamp(static_cast<int>(kNyquist * 0.9 / frequency), 1, kMaxHarmonics);
}

}  // namespace

Buffer MakeBuffer(double seconds) { return Buffer(IndexOf(seconds), 0.0f); }

double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

float Noise::Next() {
  // xorshift64*: tiny, fast and identical everywhere, unlike the standard distributions.
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const uint64_t r = state_ * 0x2545F4914F6CDD1DULL;
  // The shift keeps the top 53 bits, which a double holds exactly, before they are scaled to 0..1
  // and then to -1..1.
  return static_cast<float>(static_cast<double>(r >> 11) / 9007199254740992.0 * 2.0 - 1.0);
}

double Noise::Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() * 0.5 + 0.5); }

// phase sets the place in the wave; frequency only limits the harmonics. The sum ramps from about
// 1 down to -1 over a cycle, so phase 0.25 gives roughly 0.5.
float Saw(double phase, double frequency) {
  double sum = 0;
  const int n = HarmonicCount(frequency);
  for (int h = 1; h <= n; ++h) sum += std::sin(kTwoPi * h * phase) / h;
  return static_cast<float>(sum * (2.0 / kPi));
}

float Square(double phase, double frequency) {
  double sum = 0;
  const int n = HarmonicCount(frequency);
  for (int h = 1; h <= n; h += 2) sum += std::sin(kTwoPi * h * phase) / h;
  return static_cast<float>(sum * (4.0 / kPi));
}

float Triangle(double phase, double frequency) {
  double sum = 0;
  const int n = HarmonicCount(frequency);
  double sign = 1;
  // The alternating sign makes every term add up at phase 0.25, where the wave peaks near 1.
  for (int h = 1; h <= n; h += 2, sign = -sign) sum += sign * std::sin(kTwoPi * h * phase) / (h * h);
  return static_cast<float>(sum * (8.0 / (kPi * kPi)));
}

// The release starts from the level reached at held, so a short note does not jump. Attack 0.01,
// decay 0.1, sustain 0.5 and held 0.06 release from 0.75.
float Adsr(double t, double held, double attack, double decay, float sustain, double release) {
  auto level = [&](double at) -> double {
    if (at < attack) return at / attack;
    if (at < attack + decay) return 1.0 - (1.0 - sustain) * (at - attack) / decay;
    return sustain;
  };
  if (t < 0) return 0;
  if (t < held) return static_cast<float>(level(t));
  if (t < held + release) return static_cast<float>(level(held) * (1.0 - (t - held) / release));
  return 0;
}

// Only the coefficients change. The sample history stays, so a filter can be retuned in mid-sound.
void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = a1 / a0;
  a2_ = a2 / a0;
}

void Biquad::SetLowpass(double cutoff, double q) {
  // The cap, 22800 Hz, keeps w below pi, where sin(w) and with it alpha would reach zero.
  const double w = kTwoPi * std::min(cutoff, kNyquist * 0.95) / kRate;
  const double alpha = std::sin(w) / (2 * q);
  const double c = std::cos(w);
  Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::SetBandpass(double center, double q) {
  const double w = kTwoPi * std::min(center, kNyquist * 0.95) / kRate;
  const double alpha = std::sin(w) / (2 * q);
  const double c = std::cos(w);
  Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::Lowpass(double cutoff, double q) {
  Biquad f;
  f.SetLowpass(cutoff, q);
  return f;
}

Biquad Biquad::Highpass(double cutoff, double q) {
  Biquad f;
  const double w = kTwoPi * std::min(cutoff, kNyquist * 0.95) / kRate;
  const double alpha = std::sin(w) / (2 * q);
  const double c = std::cos(w);
  f.Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  return f;
}

Biquad Biquad::Bandpass(double center, double q) {
  Biquad f;
  f.SetBandpass(center, q);
  return f;
}

float Biquad::Process(float x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

void Normalize(Buffer& sound, float peak) {
  float largest = 0;
  for (float x : sound) largest = std::max(largest, std::fabs(x));
  // Silence has no peak, and scaling it would divide by zero.
  if (largest <= 0) return;
  const float gain = peak / largest;
  for (float& x : sound) x *= gain;
}

void FadeEdges(Buffer& sound, double fadeIn, double fadeOut) {
  const size_t in = std::min(IndexOf(fadeIn), sound.size());
  const size_t out = std::min(IndexOf(fadeOut), sound.size());
  // A zero-length fade skips its loop, so the division never sees zero. Otherwise the edge sample
  // itself becomes exactly 0.
  for (size_t i = 0; i < in; ++i) sound[i] *= static_cast<float>(i) / in;
  for (size_t i = 0; i < out; ++i) sound[sound.size() - 1 - i] *= static_cast<float>(i) / out;
}

}  // namespace sfx
