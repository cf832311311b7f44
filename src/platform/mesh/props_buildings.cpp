// Buildings and furniture: blocks with windows, benches, bins, fuel pumps and bus shelters.
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "platform/mesh/mesh_builder.h"
#include "platform/mesh/parts.h"
#include "platform/mesh/primitives.h"
#include "platform/mesh/props.h"
#include "platform/mesh/validate.h"

namespace ds {
namespace {

// One row of windows per floor along a facade. `along` is the facade's direction, to the right seen from outside,
// and `out` its outward normal.
void AddFacadeWindows(MeshBuilder& b, glm::vec3 facadeCentre, glm::vec3 along, glm::vec3 out, float facadeWidth,
                      float buildingHeight, float floorHeight, bool flat) {
  // A 10 m facade gives (10 - 1) / 2.6 = 3.46, so 3 columns spaced 3.33 m apart. A 2 m facade
  // truncates to 0, and the lower bound of 1 keeps the spacing below from dividing by zero.
  const int columns = std::max(1, static_cast<int>((facadeWidth - 1.0f) / 2.6f));
  const float spacing = facadeWidth / columns;
  // The 0.55 share keeps neighbouring windows apart on narrow facades: 2 m spacing gives 1.1 m
  // panes, while 3.33 m spacing hits the 1.4 m cap.
  const float width = std::min(1.4f, 0.55f * spacing), height = std::min(1.6f, 0.5f * floorHeight);
  constexpr float kDepth = 2.0f * kWindowRelief;  // half of it stands proud of the wall
  // `along` and `out` are unit axis vectors that may point in the negative direction. Taking
  // absolute values keeps all three box sides positive, which MakeBox insists on.
  const glm::vec3 size = glm::abs(along) * width + glm::vec3(0.0f, height, 0.0f) + glm::abs(out) * kDepth;
  for (int floor = 0;; ++floor) {
    // With 3 m floors the first row is centred at 1.65 m and its 1.5 m panes run from 0.9 to 2.4
    // m.
    const float y = floor * floorHeight + 0.55f * floorHeight;
    // This is the loop's exit, reached because floorHeight is positive. In a 9 m block with 3 m
    // floors the third row tops out at 8.4 m, under the 8.6 m limit, and the fourth would pass it.
    if (y + 0.5f * height > buildingHeight - 0.4f) break;
    for (int c = 0; c < columns; ++c) {
      const float offset = (c + 0.5f) * spacing - 0.5f * facadeWidth;
      const glm::vec3 centre = facadeCentre + along * offset + glm::vec3(0.0f, y, 0.0f);
      if (!flat) {
        // The box is centred on the wall plane, so its rear half is buried and leaves no gap
        // behind the pane.
        AddPart(b, MakeBox(size), At(centre));
        continue;
      }
      // This is the plane the full box's front would occupy, so both variants show their panes in
      // the same place.
      const glm::vec3 front = centre + out * (0.5f * kDepth), right = along * (0.5f * width);
      const glm::vec3 up(0.0f, 0.5f * height, 0.0f);
      const std::array<glm::vec3, 4> corners = {front - right - up, front + right - up, front + right + up,
                                                front - right + up};
      const std::array<glm::vec2, 4> uvs = {glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(1, 0), glm::vec2(0, 0)};
      b.AddPolygon(corners, uvs);
    }
  }
}

}  // namespace

MeshData MakeBuildingBlock(glm::vec3 size, float floorHeight, bool flatWindows) {
  RequirePositive("MakeBuildingBlock", "size.x", size.x);
  RequirePositive("MakeBuildingBlock", "size.y", size.y);
  RequirePositive("MakeBuildingBlock", "size.z", size.z);
  RequirePositive("MakeBuildingBlock", "floorHeight", floorHeight);
  // Two metres a side also leaves room between the 0.25 m parapet walls built below.
  if (size.x < 2.0f || size.z < 2.0f || size.y < floorHeight) {
    throw std::invalid_argument("MakeBuildingBlock: a block needs at least 2 m sides and one floor of height");
  }
  if (size.x * size.y * size.z > 1e6f) throw std::invalid_argument("MakeBuildingBlock: size is unreasonably large");
  MeshBuilder b("prop/building", {"walls", "windows"});
  const glm::vec3 h = 0.5f * size;
  // The box is centred on its own origin, so it is raised by half its height to stand on y = 0. At
  // 0.25 uv per metre the wall texture repeats every 4 m.
  AddPart(b, MakeBox(size, 0.25f), At({0.0f, h.y, 0.0f}));
  constexpr float kParapet = 0.6f, kWall = 0.25f;
  // The first two parapet walls span the full width in X. The other two fit between them in Z, so
  // the corners do not overlap.
  AddBlock(b, {-h.x, size.y, -h.z}, {h.x, size.y + kParapet, -h.z + kWall});
  AddBlock(b, {-h.x, size.y, h.z - kWall}, {h.x, size.y + kParapet, h.z});
  AddBlock(b, {-h.x, size.y, -h.z + kWall}, {-h.x + kWall, size.y + kParapet, h.z - kWall});
  AddBlock(b, {h.x - kWall, size.y, -h.z + kWall}, {h.x, size.y + kParapet, h.z - kWall});
  b.UseSubmesh("windows");
  // For each facade, `along` cross +Y must equal `out`; otherwise the flat panes would face into
  // the wall. The two X-facing facades pass size.z as their width.
  AddFacadeWindows(b, {0, 0, h.z}, {1, 0, 0}, {0, 0, 1}, size.x, size.y, floorHeight, flatWindows);
  AddFacadeWindows(b, {0, 0, -h.z}, {-1, 0, 0}, {0, 0, -1}, size.x, size.y, floorHeight, flatWindows);
  AddFacadeWindows(b, {h.x, 0, 0}, {0, 0, -1}, {1, 0, 0}, size.z, size.y, floorHeight, flatWindows);
  AddFacadeWindows(b, {-h.x, 0, 0}, {0, 0, 1}, {-1, 0, 0}, size.z, size.y, floorHeight, flatWindows);
  return b.Finish();
}

MeshData MakeBench() {
  MeshBuilder b("prop/bench", {"wood", "frame"});
  for (float z : {-0.12f, 0.0f, 0.12f}) AddBlock(b, {-0.9f, 0.43f, z - 0.045f}, {0.9f, 0.465f, z + 0.045f});
  for (float y : {0.62f, 0.76f}) {
    // Each slat sits further back the higher it is (z = -0.228 and -0.249) and tilts its top
    // towards -Z, so the backrest leans away from the sitter.
    AddPart(b, MakeBox({1.8f, 0.09f, 0.035f}), At({0.0f, y, -0.21f - 0.15f * (y - 0.5f)}, {1, 0, 0}, -10.0f));
  }
  b.UseSubmesh("frame");
  for (float x : {-0.75f, 0.75f}) {
    AddBlock(b, {x - 0.025f, 0.0f, 0.13f}, {x + 0.025f, 0.43f, 0.18f});
    AddBlock(b, {x - 0.025f, 0.0f, -0.24f}, {x + 0.025f, 0.43f, -0.19f});
    // This rail joins the front and rear legs just under the seat planks, which start at 0.43 m.
    AddBlock(b, {x - 0.025f, 0.39f, -0.24f}, {x + 0.025f, 0.43f, 0.18f});
    AddPart(b, MakeBox({0.05f, 0.45f, 0.04f}), At({x, 0.62f, -0.26f}, {1, 0, 0}, -10.0f));
  }
  return b.Finish();
}

MeshData MakeBin(int segments) {
  RequireCount("MakeBin", "segments", segments, 4, 256);
  MeshBuilder b("prop/bin", {"body", "lid"});
  AddFrustum(b, {0, 0, 0}, 0.23f, 0.26f, 0.85f, segments, true);
  b.UseSubmesh("lid");
  // The pieces stack by hand-written heights: body to 0.85 m, rim to 0.88, sloping cover to 0.97,
  // then the handle. Changing one height means moving everything above it.
  AddFrustum(b, {0, 0.85f, 0}, kBinRadius, kBinRadius, 0.03f, segments, true);
  AddFrustum(b, {0, 0.88f, 0}, 0.26f, 0.12f, 0.09f, segments, true);
  AddBlock(b, {-0.08f, 0.97f, -0.015f}, {0.08f, 1.0f, 0.015f});
  return b.Finish();
}

MeshData MakeFuelPump() {
  MeshBuilder b("prop/fuel_pump", {"body", "panel", "hose", "base"});
  // Parts may be built in any order, because the constructor's list has already fixed the submesh
  // order.
  b.UseSubmesh("base");
  AddPart(b, MakeRoundedBox({1.4f, 0.15f, 0.9f}, 0.05f, 2), At({0, 0.075f, 0}));
  b.UseSubmesh("body");
  AddPart(b, MakeRoundedBox({0.8f, 1.5f, 0.45f}, 0.05f, 2), At({0, 0.15f + 0.75f, 0}));
  b.UseSubmesh("panel");
  AddPart(b, MakeRoundedBox({0.84f, 0.26f, 0.49f}, 0.04f, 2), At({0, 1.78f, 0}));
  // The body's faces lie at z = 0.225 either way, so each display is sunk 2 mm and stands 6 mm
  // proud.
  for (float z : {0.227f, -0.227f}) AddBlock(b, {-0.25f, 1.22f, z - 0.004f}, {0.25f, 1.50f, z + 0.004f});
  b.UseSubmesh("hose");
  for (float x : {-0.44f, 0.44f}) {
    AddBlock(b, {x - 0.03f, 0.95f, -0.06f}, {x + 0.03f, 1.2f, 0.06f});
    // The tilt changes sign with the side, so both hoses swing outwards at the bottom.
    AddPart(b, MakeCapsule(0.022f, 0.95f, 8, 4), At({x * 1.08f, 0.95f, 0.12f}, {0, 0, 1}, x > 0 ? 8.0f : -8.0f));
  }
  return b.Finish();
}

MeshData MakeBusShelter() {
  MeshBuilder b("prop/bus_shelter", {"frame", "glass", "seat"});
  constexpr float kHalfWidth = 1.6f, kHalfDepth = 0.72f, kHeight = 2.4f;
  for (float x : {-kHalfWidth, kHalfWidth}) {
    for (float z : {-kHalfDepth, kHalfDepth}) AddBlock(b, {x - 0.04f, 0, z - 0.04f}, {x + 0.04f, kHeight, z + 0.04f});
  }
  // The roof rests on the post tops and reaches further over the open front than over the back.
  AddBlock(b, {-kHalfWidth - 0.1f, kHeight, -kHalfDepth - 0.1f},
           {kHalfWidth + 0.1f, kHeight + 0.1f, kHalfDepth + 0.15f});
  for (float x : {-0.9f, 0.9f}) AddBlock(b, {x - 0.03f, 0.0f, -0.6f}, {x + 0.03f, 0.45f, -0.3f});
  b.UseSubmesh("glass");
  // Glass starts at the posts' inner faces, 0.04 m in from their centres, and stops 0.15 m short
  // of the ground and the roof.
  AddBlock(b, {-kHalfWidth + 0.04f, 0.15f, -kHalfDepth - 0.01f},
           {kHalfWidth - 0.04f, kHeight - 0.15f, -kHalfDepth + 0.01f});
  for (float x : {-kHalfWidth, kHalfWidth}) {
    AddBlock(b, {x - 0.01f, 0.15f, -kHalfDepth + 0.04f}, {x + 0.01f, kHeight - 0.15f, kHalfDepth - 0.04f});
  }
  b.UseSubmesh("seat");
  AddBlock(b, {-1.1f, 0.45f, -0.64f}, {1.1f, 0.5f, -0.26f});
  return b.Finish();
}

}  // namespace ds
