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

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <stb_image_write.h>

#include "platform/mesh/car_model.h"
#include "platform/mesh/mesh_registry.h"

namespace {

struct Image {
  int w, h;
  std::vector<glm::vec3> color;
  std::vector<float> depth;
  Image(int width, int height) : w(width), h(height), color(width * height), depth(width * height, 1e30f) {}
};

struct Placed {
  const ds::MeshData* mesh;
  glm::mat4 model;
};

glm::vec3 UvPattern(glm::vec2 uv, glm::vec3 base) {
  if (uv.x < 0.0f || uv.x > 1.0f || uv.y < 0.0f || uv.y > 1.0f) return {0.0f, 0.0f, 1.0f};
  const bool check = (static_cast<int>(std::floor(uv.x * 8)) + static_cast<int>(std::floor(uv.y * 8))) % 2 == 0;
  glm::vec3 c = check ? base : base * 0.55f;
  if (uv.x < 0.5f && uv.y < 0.5f) c = glm::mix(c, glm::vec3(0.9f, 0.1f, 0.1f), 0.7f);
  return c;
}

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

void Draw(Image& img, const Placed& item, const glm::mat4& viewProj) {
  const ds::MeshData& m = *item.mesh;
  const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.model)));
  const glm::vec3 sun = glm::normalize(glm::vec3(-0.5f, 0.8f, 0.35f));
  for (const ds::Submesh& sub : m.submeshes) {
    for (uint32_t t = sub.firstIndex; t < sub.firstIndex + sub.indexCount; t += 3) {
      glm::vec4 clip[3];
      glm::vec3 world[3];
      bool behindEye = false;
      for (int k = 0; k < 3; ++k) {
        world[k] = glm::vec3(item.model * glm::vec4(m.vertices[m.indices[t + k]].position, 1.0f));
        clip[k] = viewProj * glm::vec4(world[k], 1.0f);
        behindEye |= clip[k].w <= 0.01f;
      }
      if (!behindEye) {
        glm::vec3 ndc[3];
        glm::vec2 px[3];
        for (int k = 0; k < 3; ++k) {
          ndc[k] = glm::vec3(clip[k]) / clip[k].w;
          px[k] = {(ndc[k].x * 0.5f + 0.5f) * img.w, (0.5f - ndc[k].y * 0.5f) * img.h};
        }
        const float area = (px[1].x - px[0].x) * (px[2].y - px[0].y) - (px[2].x - px[0].x) * (px[1].y - px[0].y);
        if (std::abs(area) < 1e-6f) continue;
        const bool back = area > 0.0f;  // screen y points down, so counter-clockwise fronts have negative area
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({px[0].x, px[1].x, px[2].x}))));
        const int x1 = std::min(img.w - 1, static_cast<int>(std::ceil(std::max({px[0].x, px[1].x, px[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({px[0].y, px[1].y, px[2].y}))));
        const int y1 = std::min(img.h - 1, static_cast<int>(std::ceil(std::max({px[0].y, px[1].y, px[2].y}))));
        for (int y = y0; y <= y1; ++y) {
          for (int x = x0; x <= x1; ++x) {
            const glm::vec2 p(x + 0.5f, y + 0.5f);
            float w[3];
            for (int k = 0; k < 3; ++k) {
              const glm::vec2 a = px[(k + 1) % 3], b = px[(k + 2) % 3];
              w[k] = ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y)) / area;
            }
            if (w[0] < 0 || w[1] < 0 || w[2] < 0) continue;
            // Perspective-correct weights.
            float pw[3], sum = 0.0f;
            for (int k = 0; k < 3; ++k) sum += pw[k] = w[k] / clip[k].w;
            for (float& v : pw) v /= sum;
            const float z = w[0] * ndc[0].z + w[1] * ndc[1].z + w[2] * ndc[2].z;
            float& depth = img.depth[y * img.w + x];
            if (z >= depth) continue;
            depth = z;
            if (back) {
              img.color[y * img.w + x] = {1.0f, 0.0f, 1.0f};
              continue;
            }
            glm::vec3 n{0.0f};
            glm::vec2 uv{0.0f};
            glm::vec3 pos{0.0f};
            for (int k = 0; k < 3; ++k) {
              const ds::MeshVertex& v = m.vertices[m.indices[t + k]];
              n += pw[k] * v.normal;
              uv += pw[k] * v.uv;
              pos += pw[k] * world[k];
            }
            n = glm::normalize(normalMat * n);
            glm::vec3 base = SurfaceColour(sub.name, uv);
            if (m.name == "ground") {
              const bool check = (static_cast<int>(std::floor(pos.x)) + static_cast<int>(std::floor(pos.z))) % 2 == 0;
              base = check ? glm::vec3(0.55f, 0.57f, 0.55f) : glm::vec3(0.47f, 0.49f, 0.47f);
            }
            const float light = 0.35f + 0.15f * n.y + 0.65f * std::max(0.0f, glm::dot(n, sun));
            const bool emissive = sub.name == "lights" || sub.name == "lamp";
            img.color[y * img.w + x] = emissive ? base : base * light;
          }
        }
      }
    }
  }
}

