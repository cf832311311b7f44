#pragma once
// The player's car: a chassis body on four raycast wheels, driven through an engine with an automatic gearbox,
// brakes, a handbrake and speed-sensitive steering, with anti-roll, downforce, drag and rolling resistance.
//
// Driving contract: SetInput whenever input changes; FixedUpdate exactly once before every PhysicsWorld::Step,
// which applies the controls for that step. At a standstill with no drive pedal the brakes hold the car, also on
// a ramp. Holding the brake at a standstill engages reverse, in which the brake pedal drives backwards and the
// throttle brakes; holding the throttle at a standstill goes back to first gear.
// A frozen chassis (PhysicsWorld::SetFrozen) ignores all of it until released.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/physics/physics_world.h"
#include "platform/vehicle/drive_input.h"
#include "platform/vehicle/indicators.h"
#include "platform/vehicle/powertrain.h"
#include "platform/vehicle/vehicle_def.h"

namespace ds {

class VehicleModel {
 public:
  // A car at rest at `pose` (its centre of mass); null (and *error set) when the definition is invalid.
  static std::unique_ptr<VehicleModel> Create(PhysicsWorld& world, const VehicleDef& def, const Pose& pose,
                                              uint64_t userData = 0, std::string* error = nullptr);
  // Removes the car's body and wheels from the world, which must still exist.
  ~VehicleModel();
  VehicleModel(const VehicleModel&) = delete;
  VehicleModel& operator=(const VehicleModel&) = delete;

  // Takes the driver's input for the next steps, clamped; NaN and infinities count as 0.
  void SetInput(const DriveInput& input);
  const DriveInput& Input() const { return input_; }
  // Applies the controls for the coming physics step.
  void FixedUpdate();
  // Puts the car at rest at `pose` in first gear (course start points).
  void Teleport(const Pose& pose);

  // Forward speed in km/h, negative while rolling backwards; the speedometer shows its magnitude.
  float SpeedKmh() const;
  float Rpm() const { return powertrain_.Rpm(); }
  // -1 reverse, 1.. forward gears.
  int Gear() const { return powertrain_.Gear(); }
  Pose GetPose() const { return world_.GetPose(body_); }
  // A wheel's drawing pose: hub position, chassis rotation turned by steering and rolling. VehicleWheel order.
  Pose WheelPose(int wheel) const;

  Indicators& GetIndicators() { return indicators_; }
  const Indicators& GetIndicators() const { return indicators_; }
  BodyId Body() const { return body_; }
  const VehicleDef& Def() const { return def_; }

 private:
  struct Frame;
  VehicleModel(PhysicsWorld& world, const VehicleDef& def, BodyId body, VehicleId rig);
  void ChooseDirection(float speed, float dt);
  void ApplyBodyForces(const Frame& frame, bool holding);

  PhysicsWorld& world_;
  VehicleDef def_;
  BodyId body_;
  VehicleId rig_;
  DriveInput input_;
  Powertrain powertrain_;
  Indicators indicators_;
  float steer_ = 0.0f;                     // front wheel angle, radians, positive left
  float directionTimer_ = 0.0f;            // seconds the pedal asking for the other direction has been held at rest
  std::array<float, kWheelCount> spin_{};  // rolling angle of each wheel for drawing, radians
};

}  // namespace ds
