#include "platform/mesh/mesh_registry.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "platform/mesh/car_body.h"
#include "platform/mesh/car_shape.h"
#include "platform/mesh/primitives.h"
#include "platform/mesh/props.h"
#include "platform/mesh/wheel.h"

namespace ds {
namespace {

struct Entry {
  std::string name;
  std::function<MeshData()> build;
  std::once_flag once;
  MeshData mesh;
};

// Named, so a mesh knows what the registry calls it.
std::function<MeshData()> Named(std::string name, std::function<MeshData()> build) {
  return [name = std::move(name), build = std::move(build)] {
    MeshData mesh = build();
    mesh.name = name;
    return mesh;
  };
}

class Registry {
 public:
  Registry() {
    Add("box", [] { return MakeBox(); });
    Add("rounded_box", [] { return MakeRoundedBox(glm::vec3(1.0f), 0.1f, 3); });
    Add("cylinder", [] { return MakeCylinder(0.5f, 1.0f, 24); });
    Add("cone", [] { return MakeCone(0.5f, 1.0f, 24); });
    Add("sphere", [] { return MakeSphere(0.5f, 24, 16); });
    Add("capsule", [] { return MakeCapsule(0.25f, 1.0f, 16, 8); });
    Add("plane", [] { return MakePlane({1.0f, 1.0f}, 10); });
    Add("wedge", [] { return MakeWedge(glm::vec3(1.0f)); });
    Add("torus", [] { return MakeTorus(0.4f, 0.1f, 32, 12); });
    Add("wheel", [] { return MakeWheel(0.32f, 0.21f); });
    for (const CarShape& shape : CarShapes()) {
      const std::string base = "car/" + shape.name;
      Add(base, [&shape] { return BuildCarBody(shape); });
      Add(base + "/wheel", [&shape] { return MakeWheel(shape.wheelRadius, shape.wheelWidth); });
      Add(base + "/indicator_left", [&shape] { return BuildCarIndicator(shape, CarSide::kLeft); });
      Add(base + "/indicator_right", [&shape] { return BuildCarIndicator(shape, CarSide::kRight); });
      Add(base + "/brake_lights", [&shape] { return BuildCarRearLamps(shape, RearLamps::kBrake); });
      Add(base + "/reverse_lights", [&shape] { return BuildCarRearLamps(shape, RearLamps::kReverse); });
    }
    Add("prop/cone", MakeTrafficCone);
    Add("prop/barrier", MakeRoadBarrier);
    Add("prop/bollard", MakeBollard);
    Add("prop/jersey_barrier", MakeJerseyBarrier);
    Add("prop/sign_square", [] { return MakeSignPost(SignPlate::kSquare); });
    Add("prop/sign_round", [] { return MakeSignPost(SignPlate::kRound); });
    Add("prop/sign_triangle", [] { return MakeSignPost(SignPlate::kTriangle); });
    Add("prop/sign_octagon", [] { return MakeSignPost(SignPlate::kOctagon); });
    Add("prop/lamp_post", MakeLampPost);
    Add("prop/traffic_light", MakeTrafficLight);
    Add("prop/pillar", MakeCarParkPillar);
    Add("prop/bay_lines", [] { return MakeBayLines({2.5f, 5.0f}, 0.1f); });
    Add("prop/tree", MakeTree);
    Add("prop/pine", MakePine);
    Add("prop/bush", MakeBush);
    Add("prop/building", [] { return MakeBuildingBlock({12.0f, 10.0f, 12.0f}, 3.2f); });
    Add("prop/building_small", [] { return MakeBuildingBlock({8.0f, 6.5f, 8.0f}, 3.2f); });
    Add("prop/building_tall", [] { return MakeBuildingBlock({14.0f, 30.0f, 14.0f}, 3.2f); });
    Add("prop/bench", MakeBench);
    Add("prop/bin", MakeBin);
    Add("prop/fuel_pump", MakeFuelPump);
    Add("prop/bus_shelter", MakeBusShelter);
    Add("prop/checkpoint", [] { return MakeCheckpointGate(8.0f, 4.0f); });
    Add("prop/finish_arch", [] { return MakeFinishArch(10.0f, 5.0f); });
    std::sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
  }

  Entry* Find(std::string_view name) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                                     [](const auto& e, std::string_view n) { return e->name < n; });
    return it != entries_.end() && (*it)->name == name ? it->get() : nullptr;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : entries_) names.push_back(e->name);
    return names;
  }

 private:
  void Add(std::string name, std::function<MeshData()> build) {
    auto entry = std::make_unique<Entry>();
    entry->build = Named(name, std::move(build));
    entry->name = std::move(name);
    entries_.push_back(std::move(entry));
  }

  std::vector<std::unique_ptr<Entry>> entries_;
};

const Registry& TheRegistry() {
  static const Registry registry;
  return registry;
}

}  // namespace

bool HasMesh(std::string_view name) { return TheRegistry().Find(name) != nullptr; }

const MeshData& GetMesh(std::string_view name) {
  Entry* entry = TheRegistry().Find(name);
  if (entry == nullptr) throw std::out_of_range("no mesh named '" + std::string(name) + "'");
  std::call_once(entry->once, [entry] { entry->mesh = entry->build(); });
  return entry->mesh;
}

std::vector<std::string> MeshNames() { return TheRegistry().Names(); }

}  // namespace ds
