/*
 * Measures triangle meshes made of vertices, indices and submesh ranges, and returns plain facts
 * for tests to assert. No check changes the mesh or shares state with another, so they can run in
 * any order. The geometric ones read vertices straight through the index list and need every index
 * in range, which FindFaults tests and reports. Winding is judged in two ways: over the whole
 * surface, by summing signed volumes and pairing directed edges, and as a viewer would see it, by
 * drawing the mesh into a small depth buffer from several directions.
 */
#include "mesh_checks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace ds::test {
namespace {

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Str(glm::vec3 v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

}  // namespace

std::vector<std::string> FindFaults(const MeshData& m) {
  std::vector<std::string> faults;
  // Keeps the first 20 faults and drops the rest, while the checks themselves carry on.
  auto fault = [&](const std::string& text) {
    if (faults.size() < 20) faults.push_back(m.name + ": " + text);
  };
  if (m.indices.empty() || m.indices.size() % 3 != 0) fault("index count " + std::to_string(m.indices.size()));
  if (m.submeshes.empty()) fault("no submeshes");
  // Submeshes must tile the index list in order, without gap or overlap: ranges (0, 6) and (6, 30)
  // leave `next` at 36, which must equal the index count. After a mismatch, counting resumes from
  // the range as given, so one gap is reported once and not again for each later submesh.
  uint32_t next = 0;
  for (const Submesh& s : m.submeshes) {
    if (s.firstIndex != next) fault("submesh '" + s.name + "' does not start where the previous one ends");
    if (s.indexCount == 0 || s.indexCount % 3 != 0)
      fault("submesh '" + s.name + "' has " + std::to_string(s.indexCount) + " indices");
    if (s.name.empty()) fault("unnamed submesh");
    next = s.firstIndex + s.indexCount;
  }
  if (next != m.indices.size())
    fault("submeshes cover " + std::to_string(next) + " of " + std::to_string(m.indices.size()) + " indices");
  std::vector<bool> used(m.vertices.size(), false);
  for (uint32_t i : m.indices) {
    // Stops here because the triangle loop at the end reads vertices through these indices.
    if (i >= m.vertices.size()) {
      fault("index " + std::to_string(i) + " out of range");
      return faults;
    }
    used[i] = true;
  }
  // Inverted infinities let the first finite vertex set both corners. With no such vertex they
  // stay infinite, which the bounds comparison reports.
  glm::vec3 lo(INFINITY), hi(-INFINITY);
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    const MeshVertex& v = m.vertices[i];
    if (!Finite(v.position) || !Finite(v.normal) || !std::isfinite(v.uv.x) || !std::isfinite(v.uv.y)) {
      fault("vertex " + std::to_string(i) + " is not finite");
      // Skipping the vertex keeps NaN and infinity out of `lo` and `hi`.
      continue;
    }
    if (std::abs(glm::length(v.normal) - 1.0f) > 1e-3f)
      fault("normal of vertex " + std::to_string(i) + " is not unit: " + Str(v.normal));
    if (!used[i]) fault("vertex " + std::to_string(i) + " is not used by any triangle");
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  if (glm::distance(lo, m.boundsMin) > 1e-5f || glm::distance(hi, m.boundsMax) > 1e-5f) {
    fault("bounds " + Str(m.boundsMin) + ".." + Str(m.boundsMax) + " but vertices span " + Str(lo) + ".." + Str(hi));
  }
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const glm::vec3 a = m.vertices[m.indices[t]].position;
    const glm::vec3 b = m.vertices[m.indices[t + 1]].position, c = m.vertices[m.indices[t + 2]].position;
    const float longest = std::max({glm::length(b - a), glm::length(c - b), glm::length(a - c)});
    const float doubleArea = glm::length(glm::cross(b - a, c - a));
    // The negated comparison also catches a NaN area. The second test is relative: doubled area is
    // longest edge times height, so a triangle with a 1 m edge fails when its height is below 1e-6
    // m.
    if (!(doubleArea > 1e-10f) || doubleArea < 1e-6f * longest * longest) {
      fault("triangle " + std::to_string(t / 3) + " is a sliver");
    }
  }
  return faults;
}

double SignedVolume(const MeshData& m) {
  double volume = 0.0;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const glm::dvec3 a(m.vertices[m.indices[t]].position), b(m.vertices[m.indices[t + 1]].position),
        c(m.vertices[m.indices[t + 2]].position);
    // Signed volume of the tetrahedron between the origin and the triangle; (1,0,0), (0,1,0),
    // (0,0,1) gives 1/6. On a closed mesh the parts outside the solid cancel, so the origin may
    // lie anywhere. On an open one the sum depends on where it lies.
    volume += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return volume;
}

