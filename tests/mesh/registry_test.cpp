// The registry: every mesh is well formed, names resolve, and concurrent first use builds each mesh once.
#include <algorithm>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vector_relational.hpp>

#include "mesh_checks.h"
#include "platform/mesh/car_model.h"
#include "platform/mesh/mesh_registry.h"

namespace ds {
namespace {

// Checks each registered mesh alone, first its structure and then how it looks from outside.
// Closedness is not demanded here, so open surfaces such as the plane can pass.
TEST(MeshRegistry, EveryMeshIsWellFormed) {
  const std::vector<std::string> names = MeshNames();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    const MeshData& mesh = GetMesh(name);
    EXPECT_EQ(mesh.name, name);
    // Building again must give the same triangles in the same order as the mesh GetMesh returned;
    // only the indices are compared.
    EXPECT_EQ(BuildMesh(name).indices, mesh.indices) << name << ": built afresh, the same mesh";
    const std::vector<std::string> faults = test::FindFaults(mesh);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    const double back = test::VisibleBackFaceShare(mesh);
    // Allows up to 0.2% of the covered pixels, summed over all views, to show a back face.
    EXPECT_LT(back, 0.002) << name << " shows the back of " << back * 100 << "% of what is seen";
  }
}

// Far details stand in for their mesh: the same parts in the same order for the same materials, well formed, each
// with fewer triangles and straying further than the one before, the plainest fewer by a good part, and inside the
// mesh's bounds give or take its error.
TEST(MeshRegistry, FarDetailsMatchTheirMeshesWithFewerTriangles) {
  // Counts the meshes that have far details. Those without are skipped, so if the builder returned
  // nothing at all, the loop would pass without checking; the minimum after it prevents that.
  int withFar = 0;
  for (const std::string& name : MeshNames()) {
    const std::vector<FarDetail> details = BuildFarDetails(name);
    if (details.empty()) continue;
    ++withFar;
    const MeshData& full = GetMesh(name);
    // The full mesh with error 0 is the starting point, so even the first detail needs fewer
    // indices and an error above zero. The pointer later refers to elements of `details`, which
    // stays unchanged while it is in use.
    const MeshData* nearer = &full;
    float nearerError = 0.0f;
    for (const FarDetail& far : details) {
      const std::string what = far.mesh.name;
      EXPECT_EQ(test::SubmeshNames(far.mesh), test::SubmeshNames(full)) << what;
      const std::vector<std::string> faults = test::FindFaults(far.mesh);
      EXPECT_TRUE(faults.empty()) << what << ": " << ::testing::PrintToString(faults);
      EXPECT_LT(test::VisibleBackFaceShare(far.mesh), 0.002) << what;
      EXPECT_LT(far.mesh.indices.size(), nearer->indices.size()) << what;
      EXPECT_GT(far.error, nearerError) << what;
      EXPECT_LT(far.error, 0.06f) << what << ": close to its mesh";
      // The bounds may grow by the detail's own error plus 0.1 mm for rounding: an error of 0.02
      // allows 0.0201 on each side. Shrinking is not limited by these two checks.
      const glm::vec3 slack(far.error + 1e-4f);
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(far.mesh.boundsMin, full.boundsMin - slack))) << what;
      EXPECT_TRUE(glm::all(glm::lessThanEqual(far.mesh.boundsMax, full.boundsMax + slack))) << what;
      nearer = &far.mesh;
      nearerError = far.error;
    }
    // Multiplies before dividing to keep the integer result exact enough: a mesh of 1000 indices
    // needs a last detail below 800.
    EXPECT_LT(details.back().mesh.indices.size(), full.indices.size() * 8 / 10) << name << ": worth drawing";
  }
  EXPECT_GE(withFar, 20) << "cars and their wheels, cones, spheres and buildings";
  // A mesh without far details and a name that does not exist both give an empty list; unlike
  // GetMesh, this call does not throw for an unknown name.
  EXPECT_TRUE(BuildFarDetails("box").empty());
  EXPECT_TRUE(BuildFarDetails("car/limo").empty());
}

