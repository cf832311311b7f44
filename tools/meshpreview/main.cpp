// meshpreview: software-rasterised pictures of the procedural meshes, for looking at them without a GPU.
//
//   meshpreview OUTPUT_DIR
//
// Writes cars.png (every car from the side), car_<name>.png (four views with wheels), props.png and
// primitives.png. Flat colours per submesh; pictures slots (rim, plate, banner) show a uv test pattern whose
// top-left quarter is red. Back faces are drawn magenta, so a wrongly wound face shows at once.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image_write.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/mesh/car_model.h"
#include "platform/mesh/mesh_registry.h"
#include "raster.h"

namespace {

using meshraster::Target;

// The mesh is borrowed, so it must outlive any Render that draws the list.
struct Placed {
  const ds::MeshData* mesh;
  glm::mat4 model;
};

// An 8 by 8 checker over the unit square, with blue marking any uv outside 0 to 1. At uv (0.3,
// 0.6) the cells are 2 and 4; their sum is even, so the base colour is used, and v is above 0.5,
// so no red is mixed in.
glm::vec3 UvPattern(glm::vec2 uv, glm::vec3 base) {
  if (uv.x < 0.0f || uv.x > 1.0f || uv.y < 0.0f || uv.y > 1.0f) return {0.0f, 0.0f, 1.0f};
  const bool check = (static_cast<int>(std::floor(uv.x * 8)) + static_cast<int>(std::floor(uv.y * 8))) % 2 == 0;
  glm::vec3 c = check ? base : base * 0.55f;
  if (uv.x < 0.5f && uv.y < 0.5f) c = glm::mix(c, glm::vec3(0.9f, 0.1f, 0.1f), 0.7f);
  return c;
}

// Names must match exactly. A submesh not listed here falls through to the grey on the last line.
glm::vec3 SurfaceColour(const std::string& submesh, glm::vec2 uv) {
  if (submesh == "paint") return {0.75f, 0.12f, 0.10f};
  if (submesh == "glass") return {0.12f, 0.17f, 0.24f};
  if (submesh == "trim" || submesh == "tyre") return {0.06f, 0.06f, 0.06f};
  if (submesh == "lights") return uv.x < 0.5f ? glm::vec3(1.0f, 1.0f, 0.9f) : glm::vec3(0.9f, 0.05f, 0.05f);
  if (submesh == "indicators") return {0.75f, 0.42f, 0.05f};
  if (submesh == "lamp") return {1.0f, 0.8f, 0.2f};
  if (submesh == "rim" || submesh == "plate" || submesh == "banner") return UvPattern(uv, {0.85f, 0.85f, 0.85f});
  if (submesh == "foliage") return {0.2f, 0.5f, 0.15f};
  if (submesh == "trunk" || submesh == "wood") return {0.45f, 0.3f, 0.15f};
  if (submesh == "body" || submesh == "red") return {0.85f, 0.25f, 0.05f};
  if (submesh == "band" || submesh == "white" || submesh == "chequer_light") return {0.95f, 0.95f, 0.95f};
  if (submesh == "black" || submesh == "chequer_dark" || submesh == "base") return {0.05f, 0.05f, 0.05f};
  if (submesh == "yellow" || submesh == "amber") return {0.95f, 0.75f, 0.1f};
  if (submesh == "green") return {0.1f, 0.8f, 0.2f};
  if (submesh == "windows") return UvPattern(uv, {0.35f, 0.5f, 0.65f});
  return {0.6f, 0.6f, 0.58f};
}

// Flat colours per submesh under one sun; back faces magenta.
glm::vec4 Shade(const ds::MeshData& mesh, const meshraster::Surface& s) {
  if (s.backFace) return {1.0f, 0.0f, 1.0f, 1.0f};
  glm::vec3 base = SurfaceColour(std::string(s.submesh), s.uv);
  if (mesh.name == "ground") {
    // floor keeps the one-unit squares even across zero, where a bare cast would merge the cells
    // on either side. Negative odd sums give -1 from %, which still differs from 0.
    const bool check =
        (static_cast<int>(std::floor(s.position.x)) + static_cast<int>(std::floor(s.position.z))) % 2 == 0;
    base = check ? glm::vec3(0.55f, 0.57f, 0.55f) : glm::vec3(0.47f, 0.49f, 0.47f);
  }
  const glm::vec3 sun = glm::normalize(glm::vec3(-0.5f, 0.8f, 0.35f));
  // Ambient, a term that favours upward faces, then direct sun. Straight up gives 0.35 + 0.15 +
  // 0.65 * 0.795, about 1.02, which Save clamps; straight down gives the minimum, 0.20.
  const float light = 0.35f + 0.15f * s.normal.y + 0.65f * std::max(0.0f, glm::dot(s.normal, sun));
  const bool emissive = s.submesh == "lights" || s.submesh == "lamp";
  return glm::vec4(emissive ? base : base * light, 1.0f);
}

// The sky is written to colour only and depth keeps its far start value, so meshes cover it. Among
// meshes the nearer one wins, and at equal depth the earlier item in the list.
Target Render(const std::vector<Placed>& items, glm::vec3 eye, glm::vec3 target, float fovDeg, int w, int h) {
  Target img(w * 2, h * 2, glm::vec4(0.0f));
  for (int y = 0; y < img.height; ++y) {
    const float t = static_cast<float>(y) / img.height;
    const glm::vec3 sky = glm::mix(glm::vec3(0.55f, 0.7f, 0.9f), glm::vec3(0.85f, 0.9f, 0.95f), t);
    for (int x = 0; x < img.width; ++x) img.color[y * img.width + x] = glm::vec4(sky, 1.0f);
  }
  const glm::mat4 vp = glm::perspective(glm::radians(fovDeg), static_cast<float>(w) / h, 0.05f, 500.0f) *
                       glm::lookAt(eye, target, glm::vec3(0, 1, 0));
  for (const Placed& p : items) {
    meshraster::DrawMesh(img, *p.mesh, p.model, vp, [&p](const meshraster::Surface& s) { return Shade(*p.mesh, s); });
  }
  return meshraster::Downsample(img, 2);  // 2x2 supersampling down to the requested size
}

// (ox, oy) is the tile's top-left corner and must not be negative: only pixels past the right and
// bottom edges are dropped.
void Blit(Target& sheet, const Target& tile, int ox, int oy) {
  for (int y = 0; y < tile.height; ++y) {
    for (int x = 0; x < tile.width; ++x) {
      if (ox + x < sheet.width && oy + y < sheet.height)
        sheet.color[(oy + y) * sheet.width + ox + x] = tile.color[y * tile.width + x];
    }
  }
}

bool Save(const Target& img, const std::filesystem::path& path) {
  std::vector<unsigned char> rgb(img.width * img.height * 3);
  for (int i = 0; i < img.width * img.height; ++i) {
    for (int c = 0; c < 3; ++c) {
      // Clamping comes first because Shade can exceed 1 and the result must fit a byte. Adding 0.5
      // rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
      rgb[i * 3 + c] = static_cast<unsigned char>(std::clamp(img.color[i][c], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  }
  const bool ok = stbi_write_png(path.c_str(), img.width, img.height, 3, rgb.data(), img.width * 3) != 0;
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

// Renames a copy, so the registry's plane keeps its name. Shade looks for this name to paint the
// checker.
ds::MeshData Ground() {
  ds::MeshData g = ds::GetMesh("plane");
  g.name = "ground";
  return g;
}

// The list points at ground, which must stay alive as long as the list does. The car stands at the
// origin and each wheel is moved to its own position; the lit indicator is drawn with the car's
// own transform.
std::vector<Placed> CarScene(const ds::CarModelInfo& carInfo, const ds::MeshData& ground, bool leftIndicatorLit) {
  std::vector<Placed> items = {{&ground, glm::scale(glm::mat4(1.0f), glm::vec3(14.0f, 1.0f, 14.0f))},
                               {&ds::GetMesh("car/" + carInfo.name), glm::mat4(1.0f)}};
  for (const glm::vec3& w : carInfo.wheelPositions) {
    items.push_back({&ds::GetMesh("car/" + carInfo.name + "/wheel"), glm::translate(glm::mat4(1.0f), w)});
  }
  if (leftIndicatorLit) items.push_back({&ds::GetMesh("car/" + carInfo.name + "/indicator_left"), glm::mat4(1.0f)});
  return items;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: meshpreview OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  const ds::MeshData ground = Ground();
  bool ok = true;

  // All cars side by side from the right, for comparing silhouettes.
  {
    const int tw = 420, th = 220;
    // Two columns by four rows hold eight cars. Index 5 lands in column 1, row 2, at pixel (420,
    // 440); index 8 would start at y = 880, below the sheet, and Blit would drop it.
    Target sheet(tw * 2, th * 4, glm::vec4(0.0f));
    int i = 0;
    for (const std::string& name : ds::CarModelNames()) {
      const ds::CarModelInfo& carInfo = ds::GetCarModelInfo(name);
      const Target tile =
          Render(CarScene(carInfo, ground, false), {8.0f, 0.9f, 0.2f}, {0.0f, 0.85f, 0.2f}, 30.0f, tw, th);
      Blit(sheet, tile, (i % 2) * tw, (i / 2) * th);
      ++i;
    }
    // &= does not short-circuit, so one failed save is remembered while the later sheets are still
    // written.
    ok &= Save(sheet, out / "cars.png");
  }
  for (const std::string& name : ds::CarModelNames()) {
    const ds::CarModelInfo& carInfo = ds::GetCarModelInfo(name);
    const int tw = 480, th = 320;
    Target sheet(tw * 2, th * 2, glm::vec4(0.0f));
    const auto scene = CarScene(carInfo, ground, true);
    Blit(sheet, Render(scene, {-4.5f, 2.2f, -5.5f}, {0, 0.7f, 0}, 40.0f, tw, th), 0, 0);
    Blit(sheet, Render(scene, {4.5f, 2.6f, 6.0f}, {0, 0.7f, 0}, 40.0f, tw, th), tw, 0);
    Blit(sheet, Render(scene, {2.2f, 0.55f, -1.6f}, {1.0f, 0.4f, -1.4f}, 60.0f, tw, th), 0, th);
    // The eye is slightly off the vertical through its target, because lookAt cannot use an up
    // axis parallel to the view direction.
    Blit(sheet, Render(scene, {0.3f, 8.0f, 0.8f}, {0, 0, 0.3f}, 45.0f, tw, th), tw, th);
    ok &= Save(sheet, out / ("car_" + name + ".png"));
  }
  // Props and primitives, one tile each.
  for (const char* group : {"prop/", "primitives"}) {
    std::vector<std::string> names;
    for (const std::string& n : ds::MeshNames()) {
      const bool prop = n.rfind("prop/", 0) == 0;
      // Names under car/ contain a slash but lack the prop/ prefix, so they go to neither sheet.
      const bool primitive = n.find('/') == std::string::npos;
      if (std::string(group) == "prop/" ? prop : primitive) names.push_back(n);
    }
    const int tw = 300, th = 240, cols = 5;
    // Rounds up: 11 names give (11 + 4) / 5 = 3 rows.
    const int rows = (static_cast<int>(names.size()) + cols - 1) / cols;
    Target sheet(tw * cols, th * rows, glm::vec4(0.0f));
    for (size_t i = 0; i < names.size(); ++i) {
      const ds::MeshData& m = ds::GetMesh(names[i]);
      const glm::vec3 centre = 0.5f * (m.boundsMin + m.boundsMax);
      const float size = glm::length(m.boundsMax - m.boundsMin);
      // At 1.6 diagonals away, the mesh's bounding sphere reaches asin(0.5 / 1.6), about 18.2
      // degrees, from the view axis. Half of the 40 degree field is 20, so a mesh of any size fits
      // its tile.
      const glm::vec3 eye = centre + size * glm::normalize(glm::vec3(0.9f, 0.55f, 1.2f)) * 1.6f;
      // The floor lies just under the mesh's lowest point, or just under zero if the mesh starts
      // higher: a bottom at -0.5 puts it at -0.502. The gap keeps a flat underside and the floor
      // from sharing a depth.
      std::vector<Placed> items = {
          {&ground, glm::translate(glm::scale(glm::mat4(1.0f), glm::vec3(size * 3, 1, size * 3)),
                                   glm::vec3(0, std::min(0.0f, m.boundsMin.y) - 0.002f, 0))},
          {&m, glm::mat4(1.0f)}};
      Blit(sheet, Render(items, eye, centre, 40.0f, tw, th), static_cast<int>(i % cols) * tw,
           static_cast<int>(i / cols) * th);
      std::printf("%-26s %6zu triangles\n", names[i].c_str(), m.indices.size() / 3);
    }
    ok &= Save(sheet, out / (std::string(group) == "prop/" ? "props.png" : "primitives.png"));
  }
  return ok ? 0 : 1;
}
