#pragma once
// The seven catalogue cars as physical records: sizes, wheel placement and driving figures.
//
// Body space, shared with the car meshes: origin on the ground (y = 0) centred across the car and midway between
// the axles; +Y up, -Z forward, +X right. With the body origin at ground level every tyre touches y = 0.
#include <span>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

namespace ds {

struct CarModelInfo {
  std::string name;                // mesh names are "car/<name>", "car/<name>/wheel", "car/<name>/indicator_left|right"
  std::string displayName;         // for the showroom
  glm::vec3 bodySize{0.0f};        // full extent of a box collider (not half extents), mirrors excluded
  glm::vec3 colliderCenter{0.0f};  // centre of that box in body space; its bottom sits on the sills, not the ground
  float wheelRadius = 0.0f;
  float wheelWidth = 0.0f;
  glm::vec3 wheelPositions[4]{};  // FL, FR, RL, RR wheel centres at rest (y = wheelRadius)
  glm::vec3 bonnetEye{0.0f};      // eye point of the bonnet camera: centred, above the bonnet, ahead of the glass
  float mass = 0.0f;              // kg
  float topSpeedKmh = 0.0f;
  float powerKw = 0.0f;  // peak engine power
};

// Index of the front-left, front-right, rear-left and rear-right wheel in CarModelInfo::wheelPositions.
enum WheelIndex { kWheelFrontLeft = 0, kWheelFrontRight = 1, kWheelRearLeft = 2, kWheelRearRight = 3 };

// The car names in catalogue order: hatchback, sedan, estate, suv, pickup, coupe, van.
std::span<const std::string> CarModelNames();
bool HasCarModel(std::string_view model);
// The record of one car; throws std::out_of_range naming the model when there is no such car.
const CarModelInfo& GetCarModelInfo(std::string_view model);

}  // namespace ds
