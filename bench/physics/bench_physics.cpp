// Cost of one fixed physics step in a course-sized scene: one car driving laps over a 50,000-triangle level mesh
// with 200 trigger volumes, optionally with 10 loose obstacles in its way.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/physics/physics_world.h"
#include "platform/vehicle/vehicle_model.h"

namespace ds {
namespace {

constexpr int kGrid = 158;  // 158 x 158 quads = 49,928 triangles
constexpr float kLevelSize = 400.0f;
constexpr int kTriggers = 200;
constexpr float kLapRadius = 30.0f;

// Gently rolling ground, so the mesh is not one plane that Bullet could shortcut.
float GroundHeight(float x, float z) { return 0.05f * std::sin(0.3f * x) * std::cos(0.25f * z); }

void AddLevelMesh(PhysicsWorld& world) {
  BodyDef level;
  level.type = BodyType::Static;
  level.shape.type = ShapeType::TriangleMesh;
  level.layer = CollisionLayer::Static;
  const float tile = kLevelSize / kGrid;
  for (int r = 0; r <= kGrid; ++r) {
    for (int c = 0; c <= kGrid; ++c) {
      const float x = -0.5f * kLevelSize + tile * c;
      const float z = -0.5f * kLevelSize + tile * r;
      level.shape.points.push_back({x, GroundHeight(x, z), z});
    }
  }
  for (int r = 0; r < kGrid; ++r) {
    for (int c = 0; c < kGrid; ++c) {
      const auto a = static_cast<uint32_t>(r * (kGrid + 1) + c);
      const auto b = a + kGrid + 1;
      level.shape.indices.insert(level.shape.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
  }
  world.CreateBody(level);
}

// Checkpoints, sign zones and indicator zones: half of them along the car's lap, the rest spread over the level.
void AddTriggers(PhysicsWorld& world) {
  for (int i = 0; i < kTriggers; ++i) {
    TriggerDef zone;
    zone.shape.halfExtents = {3.0f, 2.0f, 1.0f};
    const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / (kTriggers / 2);
    const float radius = i < kTriggers / 2 ? kLapRadius : 60.0f + static_cast<float>(i % 7) * 15.0f;
    zone.pose.position = {radius * std::cos(angle), 2.0f, radius * std::sin(angle)};
    zone.pose.rotation = glm::angleAxis(-angle, glm::vec3(0, 1, 0));
    zone.userData = static_cast<uint64_t>(i);
    world.CreateTrigger(zone);
  }
}

void AddObstacles(PhysicsWorld& world, int count) {
  for (int i = 0; i < count; ++i) {
    BodyDef cone;
    cone.shape.halfExtents = {0.3f, 0.4f, 0.3f};
    cone.mass = 5.0f;
    const float angle = 0.4f + 0.25f * static_cast<float>(i);
    cone.pose.position = {kLapRadius * std::cos(angle), 0.5f, kLapRadius * std::sin(angle)};
    world.CreateBody(cone);
  }
}

// Keeps the car on an anticlockwise lap of the trigger ring at about 40 km/h.
DriveInput LapPilot(const VehicleModel& car) {
  const Pose pose = car.GetPose();
  const float angle = std::atan2(pose.position.z, pose.position.x);
  const glm::vec3 target(kLapRadius * std::cos(angle - 0.3f), pose.position.y, kLapRadius * std::sin(angle - 0.3f));
  const glm::vec3 forward = pose.rotation * glm::vec3(0.0f, 0.0f, -1.0f);
  const glm::vec3 toTarget = glm::normalize(target - pose.position);
  const float turn = std::atan2(glm::cross(forward, toTarget).y, glm::dot(forward, toTarget));  // > 0: left
  const float throttle = car.SpeedKmh() < 40.0f ? 0.5f : 0.0f;
  return {throttle, 0.0f, std::clamp(-2.0f * turn, -1.0f, 1.0f), false};
}

void StepCourse(benchmark::State& state) {
  PhysicsWorld world;
  AddLevelMesh(world);
  AddTriggers(world);
  AddObstacles(world, static_cast<int>(state.range(0)));
  const Pose start{{kLapRadius, 0.6f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
  std::unique_ptr<VehicleModel> car = VehicleModel::Create(world, VehicleDef{}, start);
  std::vector<TriggerEvent> triggers;
  std::vector<CollisionEvent> collisions;
  const auto step = [&] {
    car->SetInput(LapPilot(*car));
    car->FixedUpdate();
    world.Step();
    world.DrainTriggerEvents(triggers);
    world.DrainCollisionEvents(collisions);
  };
  for (int i = 0; i < 600; ++i) step();  // settle and get up to speed
  int64_t triggerEvents = 0;
  for (auto _ : state) {
    step();
    triggerEvents += static_cast<int64_t>(triggers.size());
  }
  state.counters["trigger_events_per_step"] =
      benchmark::Counter(static_cast<double>(triggerEvents), benchmark::Counter::kAvgIterations);
  state.counters["speed_kmh"] = car->SpeedKmh();
  state.counters["lap_radius"] = glm::length(glm::vec2(car->GetPose().position.x, car->GetPose().position.z));
}

BENCHMARK(StepCourse)->Arg(0)->Arg(10)->ArgName("obstacles")->Unit(benchmark::kMicrosecond);

// Building the level mesh's bounding volume tree is a load-time cost; measured so it stays visible.
void CreateLevelMesh(benchmark::State& state) {
  for (auto _ : state) {
    PhysicsWorld world;
    AddLevelMesh(world);
  }
}

BENCHMARK(CreateLevelMesh)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ds