TEST(MeshRegistry, NamesTheGameUses) {
  std::vector<std::string> expected = {"box",
                                       "rounded_box",
                                       "cylinder",
                                       "cone",
                                       "sphere",
                                       "capsule",
                                       "plane",
                                       "wedge",
                                       "torus",
                                       "wheel",
                                       "prop/cone",
                                       "prop/barrier",
                                       "prop/bollard",
                                       "prop/jersey_barrier",
                                       "prop/sign_square",
                                       "prop/sign_round",
                                       "prop/sign_triangle",
                                       "prop/sign_octagon",
                                       "prop/lamp_post",
                                       "prop/traffic_light",
                                       "prop/pillar",
                                       "prop/bay_lines",
                                       "prop/tree",
                                       "prop/pine",
                                       "prop/bush",
                                       "prop/building",
                                       "prop/building_small",
                                       "prop/building_tall",
                                       "prop/bench",
                                       "prop/bin",
                                       "prop/fuel_pump",
                                       "prop/bus_shelter",
                                       "prop/checkpoint",
                                       "prop/finish_arch"};
  // Each car adds six names: the body under the plain car name, and five parts below it. New car
  // models are therefore expected here without a change to the list above.
  for (const std::string& car : CarModelNames()) {
    for (const char* part : {"", "/wheel", "/indicator_left", "/indicator_right", "/brake_lights", "/reverse_lights"})
      expected.push_back("car/" + car + part);
  }
  // Comes before the full comparison so that a missing mesh is reported by its own name.
  for (const std::string& name : expected) EXPECT_TRUE(HasMesh(name)) << name;

  const std::vector<std::string> names = MeshNames();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "duplicate name";
  // The list above is grouped by kind, while MeshNames must be sorted, and vectors compare element
  // by element.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected) << "a mesh was added or removed without updating this list";
}

TEST(MeshRegistry, UnknownNamesAreAClearError) {
  // Near misses: a bare prefix, a trailing slash or space, and a capital letter. A lookup that
  // trimmed, ignored case or matched prefixes would accept some of them.
  for (const char* name : {"", "car", "car/", "car/limo", "prop/Cone", "box ", "wheel/"}) {
    EXPECT_FALSE(HasMesh(name)) << name;
    // The unary plus turns each lambda into a plain function pointer; two lambdas have different
    // types and could not share one initializer list.
    for (const auto& get : {+[](std::string_view n) { GetMesh(n); }, +[](std::string_view n) { BuildMesh(n); }}) {
      try {
        get(name);
        ADD_FAILURE() << "no error for '" << name << "'";
      } catch (const std::out_of_range& e) {
        // The quotes are part of the search, so for "box " the message must show the trailing
        // space as well.
        EXPECT_NE(std::string(e.what()).find("'" + std::string(name) + "'"), std::string::npos) << e.what();
      }
    }
  }
}

// Compares addresses, not contents: two equal copies of a mesh would fail.
TEST(MeshRegistry, ConcurrentFirstUseYieldsOneMeshPerName) {
  const std::vector<std::string> names = MeshNames();
  constexpr int kThreads = 8;
  // Sized before the threads start, so each thread writes only to its own row and nothing is
  // reallocated; no lock is needed.
  std::vector<std::vector<const MeshData*>> seen(kThreads, std::vector<const MeshData*>(names.size()));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread walks the names from a different start, so first requests collide.
      for (size_t k = 0; k < names.size(); ++k) {
        // With 40 names and 8 threads, thread 3 starts at name 15 and wraps round after the last
        // one, so each thread still asks for every name.
        const size_t i = (k + t * names.size() / kThreads) % names.size();
        seen[t][i] = &GetMesh(names[i]);
      }
    });
  }
  // Joining makes every write to `seen` visible here, so the results may only be read after this.
  for (std::thread& thread : threads) thread.join();
  for (size_t i = 0; i < names.size(); ++i) {
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t][i], seen[0][i]) << names[i];
    // A later call must return the same address too, so pointers taken earlier still refer to the
    // registry's mesh.
    EXPECT_EQ(&GetMesh(names[i]), seen[0][i]);
  }
}

}  // namespace
}  // namespace ds
