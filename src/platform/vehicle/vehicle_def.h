#pragma once
// Everything that makes one car drive the way it does. The defaults are a small front-wheel-drive hatchback
// (1100 kg, about 120 km/h flat out). Chassis frame: +X right, +Y up, -Z forward, origin at the centre of mass.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace ds {

enum class Drivetrain : uint8_t { Front, Rear, All };

// Wheel order everywhere: front left, front right, rear left, rear right.
enum VehicleWheel : int { kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3, kWheelCount = 4 };

struct VehicleDef {
  // Body. The collision box sits above the centre of mass, which keeps the car planted in corners.
  float mass = 1100.0f;  // kg
  glm::vec3 chassisHalfExtents{0.85f, 0.5f, 2.0f};
  glm::vec3 chassisOffset{0.0f, 0.3f, 0.0f};  // box centre relative to the centre of mass

  // Wheels: suspension tops relative to the centre of mass, in VehicleWheel order.
  std::array<glm::vec3, kWheelCount> wheelPositions{
      {{-0.75f, 0.05f, -1.3f}, {0.75f, 0.05f, -1.3f}, {-0.75f, 0.05f, 1.25f}, {0.75f, 0.05f, 1.25f}}};
  float wheelRadius = 0.31f;
  float wheelWidth = 0.2f;  // drawing only

  // Suspension and tyres.
  float suspensionRestLength = 0.25f;
  float suspensionStiffness = 40.0f;  // per kg of car: sags g / (4 * this) metres at rest
  float suspensionDampingCompression = 3.5f;
  float suspensionDampingRelaxation = 5.0f;
  float suspensionTravel = 0.2f;
  float tyreGrip = 1.2f;
  float rollInfluence = 0.15f;
  float antiRollStiffness = 12000.0f;  // N per metre of left/right compression difference, per axle

  // Air and road.
  float dragCoefficient = 0.4f;       // N per (m/s)^2
  float downforceCoefficient = 1.0f;  // N per (m/s)^2
  float rollingResistance = 0.015f;   // fraction of the weight

  // Engine: torque curve as (rpm, N m) points in rising rpm order, read by linear interpolation.
  std::vector<glm::vec2> torqueCurve{{1000.0f, 95.0f},  {2000.0f, 115.0f}, {3500.0f, 130.0f},
                                     {5000.0f, 125.0f}, {6000.0f, 110.0f}, {6500.0f, 95.0f}};
  float idleRpm = 900.0f;
  float launchRpm = 2200.0f;  // the clutch slips up to this while pulling away
  float redlineRpm = 6500.0f;

  // Automatic gearbox: forward ratios from first gear down, strictly falling.
  std::vector<float> gearRatios{3.3f, 2.1f, 1.5f, 1.15f};
  float reverseRatio = 3.4f;
  float finalDrive = 4.3f;
  float drivetrainEfficiency = 0.85f;
  float shiftUpRpm = 5800.0f;       // at full throttle
  float shiftUpRpmLight = 2800.0f;  // at no throttle; in between by throttle
  float shiftDownRpm = 1500.0f;
  float shiftTime = 0.2f;  // seconds without drive while changing up
  Drivetrain drivetrain = Drivetrain::Front;
  float topSpeedKmh = 120.0f;
  float reverseTopSpeedKmh = 25.0f;

  // Brakes.
  float brakeForce = 2600.0f;      // N per wheel at full brake
  float handbrakeForce = 5000.0f;  // N per rear wheel
  float handbrakeGrip = 0.5f;      // rear grip multiplier while the handbrake is held, so the tail can slide

  // Steering: full lock at parking speeds, narrowing to the high-speed lock at steerFadeKmh.
  float maxSteerDegrees = 35.0f;
  float highSpeedSteerDegrees = 8.0f;
  float steerFadeKmh = 100.0f;
  float steerRateDegrees = 150.0f;  // how fast the front wheels turn, degrees per second
};

// "" when the definition is usable, otherwise the field and what is wrong with it.
std::string ValidateVehicleDef(const VehicleDef& def);

// Engine torque at an rpm, from the curve; the end values hold beyond its ends.
float TorqueAt(const std::vector<glm::vec2>& curve, float rpm);

}  // namespace ds
