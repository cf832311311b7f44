#pragma once
// A world with physics for the component tests: ground, boxes, a car, and a recorder of physics callbacks.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/mesh/car_model.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/vehicle/vehicle_components.h"

namespace ds::test {

// Writes down the physics callbacks its object receives, runs of Stay folded into one entry.
class Recorder : public Component {
  DS_COMPONENT(Recorder)
 public:
  std::vector<std::string> events;
  int stays = 0;
  std::vector<float> impacts;
  bool hideOnEnter = false;  // like an indicator zone that spends itself

  void OnTriggerEnter(GameObject& other) override {
    events.push_back("enter " + other.name());
    if (hideOnEnter) gameObject().SetActive(false);
  }
  void OnTriggerStay(GameObject& other) override {
    ++stays;
    if (events.empty() || events.back() != "stay " + other.name()) events.push_back("stay " + other.name());
  }
  void OnTriggerExit(GameObject& other) override { events.push_back("exit " + other.name()); }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("hit " + c.other->name());
    impacts.push_back(c.impactSpeed);
  }
};

struct PhysicsScene {
  World world;
  PhysicsSystem& physics;

  PhysicsScene() : physics(world.AddSystem(std::make_unique<PhysicsSystem>(world))) {}

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0 / 60.0);
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

  // A new object, hidden so that fields can be filled in before its components wake up.
  GameObject& Hidden(const std::string& name, Vec3 position = Vec3(0.0f)) {
    GameObject& o = world.CreateObject(name);
    o.SetActive(false);
    o.transform().localPosition = position;
    return o;
  }

  // A static (or trigger) box centred at `centre`.
  GameObject& Box(const std::string& name, Vec3 centre, Vec3 size, bool trigger = false) {
    GameObject& o = Hidden(name, centre);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    o.SetActive(true);
    return o;
  }

  // Flat ground with its top at y = 0, reaching far down -Z.
  GameObject& Floor() { return Box("Floor", {0.0f, -0.5f, -200.0f}, {120.0f, 1.0f, 500.0f}); }

  // A player car as the course places one: root with Rigidbody, BoxCollider and VehicleController, visuals below.
  GameObject& Car(const std::string& model = "hatchback", Vec3 position = Vec3(0.0f)) {
    GameObject& car = Hidden("Car", position);
    car.SetTag("Player");
    const CarModelInfo& carInfo = GetCarModelInfo(model);
    auto& rb = car.AddComponent<Rigidbody>();
    rb.mass = carInfo.mass;
    auto& box = car.AddComponent<BoxCollider>();
    box.size = carInfo.bodySize;
    box.center = carInfo.colliderCenter;
    auto& vc = car.AddComponent<VehicleController>();
    vc.model = model;
    GameObject& body = car.CreateChild("Body");
    for (const char* name : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
      vc.wheels.push_back(body.CreateChild(name).ref());
    vc.indicatorLeft = body.CreateChild("IndicatorLeft").ref();
    vc.indicatorRight = body.CreateChild("IndicatorRight").ref();
    car.SetActive(true);
    return car;
  }

  static VehicleController& Controller(GameObject& car) { return *car.GetComponent<VehicleController>(); }
};

inline void ExpectSamePose(const Transform& t, Vec3 position, Quat rotation) {
  EXPECT_EQ(t.localPosition, position);
  EXPECT_EQ(t.localRotation, rotation);
}

}  // namespace ds::test
