// Primitives: closed, outward-facing solids of the right volume, with the uvs and errors they promise.
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "mesh_checks.h"
#include "platform/mesh/primitives.h"
#include "platform/mesh/props.h"
#include "platform/mesh/wheel.h"

namespace ds {
namespace {

constexpr double kPi = std::numbers::pi;

// Area of a regular n-gon of circumradius r: what a faceted circle really encloses.
double PolygonArea(int n, double r) { return 0.5 * n * r * r * std::sin(2.0 * kPi / n); }

// One solid and the volume it should enclose. `make` is called inside the test loop, so a failure
// while building is reported under the name in `what`.
struct SolidCase {
  const char* what;
  std::function<MeshData()> make;
  double volume;
  double tolerance;  // relative
};

TEST(Primitives, SolidsAreClosedOutwardAndOfTheRightVolume) {
  const double r = 0.1, inner = 1.0 - 2 * r;  // rounded box of 1 m with 0.1 m radius
  // Inner cube, six face slabs, twelve quarter cylinders (three whole ones) and eight corner
  // octants (one whole sphere): 0.512 + 0.384 + 0.0754 + 0.0042 = 0.9756.
  const double roundedBox =
      inner * inner * inner + 6 * r * inner * inner + 3 * kPi * r * r * inner + 4.0 / 3.0 * kPi * r * r * r;
  // Cylinder and cone are compared with the polygon they are really built on, so their tolerance
  // can be tight: 12 sides at radius 0.5 enclose 0.75 per metre, not 0.785. Sphere, capsule, torus
  // and rounded box are compared with the smooth formula and need 1% or more for their facets. The
  // capsule's height includes its caps, which leaves 2.0 - 2 * 0.3 = 1.4 of straight tube.
  const std::vector<SolidCase> cases = {
      {"unit box", [] { return MakeBox(); }, 1.0, 1e-6},
      {"tiled box",
       [] {
         return MakeBox({2, 3, 4}, 0.5f);
       },
       24.0, 1e-6},
      {"rounded box", [] { return MakeRoundedBox(glm::vec3(1.0f), 0.1f, 6); }, roundedBox, 0.01},
      {"cylinder", [] { return MakeCylinder(0.5f, 2.0f, 12); }, PolygonArea(12, 0.5) * 2.0, 1e-5},
      {"cone", [] { return MakeCone(0.5f, 1.5f, 10); }, PolygonArea(10, 0.5) * 1.5 / 3.0, 1e-5},
      {"sphere", [] { return MakeSphere(1.0f, 48, 32); }, 4.0 / 3.0 * kPi, 0.01},
      {"capsule", [] { return MakeCapsule(0.3f, 2.0f, 48, 32); }, kPi * 0.09 * 1.4 + 4.0 / 3.0 * kPi * 0.027, 0.01},
      {"torus", [] { return MakeTorus(1.0f, 0.25f, 64, 32); }, 2 * kPi * kPi * 1.0 * 0.0625, 0.015},
      {"wedge",
       [] {
         return MakeWedge({2, 1, 3});
       },
       3.0, 1e-6},
      // Recessed rim faces and rounded shoulders take some of the cylinder away.
      {"wheel", [] { return MakeWheel(0.33f, 0.22f); }, kPi * 0.33 * 0.33 * 0.22, 0.15},
  };
  for (const SolidCase& c : cases) {
    SCOPED_TRACE(c.what);
    const MeshData mesh = c.make();
    EXPECT_TRUE(test::FindFaults(mesh).empty()) << ::testing::PrintToString(test::FindFaults(mesh));
    EXPECT_TRUE(test::IsClosed(mesh)) << c.what << ": holes or inconsistent winding";
    EXPECT_NEAR(test::SignedVolume(mesh), c.volume, c.volume * c.tolerance);
  }
}

TEST(Primitives, BackFaceCheckSeesWrongWinding) {
  MeshData box = MakeBox();
  EXPECT_EQ(test::VisibleBackFaceShare(box), 0.0);
  // Swapping two corners of each triangle reverses its winding and turns the box inside out. The
  // stored normals stay as they were, so this also shows that the check goes by index order alone.
  for (size_t t = 0; t < box.indices.size(); t += 3) std::swap(box.indices[t + 1], box.indices[t + 2]);
  EXPECT_GT(test::VisibleBackFaceShare(box), 0.99);
  // Without its first triangle the box has three edges that lack a twin.
  EXPECT_FALSE(
      test::IsClosed(MeshData{box.name, box.vertices, {box.indices.begin() + 3, box.indices.end()}, {}, {}, {}}));
}

// In a convex solid with the origin inside, every outward normal makes an acute angle with the
// vertex position, so the sign of the dot product is enough. This does not hold on the inner side
// of a torus, which gets its own check.
TEST(Primitives, SmoothNormalsPointAwayFromTheCentre) {
  const std::vector<std::pair<const char*, MeshData>> convex = {
      {"box", MakeBox({1, 2, 3})},          {"rounded box", MakeRoundedBox({1, 2, 3}, 0.2f, 3)},
      {"cylinder", MakeCylinder(1, 2, 16)}, {"cone", MakeCone(1, 2, 16)},
      {"sphere", MakeSphere(1, 16, 8)},     {"capsule", MakeCapsule(0.5f, 3, 16, 8)}};
  for (const auto& [what, mesh] : convex) {
    for (const MeshVertex& v : mesh.vertices) {
      ASSERT_GT(glm::dot(v.normal, v.position), 0.0f) << what << " vertex at " << ::testing::PrintToString(v.position.x)
                                                      << "," << v.position.y << "," << v.position.z;
    }
  }
  // A torus' normals point away from the tube's centre line.
  for (const MeshVertex& v : MakeTorus(1.0f, 0.2f, 16, 8).vertices) {
    // The nearest point of the tube's centre line. Normalising is enough only because the major
    // radius is 1; another radius would have to scale the result.
    const glm::vec3 ring = glm::normalize(glm::vec3(v.position.x, 0.0f, v.position.z));
    EXPECT_NEAR(glm::dot(v.normal, glm::normalize(v.position - ring)), 1.0f, 1e-3f);
  }
}

// Uv extent of the box face whose normal is `n`.
glm::vec2 FaceUvExtent(const MeshData& box, glm::vec3 n) {
  glm::vec2 lo(INFINITY), hi(-INFINITY);
  for (const MeshVertex& v : box.vertices) {
    // Picks the vertices of one face, since box corners are repeated with a separate normal for
    // each face.
    if (glm::dot(v.normal, n) > 0.99f) {
      lo = glm::min(lo, v.uv);
      hi = glm::max(hi, v.uv);
    }
  }
  // Also requires the uvs to start at zero, so the returned extent is the largest uv as well.
  EXPECT_EQ(lo, glm::vec2(0.0f));
  return hi - lo;
}

TEST(Primitives, BoxUvsCoverEachFaceOrTileByWorldSize) {
  const MeshData unit = MakeBox({2, 1, 4});
  const MeshData tiled = MakeBox({2, 1, 4}, 0.5f);  // one repeat every 2 m
  struct Face {
    glm::vec3 normal;
    glm::vec2 metres;
  };
  // `metres` is the face size in the order of u and v: the X faces of a 2 x 1 x 4 box are 4 m
  // along Z and 1 m high, so at 0.5 repeats per metre their uvs span 2 x 0.5.
  for (const Face& f : {Face{{1, 0, 0}, {4, 1}}, Face{{-1, 0, 0}, {4, 1}}, Face{{0, 1, 0}, {2, 4}},
                        Face{{0, -1, 0}, {2, 4}}, Face{{0, 0, 1}, {2, 1}}, Face{{0, 0, -1}, {2, 1}}}) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<float>{f.normal.x, f.normal.y, f.normal.z}));
    EXPECT_EQ(FaceUvExtent(unit, f.normal), glm::vec2(1.0f));
    EXPECT_EQ(FaceUvExtent(tiled, f.normal), f.metres * 0.5f);
  }
  // Seen from the front, a side face's picture is upright: v grows downwards.
  for (const MeshVertex& v : unit.vertices) {
    // Leaves out the top and bottom faces, where height says nothing about v.
    if (std::abs(v.normal.y) < 0.5f) {
      EXPECT_EQ(v.uv.y, v.position.y > 0 ? 0.0f : 1.0f);
    }
  }
}

