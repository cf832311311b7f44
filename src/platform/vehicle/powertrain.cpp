#include "platform/vehicle/powertrain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ds {
namespace {

constexpr float kRpmResponse = 0.08f;  // seconds for the engine speed to follow most of a change
constexpr float kLimiterBand = 4.0f;   // km/h below top speed over which the drive fades out

}  // namespace

void Powertrain::Reset(const VehicleDef& def) {
  gear_ = 1;
  rpm_ = def.idleRpm;
  shiftTimer_ = 0.0f;
}

void Powertrain::ShiftAutomatically(const VehicleDef& def, float wheelRpm, float pedal) {
  const int top = static_cast<int>(def.gearRatios.size());
  const auto engineRpmIn = [&](int gear) { return wheelRpm * def.gearRatios[gear - 1] * def.finalDrive; };
  const float upAt = def.shiftUpRpmLight + pedal * (def.shiftUpRpm - def.shiftUpRpmLight);
  if (gear_ < top && engineRpmIn(gear_) > upAt) {
    ++gear_;
    shiftTimer_ = def.shiftTime;
  } else if (gear_ > 1 && engineRpmIn(gear_) < def.shiftDownRpm) {
    // Straight to the gear that suits the speed, so stopping in a high gear pulls away in first.
    while (gear_ > 1 && engineRpmIn(gear_) < def.shiftDownRpm) --gear_;
  }
}

float Powertrain::Step(const VehicleDef& def, float speed, float pedal, float dt) {
  const float wheelRpm = std::abs(speed) / def.wheelRadius * 60.0f / (2.0f * std::numbers::pi_v<float>);
  if (gear_ > 0 && shiftTimer_ <= 0.0f) ShiftAutomatically(def, wheelRpm, pedal);
  shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);

  const float ratio = (gear_ > 0 ? def.gearRatios[gear_ - 1] : def.reverseRatio) * def.finalDrive;
  const float coupledRpm = wheelRpm * ratio;
  const float target =
      std::min(std::max(coupledRpm, def.idleRpm + pedal * (def.launchRpm - def.idleRpm)), def.redlineRpm);
  rpm_ += (target - rpm_) * std::min(1.0f, dt / kRpmResponse);

  if (shiftTimer_ > 0.0f || coupledRpm >= def.redlineRpm || pedal <= 0.0f) return 0.0f;
  const float topKmh = gear_ > 0 ? def.topSpeedKmh : def.reverseTopSpeedKmh;
  const float speedInGear = std::max(0.0f, gear_ > 0 ? speed : -speed);
  const float limiter = std::clamp((topKmh - speedInGear * 3.6f) / kLimiterBand, 0.0f, 1.0f);
  const float force = TorqueAt(def.torqueCurve, rpm_) * pedal * ratio * def.drivetrainEfficiency / def.wheelRadius;
  return (gear_ > 0 ? force : -force) * limiter;
}

}  // namespace ds
