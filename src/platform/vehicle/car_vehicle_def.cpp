#include "platform/vehicle/car_vehicle_def.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace ds {
namespace {

constexpr float kComAboveAxle = 0.12f;  // metres: low, so the cars stay planted in tight course turns
constexpr float kMinTopSpeedKmh = 105.0f;
constexpr float kMaxTopSpeedKmh = 150.0f;
constexpr float kGravity = 9.81f;

Drivetrain DrivetrainOf(std::string_view name) {
  if (name == "suv") return Drivetrain::All;
  if (name == "coupe" || name == "pickup") return Drivetrain::Rear;
  return Drivetrain::Front;
}

}  // namespace

float CentreOfMassHeight(const CarModelInfo& carInfo) { return carInfo.wheelRadius + kComAboveAxle; }

VehicleDef VehicleDefFromCarSpec(const CarModelInfo& carInfo) {
  const VehicleDef base;  // the hatchback the defaults describe
  const CarModelInfo& hatchback = GetCarModelInfo("hatchback");
  VehicleDef def;
  const float com = CentreOfMassHeight(carInfo);
  const float weight = carInfo.mass / base.mass;

  def.mass = carInfo.mass;
  def.chassisHalfExtents = carInfo.bodySize * 0.5f;
  def.chassisOffset = carInfo.colliderCenter - glm::vec3(0.0f, com, 0.0f);
  def.wheelRadius = carInfo.wheelRadius;
  def.wheelWidth = carInfo.wheelWidth;
  // Suspension tops sit so that the wheel centres come to rest where the car model puts them.
  const float sag = kGravity / (4.0f * def.suspensionStiffness);
  for (int i = 0; i < kWheelCount; ++i) {
    const glm::vec3 w = carInfo.wheelPositions[i];
    def.wheelPositions[i] = {w.x, w.y + def.suspensionRestLength - sag - com, w.z};
  }

  // The same road speed for an engine speed on every car, so gear changes feel alike.
  def.finalDrive = base.finalDrive * carInfo.wheelRadius / base.wheelRadius;
  const float power = std::clamp(carInfo.powerKw / hatchback.powerKw, 0.9f, 1.5f);
  for (glm::vec2& point : def.torqueCurve) point.y *= weight * power;
  def.topSpeedKmh = std::clamp(carInfo.topSpeedKmh, kMinTopSpeedKmh, kMaxTopSpeedKmh);
  def.drivetrain = DrivetrainOf(carInfo.name);

  def.brakeForce = base.brakeForce * weight;
  def.handbrakeForce = base.handbrakeForce * weight;
  def.antiRollStiffness = base.antiRollStiffness * weight;
  const float frontalArea = carInfo.bodySize.x * carInfo.bodySize.y;
  def.dragCoefficient = base.dragCoefficient * frontalArea / (hatchback.bodySize.x * hatchback.bodySize.y);
  return def;
}

}  // namespace ds
