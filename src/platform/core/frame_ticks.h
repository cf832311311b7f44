#pragma once
// Frame times on a grid of ticks, 1/7680 s (64 ticks to a fixed step, 128 to a 60 Hz frame). The desktop rounds
// the wall clock's frame times onto it, carrying the remainder on, so game time still keeps to the wall clock.
// On the grid a recorded drive stores a frame's time in a byte or two, and sums of frame times lie a whole number of
// ticks from every fixed step and delayed-call boundary, far outside the rounding of doubles: a replay fires each
// step and each delayed call on the same frame, whatever game time it starts at.
#include <cstdint>

namespace ds {

inline constexpr int64_t kTicksPerSecond = 7680;

// The time of `ticks` ticks (the grid's canonical double).
constexpr double TicksToSeconds(int64_t ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }
// The tick count of `seconds` when it lies exactly on the grid; -1 when it does not (or is negative).
int64_t SecondsToTicks(double seconds);

// Rounds measured frame times onto the grid, carrying what it rounds off into the next frame.
class FrameTicker {
 public:
  double Next(double measuredSeconds);

 private:
  double carry_ = 0.0;
};

}  // namespace ds
