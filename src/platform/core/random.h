#pragma once
// Seeded random numbers (the headless host's --seed makes runs reproducible).
#include <cstdint>
#include <random>

namespace ds {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed), seed_(seed) {}
  void Seed(uint64_t seed) {
    engine_.seed(seed);
    seed_ = seed;
  }
  // The seed last given: what a run that must repeat starts its own numbers from, however many were drawn since.
  uint64_t seed() const { return seed_; }
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
  }
  // Uniform float in [0, 1).
  float Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_); }
  // 64 random bits (a seed for a run that must repeat).
  uint64_t Next() { return engine_(); }

 private:
  std::mt19937_64 engine_;
  uint64_t seed_;
};

}  // namespace ds