TEST(Primitives, PlaneIsAnUpwardGrid) {
  const MeshData plane = MakePlane({4.0f, 2.0f}, 8, 0.25f);
  // 8 subdivisions give 9 x 9 = 81 grid points and 64 squares of two triangles each.
  EXPECT_EQ(plane.vertices.size(), 81u);
  EXPECT_EQ(plane.indices.size(), 8u * 8u * 6u);
  EXPECT_EQ(plane.boundsMin, glm::vec3(-2.0f, 0.0f, -1.0f));
  EXPECT_EQ(plane.boundsMax, glm::vec3(2.0f, 0.0f, 1.0f));
  for (size_t t = 0; t < plane.indices.size(); t += 3) {
    const glm::vec3 a = plane.vertices[plane.indices[t]].position;
    // Only the sign of the height matters, so the cross product is not normalised; a triangle
    // without area gives zero and fails too.
    const glm::vec3 n = glm::cross(plane.vertices[plane.indices[t + 1]].position - a,
                                   plane.vertices[plane.indices[t + 2]].position - a);
    ASSERT_GT(n.y, 0.0f) << "triangle " << t / 3 << " faces down";
  }
  // With a tiling scale, the uv is the world position times that scale and may be negative: corner
  // (-2, -1) gets (-0.5, -0.25). Without one, as below, the plane spans 0 to 1 whatever its size.
  for (const MeshVertex& v : plane.vertices) EXPECT_EQ(v.uv, glm::vec2(v.position.x, v.position.z) * 0.25f);
  const MeshData unitUv = MakePlane({4.0f, 2.0f}, 2);
  for (const MeshVertex& v : unitUv.vertices)
    EXPECT_EQ(v.uv, glm::vec2(v.position.x / 4 + 0.5f, v.position.z / 2 + 0.5f));
}

