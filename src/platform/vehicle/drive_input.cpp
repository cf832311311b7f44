/*
 * Brings drive inputs from different sources into the same ranges and combines them, so that a bad
 * value from one source cannot spread to the result.
 */
#include "platform/vehicle/drive_input.h"

#include <algorithm>
#include <cmath>

namespace ds {
namespace {

// The finite test is needed because std::clamp passes NaN through and would turn infinity into a
// full pedal.
float Clamped(float v, float low, float high) { return std::isfinite(v) ? std::clamp(v, low, high) : 0.0f; }

}  // namespace

DriveInput SanitizeDriveInput(const DriveInput& input) {
  return {Clamped(input.throttle, 0.0f, 1.0f), Clamped(input.brake, 0.0f, 1.0f), Clamped(input.steer, -1.0f, 1.0f),
          input.handbrake};
}

DriveInput MergeDriveInputs(const DriveInput& a, const DriveInput& b) {
  const DriveInput x = SanitizeDriveInput(a);
  const DriveInput y = SanitizeDriveInput(b);
  // Opposite steers of equal strength do not cancel; a wins.
  return {std::max(x.throttle, y.throttle), std::max(x.brake, y.brake),
          std::abs(y.steer) > std::abs(x.steer) ? y.steer : x.steer, x.handbrake || y.handbrake};
}

DriveInput DriveInputFromAxes(float horizontal, float vertical, bool handbrake) {
  const float v = Clamped(vertical, -1.0f, 1.0f);
  return {std::max(v, 0.0f), std::max(-v, 0.0f), Clamped(horizontal, -1.0f, 1.0f), handbrake};
}

}  // namespace ds
