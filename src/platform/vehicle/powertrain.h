#pragma once
// Engine and automatic gearbox: from road speed and the drive pedal to the force at the driven wheels.
// The clutch is locked to the wheels except while pulling away, when it slips up to the launch rpm.
#include "platform/vehicle/vehicle_def.h"

namespace ds {

class Powertrain {
 public:
  static constexpr int kReverse = -1;

  // First gear, engine at idle.
  void Reset(const VehicleDef& def);
  // One fixed step: `speed` is the car's forward speed (m/s, negative backwards), `pedal` the drive pedal 0..1
  // (the throttle going forwards, the brake in reverse). Returns the drive force at the wheels in N, negative
  // in reverse; zero while changing gear, at the rev limit and at top speed.
  float Step(const VehicleDef& def, float speed, float pedal, float dt);
  void SelectReverse() { gear_ = kReverse; }
  void SelectFirst() { gear_ = 1; }
  // -1 reverse, 1.. forward gears.
  int Gear() const { return gear_; }
  float Rpm() const { return rpm_; }

 private:
  void ShiftAutomatically(const VehicleDef& def, float wheelRpm, float pedal);

  int gear_ = 1;
  float rpm_ = 0.0f;
  float shiftTimer_ = 0.0f;  // seconds of the current change left
};

}  // namespace ds
