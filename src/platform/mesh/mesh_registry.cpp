/*
 * Keeps a sorted table of mesh recipes by name and builds from them on request. The constructor
 * registers functions, so making the table builds no mesh. GetMesh runs an entry's recipe once and
 * keeps the result, while BuildMesh and BuildFarDetails run recipes and store nothing. The table
 * is made on first use and its list does not change afterwards, so lookups take no lock; the one
 * later write to an entry is its kept mesh, guarded by a once_flag.
 */
#include "platform/mesh/mesh_registry.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <numbers>
#include <stdexcept>

#include "platform/mesh/car_body.h"
#include "platform/mesh/car_shape.h"
#include "platform/mesh/primitives.h"
#include "platform/mesh/props.h"
#include "platform/mesh/wheel.h"

namespace ds {
namespace {

// Callers that arrive while make is running wait in call_once and then read the finished mesh. If
// make throws, the exception reaches the caller and the flag stays unset, so the next call tries
// again.
struct Build {
  std::function<MeshData()> make;
  std::once_flag once;
  MeshData mesh;

  const MeshData& Get() {
    std::call_once(once, [this] { mesh = make(); });
    return mesh;
  }
};

// A far detail of a mesh: how to make it, and how far its surface strays from the full mesh.
struct Far {
  std::function<MeshData()> make;
  float error = 0.0f;
};

// The once_flag inside can be neither copied nor moved, so entries are held by pointer. Sorting
// then moves only the pointers.
struct Entry {
  std::string name;
  Build full;
  std::vector<Far> far;  // nearest first
};

// The most a polygon of `segments` sides strays from the circle of `radius` it stands for.
float RoundError(float radius, int segments) {
  // The middle of a side lies radius * cos(pi / segments) from the centre, and that is where it
  // strays most. Radius 0.5 with 10 sides gives 0.5 * (1 - 0.951), about 0.024.
  return radius * (1.0f - std::cos(std::numbers::pi_v<float> / static_cast<float>(segments)));
}

// Named, so a mesh knows what the registry calls it.
std::function<MeshData()> Named(std::string name, std::function<MeshData()> build) {
  return [name = std::move(name), build = std::move(build)] {
    // Builders put in a name of their own, such as "box", so the registry's name has to go on
    // after the build.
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
    Add("sphere", [] { return MakeSphere(0.5f, 24, 16); },
        {{[] { return MakeSphere(0.5f, 10, 6); }, RoundError(0.5f, 10)}});
    Add("capsule", [] { return MakeCapsule(0.25f, 1.0f, 16, 8); });
    Add("plane", [] { return MakePlane({1.0f, 1.0f}, 10); });
    Add("wedge", [] { return MakeWedge(glm::vec3(1.0f)); });
    Add("torus", [] { return MakeTorus(0.4f, 0.1f, 32, 12); });
    AddWheel("wheel", 0.32f, 0.21f);
    // The recipes below hold a reference to shape and run long after this loop, so the shapes must
    // outlive the registry and stay in place.
    for (const CarShape& shape : CarShapes()) {
      const std::string base = "car/" + shape.name;
      AddCarBody(base, shape);
      AddWheel(base + "/wheel", shape.wheelRadius, shape.wheelWidth);
      Add(base + "/indicator_left", [&shape] { return BuildCarIndicator(shape, CarSide::kLeft); });
      Add(base + "/indicator_right", [&shape] { return BuildCarIndicator(shape, CarSide::kRight); });
      Add(base + "/brake_lights", [&shape] { return BuildCarRearLamps(shape, RearLamps::kBrake); });
      Add(base + "/reverse_lights", [&shape] { return BuildCarRearLamps(shape, RearLamps::kReverse); });
    }
    Add("prop/cone", [] { return MakeTrafficCone(); },
        {{[] { return MakeTrafficCone(6); }, RoundError(kTrafficConeRadius, 6)}});
    // A function without parameters fits std::function<MeshData()> as it is; one with defaulted
    // parameters needs a lambda, since a function pointer loses the defaults.
    Add("prop/barrier", MakeRoadBarrier);
    Add("prop/bollard", [] { return MakeBollard(); }, {{[] { return MakeBollard(6); }, RoundError(kBollardRadius, 6)}});
    Add("prop/jersey_barrier", MakeJerseyBarrier);
    Add("prop/sign_square", [] { return MakeSignPost(SignPlate::kSquare); });
    Add("prop/sign_round", [] { return MakeSignPost(SignPlate::kRound); });
    Add("prop/sign_triangle", [] { return MakeSignPost(SignPlate::kTriangle); });
    Add("prop/sign_octagon", [] { return MakeSignPost(SignPlate::kOctagon); });
    Add("prop/lamp_post", MakeLampPost);
    Add("prop/traffic_light", [] { return MakeTrafficLight(); },
        {{[] { return MakeTrafficLight(8); }, RoundError(kTrafficLampRadius, 8)}});
    Add("prop/pillar", MakeCarParkPillar);
    Add("prop/bay_lines", [] { return MakeBayLines({2.5f, 5.0f}, 0.1f); });
    Add("prop/tree", MakeTree);
    Add("prop/pine", MakePine);
    Add("prop/bush", MakeBush);
    AddBuilding("prop/building", {12.0f, 10.0f, 12.0f});
    AddBuilding("prop/building_small", {8.0f, 6.5f, 8.0f});
    AddBuilding("prop/building_tall", {14.0f, 30.0f, 14.0f});
    Add("prop/bench", MakeBench);
    Add("prop/bin", [] { return MakeBin(); }, {{[] { return MakeBin(8); }, RoundError(kBinRadius, 8)}});
    Add("prop/fuel_pump", MakeFuelPump);
    Add("prop/bus_shelter", MakeBusShelter);
    Add("prop/checkpoint", [] { return MakeCheckpointGate(8.0f, 4.0f); });
    Add("prop/finish_arch", [] { return MakeFinishArch(10.0f, 5.0f); });
    // Find does a binary search, so the sort must follow the last Add. Names should be unique: of
    // two equal ones, Find reaches only the one sorted first.
    std::sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
  }

  Entry* Find(std::string_view name) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                                     [](const auto& e, std::string_view n) { return e->name < n; });
    // lower_bound stops at the first name not less than the wanted one, which may be another name
    // or the end.
    return it != entries_.end() && (*it)->name == name ? it->get() : nullptr;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : entries_) names.push_back(e->name);
    return names;
  }

 private:
  // `far`: the far details, nearest first, each straying further than the one before.
  void Add(std::string name, std::function<MeshData()> build, std::vector<Far> far = {}) {
    auto entry = std::make_unique<Entry>();
    // name is copied here and for the far levels, and moved from only at the end.
    entry->full.make = Named(name, std::move(build));
    for (Far& level : far) {
      // Levels count from 1 as they are added: the third of "wheel" becomes "wheel (far 3)".
      level.make = Named(name + " (far " + std::to_string(entry->far.size() + 1) + ")", std::move(level.make));
      entry->far.push_back(std::move(level));
    }
    entry->name = std::move(name);
    entries_.push_back(std::move(entry));
  }

  // Sizes are captured by value because the recipes outlive this call. At radius 0.32 the errors
  // are about 0.006, 0.016 and 0.024 plus kDrumWheelRelief, rising as Add expects.
  void AddWheel(std::string name, float radius, float width) {
    constexpr int kNearSegments = 16, kFarSegments = 10, kDrumSegments = 8;
    Add(std::move(name), [=] { return MakeWheel(radius, width); },
        {{[=] { return MakeWheel(radius, width, kNearSegments); }, RoundError(radius, kNearSegments)},
         {[=] { return MakeWheel(radius, width, kFarSegments); }, RoundError(radius, kFarSegments)},
         {[=] { return MakeDrumWheel(radius, width, kDrumSegments); },
          RoundError(radius, kDrumSegments) + kDrumWheelRelief}});
  }

  // Far off, the arches are cut coarser, then the small trim goes. An arch spans at most half a turn, so its steps
  // stray as a polygon of twice as many sides would.
  void AddCarBody(std::string name, const CarShape& shape) {
    constexpr int kFarArchSteps = 5;
    // Five steps over half a turn are 36 degrees each, as in a 10-sided polygon: a radius of 0.4
    // with its gap gives about 0.02.
    const float archError = RoundError(shape.wheelRadius + shape.archGap, 2 * kFarArchSteps);
    // The second far level keeps the coarse arches, so kCarSmallTrimError has to exceed archError
    // for the levels to stay in order.
    Add(std::move(name), [&shape] { return BuildCarBody(shape); },
        {{[&shape] {
            return BuildCarBody(shape, {kFarArchSteps, true});
          },
          archError},
         {[&shape] {
            return BuildCarBody(shape, {kFarArchSteps, false});
          },
          kCarSmallTrimError}});
  }

  // Both recipes share the size and floor height and differ in the last flag alone; the far error
  // is kWindowRelief whatever the size.
  void AddBuilding(std::string name, glm::vec3 size) {
    constexpr float kFloorHeight = 3.2f;
    Add(std::move(name), [=] { return MakeBuildingBlock(size, kFloorHeight); },
        {{[=] { return MakeBuildingBlock(size, kFloorHeight, true); }, kWindowRelief}});
  }

  std::vector<std::unique_ptr<Entry>> entries_;
};