TEST(Primitives, BadArgumentsAreRejectedByName) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct BadCase {
    std::function<void()> make;
    const char* mentions;
  };
  // Besides zero, negative, NaN, infinite and too small values, some cases break a relation
  // between arguments: a capsule 0.8 high cannot hold two caps of radius 0.5, and a torus tube of
  // radius 0.3 does not fit a ring of 0.2. `mentions` is the text the message must contain.
  const std::vector<BadCase> cases = {
      {[] {
         MakeBox({-1, 1, 1});
       },
       "size.x"},
      {[&] {
         MakeBox({1, nan, 1});
       },
       "size.y"},
      {[] {
         MakeBox({1, 1, 1}, 0.0f);
       },
       "uvPerMetre"},
      {[] {
         MakeRoundedBox({1, 1, 1}, 0.1f, 0);
       },
       "segments"},
      {[] { MakeCylinder(0.5f, 1.0f, 2); }, "segments"},
      {[&] { MakeCylinder(inf, 1.0f, 8); }, "radius"},
      {[] { MakeCone(0.5f, 0.0f, 8); }, "height"},
      {[] { MakeSphere(1.0f, 8, 1); }, "rings"},
      {[] { MakeCapsule(0.5f, 0.8f, 8, 4); }, "height"},
      {[] {
         MakePlane({1, 1}, 0);
       },
       "subdivisions"},
      {[] {
         MakePlane({1, 1}, 4, -1.0f);
       },
       "uvPerMetre"},
      {[] {
         MakeWedge({1, 0, 1});
       },
       "size.y"},
      {[] { MakeTorus(0.2f, 0.3f, 8, 8); }, "minorRadius"},
      {[&] { MakeWheel(nan, 0.2f); }, "radius"},
      {[] { MakeWheel(0.3f, -0.2f); }, "width"},
      {[] {
         MakeBayLines({2.5f, 5.0f}, 2.0f);
       },
       "lineWidth"},
      {[] {
         MakeBuildingBlock({1, 10, 10}, 3.0f);
       },
       "2 m"},
      {[&] {
         MakeBuildingBlock({10, 10, 10}, nan);
       },
       "floorHeight"},
      {[] { MakeCheckpointGate(0.5f, 4.0f); }, "width"},
      {[&] { MakeFinishArch(10.0f, inf); }, "height"},
  };
  for (const BadCase& c : cases) {
    try {
      c.make();
      // Reached only when nothing was thrown. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted a bad " << c.mentions;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace ds
