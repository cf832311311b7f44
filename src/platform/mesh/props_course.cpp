// Course pieces: checkpoint gates and the finish arch.
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/mesh/mesh_builder.h"
#include "platform/mesh/parts.h"
#include "platform/mesh/primitives.h"
#include "platform/mesh/props.h"
#include "platform/mesh/validate.h"

namespace ds {
namespace {

void RequireSpan(const char* builder, float width, float height) {
  RequirePositive(builder, "width", width);
  RequirePositive(builder, "height", height);
  // Both limits are inclusive. The 2 m minimum keeps the banners' widths positive: 1.7 m on a gate
  // and 1.5 m on an arch once the posts are taken off.
  if (width < 2.0f || height < 2.0f || width > 100.0f || height > 30.0f) {
    throw std::invalid_argument(std::string(builder) + ": width must be 2..100 m and height 2..30 m");
  }
}

// A rectangle in the plane z = `z` seen from the side `facing` (+1: from +Z), uvs 0..1 over `frame` so the
// picture reads upright and unmirrored from that side.
void AddPictureQuad(MeshBuilder& b, glm::vec2 lo, glm::vec2 hi, float z, float facing, glm::vec2 frameLo,
                    glm::vec2 frameHi) {
  // Seen from -Z, +X lies to the left, so the sides swap. This keeps the corners counter-clockwise
  // for whoever the quad faces.
  const float leftX = facing > 0.0f ? lo.x : hi.x, rightX = facing > 0.0f ? hi.x : lo.x;
  auto uv = [&](float x, float y) {
    // From behind, u is mirrored: with a frame from -1 to 1, x = 1 is the viewer's left edge and
    // gets u = 0. v is 0 at the top on both sides.
    const float u = (x - frameLo.x) / (frameHi.x - frameLo.x);
    return glm::vec2(facing > 0.0f ? u : 1.0f - u, (frameHi.y - y) / (frameHi.y - frameLo.y));
  };
  const std::array<glm::vec3, 4> p = {glm::vec3(leftX, hi.y, z), glm::vec3(leftX, lo.y, z), glm::vec3(rightX, lo.y, z),
                                      glm::vec3(rightX, hi.y, z)};
  const std::array<glm::vec2, 4> uvs = {uv(leftX, hi.y), uv(leftX, lo.y), uv(rightX, lo.y), uv(rightX, hi.y)};
  b.AddPolygon(p, uvs);
}

}  // namespace

MeshData MakeCheckpointGate(float width, float height) {
  RequireSpan("MakeCheckpointGate", width, height);
  MeshBuilder b("prop/checkpoint", {"posts", "banner"});
  const float half = 0.5f * width;
  for (float x : {-half, half}) AddBlock(b, {x - 0.15f, 0.0f, -0.15f}, {x + 0.15f, height, 0.15f});
  b.UseSubmesh("banner");
  const float bannerHeight = std::min(0.9f, 0.3f * height);
  // `width` is measured between post centres, so taking off 0.3 m fits the banner between the
  // inner faces. For a 3 m gate it is 0.9 m high and spans 2.0 to 2.9 m.
  AddPart(b, MakeBox({width - 0.3f, bannerHeight, 0.08f}), At({0.0f, height - 0.1f - 0.5f * bannerHeight, 0.0f}));
  return b.Finish();
}

MeshData MakeFinishArch(float width, float height) {
  RequireSpan("MakeFinishArch", width, height);
  MeshBuilder b("prop/finish_arch", {"frame", "chequer_light", "chequer_dark"});
  const float half = 0.5f * width, post = 0.25f, beam = 0.4f;
  for (float x : {-half, half}) AddBlock(b, {x - post, 0.0f, -post}, {x + post, height, post});
  AddBlock(b, {-half - post, height - beam, -post}, {half + post, height, post});
  // Chequered banner under the beam: two rows of squares on each face.
  const float bannerHeight = std::min(1.2f, 0.3f * height), thick = 0.03f;
  const glm::vec2 lo(-half + post, height - beam - bannerHeight), hi(half - post, height - beam);
  constexpr int kRows = 2;
  const float square = bannerHeight / kRows;
  // Rounding to whole columns keeps the cells nearly square: a 10 by 5 m arch has a 9.5 m banner
  // and 0.6 m squares, so 15.83 becomes 16 columns of 0.594 m.
  const int columns = std::max(2, static_cast<int>(std::round((hi.x - lo.x) / square)));
  const float cellWidth = (hi.x - lo.x) / columns;
  for (float facing : {1.0f, -1.0f}) {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < columns; ++c) {
        // The colour depends on the cell's position, not on the facing, so a square has the same
        // colour on both sides.
        b.UseSubmesh((r + c) % 2 == 0 ? "chequer_light" : "chequer_dark");
        const glm::vec2 cellLo(lo.x + c * cellWidth, lo.y + r * square);
        // The whole banner is passed as the frame, so each cell gets its slice of 0..1 rather than
        // a full picture.
        AddPictureQuad(b, cellLo, cellLo + glm::vec2(cellWidth, square), facing * thick, facing, lo, hi);
      }
    }
  }
  // The strip closes the 6 cm gap between the two faces from below; the beam and the posts already
  // cover the other edges. The submesh must be switched back after the chequer loop.
  b.UseSubmesh("frame");
  const std::array<glm::vec3, 4> bottom = {glm::vec3(lo.x, lo.y, -thick), glm::vec3(hi.x, lo.y, -thick),
                                           glm::vec3(hi.x, lo.y, thick), glm::vec3(lo.x, lo.y, thick)};
  b.AddPolygonFacing(bottom, {0, -1, 0});
  return b.Finish();
}

}  // namespace ds
