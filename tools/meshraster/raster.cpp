/*
 * Draws triangle meshes into a colour and depth buffer on the CPU. DrawMesh takes each triangle
 * from world to clip to pixel space, tests the pixel centres in its bounding box and passes the
 * nearest so far to the caller's shader. Calls on the same Target share its depth, so a scene can
 * be built mesh by mesh. Downsample then averages the finished colours.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace meshraster {

Target::Target(int w, int h, glm::vec4 clear)
    : width(w), height(h), color(static_cast<size_t>(w) * h, clear), depth(static_cast<size_t>(w) * h, 1e30f) {}

void DrawMesh(Target& target, const ds::MeshData& mesh, const glm::mat4& model, const glm::mat4& viewProjection,
              const Shader& shade, bool cullBackFaces) {
  // The inverse transpose keeps normals perpendicular to their faces under uneven scales such as
  // (14, 1, 14). The model matrix must be invertible.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
  for (const ds::Submesh& sub : mesh.submeshes) {
    for (uint32_t t = sub.firstIndex; t + 2 < sub.firstIndex + sub.indexCount; t += 3) {
      glm::vec4 clip[3];
      glm::vec3 world[3];
      bool behindEye = false;
      for (int k = 0; k < 3; ++k) {
        world[k] = glm::vec3(model * glm::vec4(mesh.vertices[mesh.indices[t + k]].position, 1.0f));
        clip[k] = viewProjection * glm::vec4(world[k], 1.0f);
        // Triangles are not clipped: one vertex too close to or behind the eye drops the whole
        // triangle, which also keeps the divide by w away from zero.
        behindEye |= clip[k].w <= 0.01f;
      }
      if (behindEye) continue;
      glm::vec3 ndc[3];
      glm::vec2 px[3];
      for (int k = 0; k < 3; ++k) {
        ndc[k] = glm::vec3(clip[k]) / clip[k].w;
        px[k] = {(ndc[k].x * 0.5f + 0.5f) * target.width, (0.5f - ndc[k].y * 0.5f) * target.height};
      }
      const float area = (px[1].x - px[0].x) * (px[2].y - px[0].y) - (px[2].x - px[0].x) * (px[1].y - px[0].y);
      if (std::abs(area) < 1e-6f) continue;
      const bool back = area > 0.0f;  // screen y points down, so counter-clockwise fronts have negative area
      if (back && cullBackFaces) continue;
      // The box is clamped to the target, so a triangle wholly off screen leaves an empty range.
      const int x0 = std::max(0, static_cast<int>(std::floor(std::min({px[0].x, px[1].x, px[2].x}))));
      const int x1 = std::min(target.width - 1, static_cast<int>(std::ceil(std::max({px[0].x, px[1].x, px[2].x}))));
      const int y0 = std::max(0, static_cast<int>(std::floor(std::min({px[0].y, px[1].y, px[2].y}))));
      const int y1 = std::min(target.height - 1, static_cast<int>(std::ceil(std::max({px[0].y, px[1].y, px[2].y}))));
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          const glm::vec2 p(x + 0.5f, y + 0.5f);
          float w[3];
          for (int k = 0; k < 3; ++k) {
            const glm::vec2 a = px[(k + 1) % 3], b = px[(k + 2) % 3];
            // Dividing by the signed area makes the weights positive inside for either winding,
            // and they sum to 1.
            w[k] = ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y)) / area;
          }
          if (w[0] < 0 || w[1] < 0 || w[2] < 0) continue;
          // Perspective-correct weights.
          float pw[3], sum = 0.0f;
          // Screen weights 0.5 and 0.5 at clip w 1 and 3 become 0.5 and 0.167, then 0.75 and 0.25
          // after the division by sum, so the nearer vertex counts for more.
          for (int k = 0; k < 3; ++k) sum += pw[k] = w[k] / clip[k].w;
          for (float& v : pw) v /= sum;
          // Depth after the divide is linear across the screen, so it takes the plain weights.
          const float z = w[0] * ndc[0].z + w[1] * ndc[1].z + w[2] * ndc[2].z;
          const size_t i = static_cast<size_t>(y) * target.width + x;
          if (z >= target.depth[i]) continue;
          target.depth[i] = z;
          Surface s{sub.name, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec2(0.0f), back};
          for (int k = 0; k < 3; ++k) {
            const ds::MeshVertex& v = mesh.vertices[mesh.indices[t + k]];
            s.normal += pw[k] * v.normal;
            s.uv += pw[k] * v.uv;
            s.position += pw[k] * world[k];
          }
          s.normal = glm::normalize(normalMatrix * s.normal);
          target.color[i] = shade(s);
        }
      }
    }
  }
}

Target Downsample(const Target& source, int factor) {
  // Integer division drops leftover columns and rows: width 5 at factor 2 gives 2. Depth is not
  // averaged; it stays at its start value.
  Target out(source.width / factor, source.height / factor, glm::vec4(0.0f));
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      glm::vec4 sum(0.0f);
      for (int sy = 0; sy < factor; ++sy)
        for (int sx = 0; sx < factor; ++sx)
          sum += source.color[static_cast<size_t>(y * factor + sy) * source.width + x * factor + sx];
      out.color[static_cast<size_t>(y) * out.width + x] = sum / static_cast<float>(factor * factor);
    }
  }
  return out;
}

}  // namespace meshraster