// A function-local static is built once, at the first call, even when several threads get here
// together.
const Registry& TheRegistry() {
  static const Registry registry;
  return registry;
}

// Gives a changeable entry out of a const registry: the pointers in the list are const, not what
// they point at, and Get has to store the mesh.
Entry& FindEntry(std::string_view name) {
  Entry* entry = TheRegistry().Find(name);
  if (entry == nullptr) throw std::out_of_range("no mesh named '" + std::string(name) + "'");
  return *entry;
}

}  // namespace

bool HasMesh(std::string_view name) { return TheRegistry().Find(name) != nullptr; }

const MeshData& GetMesh(std::string_view name) { return FindEntry(name).full.Get(); }

// Calls the recipe directly, past the once_flag, so the mesh kept for GetMesh is neither used nor
// filled.
MeshData BuildMesh(std::string_view name) { return FindEntry(name).full.make(); }

std::vector<FarDetail> BuildFarDetails(std::string_view name) {
  std::vector<FarDetail> details;
  // Find rather than FindEntry, so that an unknown name gives an empty list instead of an
  // exception.
  if (Entry* entry = TheRegistry().Find(name)) {
    for (const Far& level : entry->far) details.push_back({level.make(), level.error});
  }
  return details;
}

std::vector<std::string> MeshNames() { return TheRegistry().Names(); }

}  // namespace ds
