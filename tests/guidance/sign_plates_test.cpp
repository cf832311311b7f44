// Sign boards in the world: each board's plate has its sign's outline, so the picture neither shows a square behind
// a triangle nor loses its edge.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/signs/sign_boards.h"
#include "mesh_checks.h"
#include "platform/gfx/bitmap.h"
#include "platform/mesh/mesh_registry.h"

namespace ds::test {
namespace {

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  const float d0 = Cross(b - a, p - a), d1 = Cross(c - b, p - b), d2 = Cross(a - c, p - c);
  return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

TEST(SignPlates, EachBoardsPlateCoversItsPictureAndLittleElse) {
  for (const SignBoard& board : kSignBoards) {
    const std::string tag(board.tag);
    SCOPED_TRACE(tag + " on " + std::string(board.plate));
    Bitmap picture;
    std::string error;
    ASSERT_TRUE(LoadPng(std::filesystem::path(DS_CONTENT_DIR) / "sprites" / ("sign_" + tag + ".png"), picture, error))
        << error;
    const std::vector<MeshVertex> plate = SubmeshVertices(GetMesh(std::string(board.plate)), 1);
    ASSERT_FALSE(plate.empty());
    // Every other texel of the picture: opaque or not, on the plate or not.
    int opaqueOn = 0, opaqueOff = 0, clearOn = 0;
    for (int y = 0; y < picture.height; y += 2) {
      for (int x = 0; x < picture.width; x += 2) {
        const glm::vec2 uv((x + 0.5f) / picture.width, (y + 0.5f) / picture.height);
        bool on = false;
        for (size_t i = 0; i + 2 < plate.size() && !on; i += 3)
          on = InTriangle(uv, plate[i].uv, plate[i + 1].uv, plate[i + 2].uv);
        const bool opaque = picture.PixelAt(x, y)[3] >= 128;
        opaqueOn += opaque && on;
        opaqueOff += opaque && !on;
        clearOn += !opaque && on;
      }
    }
    EXPECT_LE(opaqueOff, 0.01 * (opaqueOn + opaqueOff)) << "the plate cuts off the sign's edge";
    EXPECT_LE(clearOn, 0.12 * (opaqueOn + clearOn)) << "the plate shows round the sign";
  }
}

}  // namespace
}  // namespace ds::test
