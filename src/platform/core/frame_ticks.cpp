/*
 * Converts seconds to whole ticks, and rounds measured times while keeping the remainder.
 */
#include "platform/core/frame_ticks.h"

#include <cmath>

namespace ds {

int64_t SecondsToTicks(double seconds) {
  // Written negated so NaN is refused too.
  if (!(seconds >= 0.0) || seconds > 1e9) return -1;
  const int64_t ticks = std::llround(seconds * kTicksPerSecond);
  return TicksToSeconds(ticks) == seconds ? ticks : -1;
}

double FrameTicker::Next(double measuredSeconds) {
  if (!std::isfinite(measuredSeconds) || measuredSeconds < 0.0) measuredSeconds = 0.0;
  const double wanted = measuredSeconds + carry_;
  const double ticked = TicksToSeconds(std::llround(wanted * kTicksPerSecond));
  // At most half a tick either way: a wanted 1.4 ticks returns 1 and carries 0.4.
  carry_ = wanted - ticked;
  return ticked;
}

}  // namespace ds
