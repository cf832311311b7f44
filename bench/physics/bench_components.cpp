// The component layer's cost per fixed step: one player car driving laps through 200 trigger zones past 50 solid
// obstacles, as components in a World, against the same scene built straight on PhysicsWorld.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/mesh/car_model.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/vehicle/car_vehicle_def.h"
#include "platform/vehicle/vehicle_components.h"
#include "platform/vehicle/vehicle_model.h"

namespace ds {

// A track component as the course has them: it reacts to the player's car.
class TrackCounter : public Component {
  DS_COMPONENT(TrackCounter)
 public:
  // Shared by every TrackCounter on the floor, zones and obstacles, so one number sums the
  // callbacks of the whole scene.
  static int64_t calls;
  // The comparison adds 1 for the player's car and 0 for anything else.
  void OnTriggerEnter(GameObject& o) override { calls += o.tag() == "Player"; }
  void OnTriggerStay(GameObject& o) override { calls += o.tag() == "Player"; }
  void OnTriggerExit(GameObject& o) override { calls += o.tag() == "Player"; }
  void OnCollisionEnter(const Collision& c) override { calls += c.other->tag() == "Player"; }
};
int64_t TrackCounter::calls = 0;
DS_DEFINE_COMPONENT(TrackCounter)
void TrackCounter::Describe(ClassBuilder<TrackCounter>&) {}

namespace {

constexpr int kTriggers = 200;
constexpr int kObstacles = 50;
// Ring radius shared by the first half of the zones, the car's start and the pilot's target;
// change it and all three move together.
constexpr float kLapRadius = 30.0f;
constexpr float kFloorSize = 400.0f;
const glm::vec3 kZone{6.0f, 4.0f, 2.0f};
const glm::vec3 kObstacle{1.0f, 1.0f, 1.0f};

// Where the scene's pieces go: half the zones on the lap, the rest and the obstacles spread outside it.
Pose ZonePose(int i) {
  // The divisor is 100, so zones stand 3.6 degrees apart and the second hundred repeats the same
  // angles. On the lap that is about 1.9 m between centres, less than the 2 m zone depth, so
  // neighbours overlap.
  const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / (kTriggers / 2);
  // Zones from 100 on fall on seven outer rings from 60 to 150 m: zone 100 has 100 % 7 = 2 and
  // lands at 90 m.
  const float radius = i < kTriggers / 2 ? kLapRadius : 60.0f + static_cast<float>(i % 7) * 15.0f;
  return {{radius * std::cos(angle), 2.0f, radius * std::sin(angle)}, glm::angleAxis(-angle, glm::vec3(0, 1, 0))};
}

glm::vec3 ObstaclePosition(int i) {
  // One every 7.2 degrees on a 45 m ring, clear of the lap zones, which reach out to about 33 m.
  const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / kObstacles;
  return {45.0f * std::cos(angle), 0.5f, 45.0f * std::sin(angle)};
}

// Steers an anticlockwise lap of the zone ring at about 40 km/h: (throttle, steer).
glm::vec2 LapPilot(glm::vec3 position, glm::quat rotation, float speedKmh) {
  const float angle = std::atan2(position.z, position.x);
  // Aims 0.3 rad further round the ring, about 9 m ahead. The angle falls as the lap goes on, so
  // from (30, 0) the target lies towards -z, the way an unrotated car faces.
  const glm::vec3 target(kLapRadius * std::cos(angle - 0.3f), position.y, kLapRadius * std::sin(angle - 0.3f));
  const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, -1.0f);
  const glm::vec3 toTarget = glm::normalize(target - position);
  // Signed angle to the target in the ground plane, positive when it lies to the left.
  const float turn = std::atan2(glm::cross(forward, toTarget).y, glm::dot(forward, toTarget));
  // Left turns need negative steer, hence the minus sign. At the start the target is 0.15 rad to
  // the left, giving -0.3; full lock comes at 0.5 rad.
  return {speedKmh < 40.0f ? 0.5f : 0.0f, std::clamp(-2.0f * turn, -1.0f, 1.0f)};
}

GameObject& StaticBox(World& world, const char* name, const Pose& pose, glm::vec3 size, bool trigger) {
  GameObject& o = world.CreateObject(name);
  // Kept inactive until pose, size and trigger flag are set, so activation sees the finished box.
  o.SetActive(false);
  o.transform().SetPositionAndRotation(pose.position, pose.rotation);
  auto& box = o.AddComponent<BoxCollider>();
  box.size = size;
  box.isTrigger = trigger;
  o.AddComponent<TrackCounter>();
  o.SetActive(true);
  return o;
}

void ComponentStep(benchmark::State& state) {
  SetLogEcho(false);
  World world;
  world.AddSystem(std::make_unique<PhysicsSystem>(world));
  // The floor is 1 m thick and centred at -0.5, which puts its top at y = 0.
  StaticBox(world, "Floor", {{0, -0.5f, 0}, {1, 0, 0, 0}}, {kFloorSize, 1.0f, kFloorSize}, false);
  for (int i = 0; i < kTriggers; ++i) StaticBox(world, "Zone", ZonePose(i), kZone, true);
  for (int i = 0; i < kObstacles; ++i)
    StaticBox(world, "Obstacle", {ObstaclePosition(i), {1, 0, 0, 0}}, kObstacle, false);
  GameObject& car = world.CreateObject("Car");
  car.SetActive(false);
  car.SetTag("Player");
  car.transform().localPosition = {kLapRadius, 0.0f, 0.0f};
  car.AddComponent<Rigidbody>();
  car.AddComponent<BoxCollider>();
  auto& vc = car.AddComponent<VehicleController>();
  GameObject& body = car.CreateChild("Body");
  // The wheel references must be in place before the car is activated below.
  for (const char* w : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) vc.wheels.push_back(body.CreateChild(w).ref());
  car.SetActive(true);
  // One frame of 1/120 s is exactly one fixed step, with the frame's Update and LateUpdate around it.
  const auto frame = [&] {
    // The pilot reads the pose left by the previous frame, and its input is set before Frame so
    // that this step uses it.
    const glm::vec2 pilot = LapPilot(car.transform().position(), car.transform().rotation(), vc.speedKmh());
    world.input().SetAxis("Vertical", pilot.x);
    world.input().SetAxis("Horizontal", pilot.y);
    world.Frame(Time::kFixedDeltaTime);
  };
  // 600 frames are 5 s of driving, outside the timing, to get the car up to speed.
  for (int i = 0; i < 600; ++i) frame();
  // Drops the warm-up's callbacks, and those of earlier runs, since the static outlives each call
  // of this function.
  TrackCounter::calls = 0;
  for (auto _ : state) frame();
  state.counters["callbacks_per_step"] =
      benchmark::Counter(static_cast<double>(TrackCounter::calls), benchmark::Counter::kAvgIterations);
  state.counters["speed_kmh"] = vc.speedKmh();
}

BENCHMARK(ComponentStep)->Unit(benchmark::kMicrosecond);

// The same scene and the same driving without components: what the physics itself costs.
void RawStep(benchmark::State& state) {
  PhysicsWorld world;
  BodyDef floor;
  floor.type = BodyType::Static;
  // Shapes here take half extents where BoxCollider takes full sizes, so the constants are halved
  // to give the same boxes.
  floor.shape.halfExtents = {kFloorSize / 2, 0.5f, kFloorSize / 2};
  floor.pose.position = {0, -0.5f, 0};
  floor.layer = CollisionLayer::Static;
  world.CreateBody(floor);
  for (int i = 0; i < kTriggers; ++i) {
    TriggerDef zone;
    zone.shape.halfExtents = kZone * 0.5f;
    zone.pose = ZonePose(i);
    world.CreateTrigger(zone);
  }
  for (int i = 0; i < kObstacles; ++i) {
    BodyDef box;
    box.type = BodyType::Static;
    box.shape.halfExtents = kObstacle * 0.5f;
    box.pose.position = ObstaclePosition(i);
    box.layer = CollisionLayer::Static;
    world.CreateBody(box);
  }
  const CarModelInfo& carInfo = GetCarModelInfo("hatchback");
  // Same starting point on the ring as the component car, but raised by the centre of mass height.
  const Pose start{{kLapRadius, CentreOfMassHeight(carInfo), 0.0f}, glm::quat(1, 0, 0, 0)};
  std::unique_ptr<VehicleModel> car = VehicleModel::Create(world, VehicleDefFromCarSpec(carInfo), start);
  std::vector<TriggerEvent> triggers;
  std::vector<CollisionEvent> collisions;
  // Input goes in before the vehicle update, and that before the world step. Events are drained
  // every step though nothing reads them, so fetching them is part of the measured cost.
  const auto step = [&] {
    const Pose pose = car->GetPose();
    const glm::vec2 pilot = LapPilot(pose.position, pose.rotation, car->SpeedKmh());
    car->SetInput({pilot.x, 0.0f, pilot.y, false});
    car->FixedUpdate();
    world.Step();
    world.DrainTriggerEvents(triggers);
    world.DrainCollisionEvents(collisions);
  };
  // The same warm-up length as ComponentStep, so both timings begin at the same stage of the
  // drive.
  for (int i = 0; i < 600; ++i) step();
  for (auto _ : state) step();
  state.counters["speed_kmh"] = car->SpeedKmh();
}

BENCHMARK(RawStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ds
