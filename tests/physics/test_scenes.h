#pragma once
// Shared scenery for the physics tests: flat ground, a car-park ramp onto a deck, and a car that can be stepped.
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/physics_world.h"
#include "platform/vehicle/vehicle_model.h"

namespace ds::test {

inline constexpr float kStep = 1.0f / 120.0f;

// Car park: flat entry for z > 0, a ramp rising `kRampRise` over `kRampRun` towards -Z, then a flat deck.
inline constexpr float kRampRise = 3.0f;
inline constexpr float kRampRun = 24.0f;  // 12.5 % grade
inline constexpr float kRampHalfWidth = 4.0f;

// Flat road at y = 0 as a static triangle mesh of square tiles, long enough to reach top speed towards -Z.
inline BodyId AddFlatGround(PhysicsWorld& world, float halfWidth = 100.0f, float zNear = 100.0f, float zFar = -2000.0f,
                            float tile = 25.0f) {
  BodyDef ground;
  ground.type = BodyType::Static;
  ground.shape.type = ShapeType::TriangleMesh;
  const int columns = static_cast<int>(2.0f * halfWidth / tile);
  const int rows = static_cast<int>((zNear - zFar) / tile);
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= columns; ++c) {
      ground.shape.points.push_back({-halfWidth + tile * c, 0.0f, zNear - tile * r});
    }
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const auto corner = static_cast<uint32_t>(r * (columns + 1) + c);
      const auto below = corner + static_cast<uint32_t>(columns + 1);
      const uint32_t quad[] = {corner, corner + 1, below + 1, corner, below + 1, below};
      ground.shape.indices.insert(ground.shape.indices.end(), std::begin(quad), std::end(quad));
    }
  }
  ground.friction = 0.9f;
  ground.layer = CollisionLayer::Static;
  std::string error;
  const BodyId id = world.CreateBody(ground, &error);
  EXPECT_TRUE(error.empty()) << error;
  return id;
}

// The car park as one static triangle mesh, like level geometry: entry, ramp and deck surfaces.
inline BodyId AddCarPark(PhysicsWorld& world) {
  const float w = kRampHalfWidth;
  const float deckEnd = -kRampRun - 60.0f;
  BodyDef mesh;
  mesh.type = BodyType::Static;
  mesh.shape.type = ShapeType::TriangleMesh;
  mesh.shape.points = {{-w, 0, 60},
                       {w, 0, 60},
                       {-w, 0, 0},
                       {w, 0, 0},
                       {-w, kRampRise, -kRampRun},
                       {w, kRampRise, -kRampRun},
                       {-w, kRampRise, deckEnd},
                       {w, kRampRise, deckEnd}};
  // Counter-clockwise seen from above, quads entry, ramp, deck.
  mesh.shape.indices = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4, 4, 5, 7, 4, 7, 6};
  mesh.friction = 0.9f;
  mesh.layer = CollisionLayer::Static;
  std::string error;
  BodyId id = world.CreateBody(mesh, &error);
  EXPECT_TRUE(error.empty()) << error;
  return id;
}

// Height of the car's centre of mass above the road when it has settled on its springs, roughly.
inline constexpr float kRideHeight = 0.5f;

// A world with a car in it, stepped the way the game steps it: controls, then one physics step.
struct DrivingRig {
  PhysicsWorld world;
  std::unique_ptr<VehicleModel> car;

  explicit DrivingRig(const Pose& start, const VehicleDef& def = {}) {
    std::string error;
    car = VehicleModel::Create(world, def, start, 7, &error);
    EXPECT_NE(car, nullptr) << error;
  }
  void Step() {
    car->FixedUpdate();
    world.Step();
  }
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5f); i < n; ++i) Step();
  }
};

}  // namespace ds::test