Image Render(const std::vector<Placed>& items, glm::vec3 eye, glm::vec3 target, float fovDeg, int w, int h) {
  Image img(w * 2, h * 2);
  for (int y = 0; y < img.h; ++y) {
    const float t = static_cast<float>(y) / img.h;
    for (int x = 0; x < img.w; ++x) img.color[y * img.w + x] = glm::mix(glm::vec3(0.55f, 0.7f, 0.9f), glm::vec3(0.85f, 0.9f, 0.95f), t);
  }
  const glm::mat4 vp = glm::perspective(glm::radians(fovDeg), static_cast<float>(w) / h, 0.05f, 500.0f) *
                       glm::lookAt(eye, target, glm::vec3(0, 1, 0));
  for (const Placed& p : items) Draw(img, p, vp);
  // 2x2 supersampling down to the requested size.
  Image out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      glm::vec3 c{0.0f};
      for (int k = 0; k < 4; ++k) c += img.color[(2 * y + k / 2) * img.w + 2 * x + k % 2];
      out.color[y * w + x] = c * 0.25f;
    }
  }
  return out;
}

void Blit(Image& sheet, const Image& tile, int ox, int oy) {
  for (int y = 0; y < tile.h; ++y) {
    for (int x = 0; x < tile.w; ++x) {
      if (ox + x < sheet.w && oy + y < sheet.h) sheet.color[(oy + y) * sheet.w + ox + x] = tile.color[y * tile.w + x];
    }
  }
}

bool Save(const Image& img, const std::filesystem::path& path) {
  std::vector<unsigned char> rgb(img.w * img.h * 3);
  for (int i = 0; i < img.w * img.h; ++i) {
    for (int c = 0; c < 3; ++c) {
      rgb[i * 3 + c] = static_cast<unsigned char>(std::clamp(img.color[i][c], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  }
  const bool ok = stbi_write_png(path.c_str(), img.w, img.h, 3, rgb.data(), img.w * 3) != 0;
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

ds::MeshData Ground() {
  ds::MeshData g = ds::GetMesh("plane");
  g.name = "ground";
  return g;
}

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
    Image sheet(tw * 2, th * 4);
    int i = 0;
    for (const std::string& name : ds::CarModelNames()) {
      const ds::CarModelInfo& carInfo = ds::GetCarModelInfo(name);
      const Image tile = Render(CarScene(carInfo, ground, false), {8.0f, 0.9f, 0.2f}, {0.0f, 0.85f, 0.2f}, 30.0f, tw, th);
      Blit(sheet, tile, (i % 2) * tw, (i / 2) * th);
      ++i;
    }
    ok &= Save(sheet, out / "cars.png");
  }
  for (const std::string& name : ds::CarModelNames()) {
    const ds::CarModelInfo& carInfo = ds::GetCarModelInfo(name);
    const int tw = 480, th = 320;
    Image sheet(tw * 2, th * 2);
    const auto scene = CarScene(carInfo, ground, true);
    Blit(sheet, Render(scene, {-4.5f, 2.2f, -5.5f}, {0, 0.7f, 0}, 40.0f, tw, th), 0, 0);
    Blit(sheet, Render(scene, {4.5f, 2.6f, 6.0f}, {0, 0.7f, 0}, 40.0f, tw, th), tw, 0);
    Blit(sheet, Render(scene, {2.2f, 0.55f, -1.6f}, {1.0f, 0.4f, -1.4f}, 60.0f, tw, th), 0, th);
    Blit(sheet, Render(scene, {0.3f, 8.0f, 0.8f}, {0, 0, 0.3f}, 45.0f, tw, th), tw, th);
    ok &= Save(sheet, out / ("car_" + name + ".png"));
  }
  // Props and primitives, one tile each.
  for (const char* group : {"prop/", "primitives"}) {
    std::vector<std::string> names;
    for (const std::string& n : ds::MeshNames()) {
      const bool prop = n.rfind("prop/", 0) == 0;
      const bool primitive = n.find('/') == std::string::npos;
      if (std::string(group) == "prop/" ? prop : primitive) names.push_back(n);
    }
    const int tw = 300, th = 240, cols = 5;
    const int rows = (static_cast<int>(names.size()) + cols - 1) / cols;
    Image sheet(tw * cols, th * rows);
    for (size_t i = 0; i < names.size(); ++i) {
      const ds::MeshData& m = ds::GetMesh(names[i]);
      const glm::vec3 centre = 0.5f * (m.boundsMin + m.boundsMax);
      const float size = glm::length(m.boundsMax - m.boundsMin);
      const glm::vec3 eye = centre + size * glm::normalize(glm::vec3(0.9f, 0.55f, 1.2f)) * 1.6f;
      std::vector<Placed> items = {{&ground, glm::translate(glm::scale(glm::mat4(1.0f), glm::vec3(size * 3, 1, size * 3)),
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
