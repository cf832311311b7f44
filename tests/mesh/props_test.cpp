// Props: material slots in the documented order, standing on the ground, pictures mapped the right way round.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "mesh_checks.h"
#include "platform/mesh/mesh_registry.h"
#include "platform/mesh/props.h"

namespace ds {
namespace {

using Names = std::vector<std::string>;

// Compares whole name lists, so a missing, extra or swapped slot fails. The order matters because
// code that picks a slot by number, as the tests below do, would otherwise get another part.
TEST(Props, SlotsAreInTheDocumentedOrderAndStandOnTheGround) {
  const std::vector<std::pair<std::string, Names>> props = {
      {"prop/cone", {"body", "band", "base"}},
      {"prop/barrier", {"red", "white", "frame"}},
      {"prop/bollard", {"body", "band"}},
      {"prop/jersey_barrier", {"concrete"}},
      {"prop/sign_square", {"post", "plate", "back"}},
      {"prop/sign_round", {"post", "plate", "back"}},
      {"prop/sign_triangle", {"post", "plate", "back"}},
      {"prop/sign_octagon", {"post", "plate", "back"}},
      {"prop/lamp_post", {"pole", "lamp"}},
      {"prop/traffic_light", {"housing", "red", "amber", "green"}},
      {"prop/pillar", {"concrete", "yellow", "black"}},
      {"prop/bay_lines", {"paint"}},
      {"prop/tree", {"trunk", "foliage"}},
      {"prop/pine", {"trunk", "foliage"}},
      {"prop/bush", {"foliage"}},
      {"prop/building", {"walls", "windows"}},
      {"prop/building_small", {"walls", "windows"}},
      {"prop/building_tall", {"walls", "windows"}},
      {"prop/bench", {"wood", "frame"}},
      {"prop/bin", {"body", "lid"}},
      {"prop/fuel_pump", {"body", "panel", "hose", "base"}},
      {"prop/bus_shelter", {"frame", "glass", "seat"}},
      {"prop/checkpoint", {"posts", "banner"}},
      {"prop/finish_arch", {"frame", "chequer_light", "chequer_dark"}},
  };
  for (const auto& [name, slots] : props) {
    const MeshData& mesh = GetMesh(name);
    EXPECT_EQ(test::SubmeshNames(mesh), slots) << name;
    // The lowest point may be up to 5 cm above or below y = 0.
    EXPECT_NEAR(mesh.boundsMin.y, 0.0f, 0.05f) << name << " floats or sinks";
    // Looks at the middle of the bounds along X only, with room for lopsided props: a span from
    // -0.2 to 1.2 has its middle at 0.5 and passes.
    EXPECT_NEAR(0.5f * (mesh.boundsMin.x + mesh.boundsMax.x), 0.0f, 0.6f) << name << " is off centre";
  }
}

// Uv and position extremes of the faces of one submesh that look along `facing`.
struct Picture {
  // Starts inverted, so a face without vertices keeps infinite uvs and fails the caller's
  // comparisons with 0 and 1.
  glm::vec2 uvMin{INFINITY}, uvMax{-INFINITY};
  int vertices = 0;
};

// Works in two passes: the first finds how far the face reaches along `right` and `up`, the second
// checks each uv against the vertex's place in that extent. `submesh` is a slot number, and
// vertices count once per use by a triangle.
Picture PictureFacing(const MeshData& mesh, int submesh, glm::vec3 facing, glm::vec3 right, glm::vec3 up) {
  std::vector<MeshVertex> face;
  for (const MeshVertex& v : test::SubmeshVertices(mesh, submesh)) {
    // Keeps normals within about 8 degrees of `facing`, which drops the edges and the far side.
    if (glm::dot(v.normal, facing) > 0.99f) face.push_back(v);
  }
  glm::vec2 lo(INFINITY), hi(-INFINITY);  // extent along (right, up)
  for (const MeshVertex& v : face) {
    const glm::vec2 p(glm::dot(v.position, right), glm::dot(v.position, up));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  Picture picture;
  for (const MeshVertex& v : face) {
    ++picture.vertices;
    picture.uvMin = glm::min(picture.uvMin, v.uv);
    picture.uvMax = glm::max(picture.uvMax, v.uv);
    // u follows the viewer's right and v runs down the picture, linearly across the face.
    const glm::vec2 p(glm::dot(v.position, right), glm::dot(v.position, up));
    // On a face from -0.3 to 0.3, a vertex at 0 must have u = 0.5. For v the distance is taken
    // from the top edge, so the highest vertex gets 0.
    EXPECT_NEAR(v.uv.x, (p.x - lo.x) / (hi.x - lo.x), 2e-3f) << mesh.name;
    EXPECT_NEAR(v.uv.y, (hi.y - p.y) / (hi.y - lo.y), 2e-3f) << mesh.name;
  }
  return picture;
}

TEST(Props, PicturesMapOntoTheirPlatesAndBanners) {
  const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  struct Case {
    const char* mesh;
    int submesh;
    glm::vec3 facing, right;
  };
  // Plates face +Z; banners read from both sides (from behind, the viewer's right is -X).
  for (const Case& c : {Case{"prop/sign_square", 1, z, x}, Case{"prop/sign_round", 1, z, x},
                        Case{"prop/checkpoint", 1, z, x}, Case{"prop/checkpoint", 1, -z, -x}}) {
    SCOPED_TRACE(std::string(c.mesh) + (c.facing.z > 0 ? " front" : " back"));
    const Picture p = PictureFacing(GetMesh(c.mesh), c.submesh, c.facing, c.right, y);
    EXPECT_GT(p.vertices, 0);
    EXPECT_NEAR(p.uvMin.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.uvMin.y, 0.0f, 1e-3f);
    EXPECT_NEAR(p.uvMax.x, 1.0f, 1e-3f);
    EXPECT_NEAR(p.uvMax.y, 1.0f, 1e-3f);
  }
  // The sign plate is all front: its back and edge are their own slot.
  for (const MeshVertex& v : test::SubmeshVertices(GetMesh("prop/sign_round"), 1)) EXPECT_GT(v.normal.z, 0.9999f);
}

TEST(Props, FinishBannerIsAnEvenChequerOverOneUvSquare) {
  const MeshData& arch = GetMesh("prop/finish_arch");
  const MeshData wide = MakeFinishArch(20.0f, 6.0f);
  // Runs on the registered arch and on a wider one, so the pattern has to adapt to the size.
  for (const MeshData* mesh : {&arch, &wide}) {
    double area[2] = {0.0, 0.0};
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    // Slot 0 is the frame; 1 and 2 are the light and dark squares. The uv range is gathered over
    // both colours, as together they make up one picture.
    for (int s = 1; s <= 2; ++s) {
      const std::vector<MeshVertex> vs = test::SubmeshVertices(*mesh, s);
      for (size_t i = 0; i < vs.size(); i += 3) {
        // Half the cross product is the area of one triangle; stepping by three works because
        // SubmeshVertices returns vertices in triangle order.
        area[s - 1] +=
            0.5 * glm::length(glm::cross(vs[i + 1].position - vs[i].position, vs[i + 2].position - vs[i].position));
      }
      for (const MeshVertex& v : vs) {
        lo = glm::min(lo, v.uv);
        hi = glm::max(hi, v.uv);
      }
    }
    // The two areas may differ by 0.5 / 8, or 6.25% of the light one.
    EXPECT_NEAR(area[0], area[1], 0.5 * area[0] / 8) << "light and dark squares should nearly balance";
    EXPECT_LT(glm::distance(lo, glm::vec2(0.0f)), 1e-5f);
    EXPECT_LT(glm::distance(hi, glm::vec2(1.0f)), 1e-5f);
  }
}

TEST(Props, TrafficLightLampsStackRedAmberGreenFacingTheRoad) {
  const MeshData& light = GetMesh("prop/traffic_light");
  // Infinity lets the first lamp pass; each later one must have a lower mean height than the lamp
  // before it.
  float previous = INFINITY;
  for (int s = 1; s <= 3; ++s) {
    float y = 0.0f;
    const std::vector<MeshVertex> vs = test::SubmeshVertices(light, s);
    bool facesRoad = false;
    for (const MeshVertex& v : vs) {
      y += v.position.y / vs.size();
      // One vertex facing +Z is enough, since a lamp may also have sides that look elsewhere.
      facesRoad |= v.normal.z > 0.99f;
    }
    EXPECT_LT(y, previous) << light.submeshes[s].name;
    EXPECT_TRUE(facesRoad);
    previous = y;
  }
}

TEST(Props, SizedBuildersFollowTheirSize) {
  const MeshData small = MakeBuildingBlock({8, 6.5f, 8}, 3.2f), tall = MakeBuildingBlock({14, 30, 14}, 3.2f);
  // Slot 1 holds the windows. The walls grow from 4 * 8 * 6.5 = 208 to 4 * 14 * 30 = 1680 square
  // metres, about eight times, so more than four times the windows is a loose lower limit.
  EXPECT_GT(tall.submeshes[1].indexCount, 4 * small.submeshes[1].indexCount);
  EXPECT_NEAR(tall.boundsMax.y, 30.6f, 1e-4f);                      // parapet on top
  // 14 + 2 * 0.03, as windows stand out on both sides.
  EXPECT_NEAR(tall.boundsMax.x - tall.boundsMin.x, 14.06f, 1e-3f);  // windows stand 3 cm proud

  const MeshData bay = MakeBayLines({2.5f, 5.0f}, 0.1f);
  // The outline grows by a whole line width across, 2.5 + 0.1, but by only half of one along the
  // bay, 5.0 + 0.05.
  EXPECT_NEAR(bay.boundsMax.x - bay.boundsMin.x, 2.6f, 1e-4f);
  EXPECT_NEAR(bay.boundsMax.z - bay.boundsMin.z, 5.05f, 1e-4f);
  // The paint must lie above y = 0, or it would flicker against ground drawn at the same height.
  EXPECT_GT(bay.boundsMin.y, 0.0f);
  for (const MeshVertex& v : bay.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));

  const MeshData gate = MakeCheckpointGate(12.0f, 5.0f);
  // The bounds are 0.3 m wider than the width asked for, while the height argument is the very top
  // of the gate.
  EXPECT_NEAR(gate.boundsMax.x - gate.boundsMin.x, 12.3f, 1e-4f);
  EXPECT_NEAR(gate.boundsMax.y, 5.0f, 1e-4f);
  EXPECT_TRUE(test::FindFaults(gate).empty());
}

}  // namespace
}  // namespace ds