bool IsClosed(const MeshData& m) {
  // Weld points closer than 0.01 mm, so seam duplicates (uv seams, hard edges) count as one point.
  constexpr float kCell = 1e-4f, kWeld = 1e-5f;
  // Buckets of point ids on a grid ten times coarser than the weld distance, so a match lies at
  // most one cell away on each axis. The neighbours matter: x = 0.000049 rounds to cell 0 and
  // 0.000051 to cell 1, though they are only 2e-6 apart.
  std::map<std::tuple<long, long, long>, std::vector<int>> cells;
  std::vector<glm::vec3> points;
  // Returns the id of a known point within the weld distance, or registers `p` as a new one.
  auto id = [&](glm::vec3 p) {
    const long cx = std::lround(p.x / kCell), cy = std::lround(p.y / kCell), cz = std::lround(p.z / kCell);
    for (long dx = -1; dx <= 1; ++dx) {
      for (long dy = -1; dy <= 1; ++dy) {
        for (long dz = -1; dz <= 1; ++dz) {
          const auto it = cells.find({cx + dx, cy + dy, cz + dz});
          if (it == cells.end()) continue;
          for (int i : it->second) {
            if (glm::distance(points[i], p) < kWeld) return i;
          }
        }
      }
    }
    points.push_back(p);
    cells[{cx, cy, cz}].push_back(static_cast<int>(points.size() - 1));
    return static_cast<int>(points.size() - 1);
  };
  std::map<std::pair<int, int>, int> directed;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    int v[3];
    for (int k = 0; k < 3; ++k) v[k] = id(m.vertices[m.indices[t + k]].position);
    // Triangle 0, 1, 2 adds edges 0-1, 1-2 and 2-0, so its neighbour across the first must add
    // 1-0. A neighbour wound the wrong way adds 0-1 again, giving a count of 2 and no twin.
    for (int k = 0; k < 3; ++k) ++directed[{v[k], v[(k + 1) % 3]}];
  }
  for (const auto& [edge, count] : directed) {
    const auto twin = directed.find({edge.second, edge.first});
    if (count != 1 || twin == directed.end() || twin->second != 1) return false;
  }
  return true;
}

double VisibleBackFaceShare(const MeshData& m) {
  constexpr int kSize = 96;
  long visible = 0, back = 0;
  const glm::vec3 centre = 0.5f * (m.boundsMin + m.boundsMax);
  // Half the diagonal of the bounds, so the mesh fits the image from any direction; the added
  // millimetre keeps the divisor above zero for a mesh without size.
  const float extent = 0.5f * glm::length(m.boundsMax - m.boundsMin) + 1e-3f;
  for (int elevation = 0; elevation <= 90; elevation += 30) {
    // Eight azimuths at 0, 30 and 60 degrees, and one view straight down, where turning would only
    // spin the picture: 25 views.
    for (int azimuth = 0; azimuth < 360; azimuth += elevation == 90 ? 360 : 45) {
      const float e = glm::radians(static_cast<float>(elevation)), a = glm::radians(static_cast<float>(azimuth));
      const glm::vec3 toEye(std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a));
      // Looking straight down, the cross product with the Y axis shrinks to nothing and cannot be
      // normalised, so X is used instead.
      const glm::vec3 right =
          glm::normalize(std::abs(toEye.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::cross(glm::vec3(0, 1, 0), toEye));
      const glm::vec3 up = glm::cross(toEye, right);
      std::vector<float> depth(kSize * kSize, -INFINITY);
      std::vector<char> facing(kSize * kSize, 0);
      for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        glm::vec3 p[3];
        for (int k = 0; k < 3; ++k) {
          const glm::vec3 d = m.vertices[m.indices[t + k]].position - centre;
          // Orthographic projection: -extent..extent becomes 0..96 pixels, and the third component
          // is the distance towards the eye.
          p[k] = {(glm::dot(d, right) / extent * 0.5f + 0.5f) * kSize, (glm::dot(d, up) / extent * 0.5f + 0.5f) * kSize,
                  glm::dot(d, toEye)};
        }
        const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        // Seen edge-on, the triangle covers no pixels, and its area is a divisor below.
        if (std::abs(area) < 1e-9f) continue;
        const int x0 = std::max(0, static_cast<int>(std::min({p[0].x, p[1].x, p[2].x})));
        const int x1 = std::min(kSize - 1, static_cast<int>(std::max({p[0].x, p[1].x, p[2].x})));
        const int y0 = std::max(0, static_cast<int>(std::min({p[0].y, p[1].y, p[2].y})));
        const int y1 = std::min(kSize - 1, static_cast<int>(std::max({p[0].y, p[1].y, p[2].y})));
        for (int y = y0; y <= y1; ++y) {
          for (int x = x0; x <= x1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            float w[3];
            for (int k = 0; k < 3; ++k) {
              const glm::vec3& b = p[(k + 1) % 3];
              const glm::vec3& c = p[(k + 2) % 3];
              // Barycentric weight of corner k. Dividing by the signed area makes the weights
              // positive inside for both windings, so back faces are drawn too.
              w[k] = ((c.x - b.x) * (py - b.y) - (px - b.x) * (c.y - b.y)) / area;
            }
            if (w[0] < 0.0f || w[1] < 0.0f || w[2] < 0.0f) continue;
            const float z = w[0] * p[0].z + w[1] * p[1].z + w[2] * p[2].z;
            // A larger z is nearer the eye; on a tie the triangle drawn first keeps the pixel.
            if (z <= depth[y * kSize + x]) continue;
            depth[y * kSize + x] = z;
            facing[y * kSize + x] = area > 0.0f ? 1 : 2;  // counter-clockwise on screen faces the eye
          }
        }
      }
      for (char f : facing) {
        visible += f != 0;
        back += f == 2;
      }
    }
  }
  return visible > 0 ? static_cast<double>(back) / visible : 0.0;
}

// Gives one vertex per index, repeats included, so every three in a row form a triangle. `at`
// throws std::out_of_range for a submesh that does not exist.
std::vector<MeshVertex> SubmeshVertices(const MeshData& m, size_t submesh) {
  std::vector<MeshVertex> out;
  const Submesh& s = m.submeshes.at(submesh);
  for (uint32_t i = s.firstIndex; i < s.firstIndex + s.indexCount; ++i) out.push_back(m.vertices[m.indices[i]]);
  return out;
}

int FindSubmesh(const MeshData& m, const std::string& name) {
  for (size_t i = 0; i < m.submeshes.size(); ++i) {
    if (m.submeshes[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> SubmeshNames(const MeshData& m) {
  std::vector<std::string> names;
  for (const Submesh& s : m.submeshes) names.push_back(s.name);
  return names;
}

}  // namespace ds::test
