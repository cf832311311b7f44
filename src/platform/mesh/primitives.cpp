/*
 * Builds the basic solids and the plane, centred on the origin, each with a MeshBuilder of its
 * own. The builders check their arguments before any geometry is made, so the divisions and loops
 * below can rely on positive sizes and counts in range. Round shapes describe a profile and leave
 * the turning to AddLathe and AddDisc; flat-sided ones pass polygons whose corner order decides
 * which side is out. The rounded box and the plane lay out their own vertex grids and join them by
 * index.
 */
#include "platform/mesh/primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "platform/mesh/lathe.h"
#include "platform/mesh/mesh_builder.h"
#include "platform/mesh/validate.h"

namespace ds {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Shared ceiling for segments, sides and rings; the rounded box and the plane set their own, 64
// and 1024.
constexpr int kMaxSegments = 512;

// Hands the size back so that a check can sit inside a call, as in MakeBox.
glm::vec3 RequireSize(const char* builder, glm::vec3 size) {
  RequirePositive(builder, "size.x", size.x);
  RequirePositive(builder, "size.y", size.y);
  RequirePositive(builder, "size.z", size.z);
  return size;
}

// One face: u and v are half-extent vectors (picture right and up seen from the front); the face normal is u x v.
void AddFace(MeshBuilder& b, glm::vec3 centre, glm::vec3 u, glm::vec3 v, glm::vec2 uvSize) {
  // Top left, bottom left, bottom right, top right: counter-clockwise from the front, which makes
  // AddPolygon's normal come out along u x v. The uvs follow the same order, with v growing
  // downwards.
  const std::array<glm::vec3, 4> points = {centre - u + v, centre - u - v, centre + u - v, centre + u + v};
  const std::array<glm::vec2, 4> uvs = {glm::vec2(0.0f, 0.0f), glm::vec2(0.0f, uvSize.y), uvSize,
                                        glm::vec2(uvSize.x, 0.0f)};
  b.AddPolygon(points, uvs);
}

MeshData BuildBox(glm::vec3 size, float uvPerMetre) {
  const glm::vec3 h = size * 0.5f;
  MeshBuilder b("box");
  auto uv = [&](float width, float height) {
    // Zero means that the picture is stretched once over a face; otherwise it repeats by length,
    // so a side of 2 at 1 per metre runs 0..2.
    return uvPerMetre > 0.0f ? glm::vec2(width, height) * uvPerMetre : glm::vec2(1.0f);
  };
  // In these calls u x v has to give the outward axis: here -Z x +Y = +X. Changing the sign of one
  // vector alone would turn the face inside out.
  AddFace(b, {h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}, uv(size.z, size.y));
  AddFace(b, {-h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, uv(size.z, size.y));
  AddFace(b, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z}, uv(size.x, size.z));
  AddFace(b, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, uv(size.x, size.z));
  AddFace(b, {0, 0, h.z}, {h.x, 0, 0}, {0, h.y, 0}, uv(size.x, size.y));
  AddFace(b, {0, 0, -h.z}, {-h.x, 0, 0}, {0, h.y, 0}, uv(size.x, size.y));
  return b.Finish();
}

// Uvs 0..1 over the box face that a normal points at, upright as seen from outside.
glm::vec2 BoxFaceUv(glm::vec3 p, glm::vec3 n, glm::vec3 size) {
  const glm::vec3 a = glm::abs(n);
  const glm::vec3 q = p / size;  // -0.5..0.5
  // u changes direction with the side faced, so that the picture reads the right way round from
  // outside: on +X the viewer's right is -Z, hence 0.5 - q.z. Ties go to X, then Y.
  if (a.x >= a.y && a.x >= a.z) return {0.5f - (n.x > 0 ? q.z : -q.z), 0.5f - q.y};
  if (a.y >= a.z) return {0.5f + q.x, 0.5f + (n.y > 0 ? q.z : -q.z)};
  return {0.5f + (n.z > 0 ? q.x : -q.x), 0.5f - q.y};
}

}  // namespace

MeshData MakeBox(glm::vec3 size) { return BuildBox(RequireSize("MakeBox", size), 0.0f); }

MeshData MakeBox(glm::vec3 size, float uvPerMetre) {
  // Zero is refused here, since BuildBox would take it as the stretched mode of the other
  // overload.
  return BuildBox(RequireSize("MakeBox", size), RequirePositive("MakeBox", "uvPerMetre", uvPerMetre));
}

MeshData MakeRoundedBox(glm::vec3 size, float radius, int segments) {
  RequireSize("MakeRoundedBox", size);
  RequirePositive("MakeRoundedBox", "radius", radius);
  RequireCount("MakeRoundedBox", "segments", segments, 1, 64);
  const glm::vec3 h = size * 0.5f;
  // A radius beyond the smallest half size would make inner negative and turn the corners inside
  // out. For a unit box with radius 0.1, inner is 0.4 on each axis; at the limit the flat part on
  // that axis vanishes.
  radius = std::min(radius, std::min({h.x, h.y, h.z}));
  const glm::vec3 inner = h - glm::vec3(radius);

  // Columns and rows of a sphere cut into octants; each octant is pushed out to its corner of the box, so
  // the seams between octants stretch into the flat faces.
  struct Column {
    // angle gives the direction of the normal around Y; sx and sz say which corner of the box the
    // column belongs to.
    float angle;
    float sx, sz;
  };
  struct Row {
    float angle;
    float sy;
  };
  std::vector<Column> columns;
  for (int q = 0; q < 4; ++q) {
    for (int j = 0; j <= segments; ++j) {
      // Quarters overlap at their ends: the last column of one and the first of the next have the
      // same angle but different signs, and the gap between them is a flat side. With 3 segments
      // that makes 4 * 4 = 16 columns.
      const float angle = (q + static_cast<float>(j) / segments) * 0.5f * kPi;
      columns.push_back({angle, (q == 0 || q == 3) ? 1.0f : -1.0f, q < 2 ? 1.0f : -1.0f});
    }
  }
  std::vector<Row> rows;
  // From straight up down to level, then from level to straight down. The level row comes twice,
  // once with each sy, and the band between the two is the height of the sides.
  for (int i = 0; i <= segments; ++i) rows.push_back({0.5f * kPi * (1.0f - static_cast<float>(i) / segments), 1.0f});
  for (int i = 0; i <= segments; ++i) rows.push_back({-0.5f * kPi * static_cast<float>(i) / segments, -1.0f});

  MeshBuilder b("rounded_box");
  std::vector<uint32_t> index(rows.size() * columns.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < columns.size(); ++c) {
      const glm::vec3 n(std::cos(rows[r].angle) * std::cos(columns[c].angle), std::sin(rows[r].angle),
                        std::cos(rows[r].angle) * std::sin(columns[c].angle));
      // The corner sphere's centre plus the normal times the radius, so the distance from that
      // centre is the same all over a corner.
      const glm::vec3 p = glm::vec3(columns[c].sx, rows[r].sy, columns[c].sz) * inner + n * radius;
      index[r * columns.size() + c] = b.AddVertex(p, n, BoxFaceUv(p, n, size));
    }
  }
  for (size_t r = 0; r + 1 < rows.size(); ++r) {
    for (size_t c = 0; c < columns.size(); ++c) {
      // The wrap is a real part of the surface: the last column and the first both face +X but
      // have opposite sz, and between them lies the flat +X side.
      const size_t next = (c + 1) % columns.size();
      const uint32_t a = index[r * columns.size() + c], e = index[r * columns.size() + next];
      const uint32_t d = index[(r + 1) * columns.size() + c], f = index[(r + 1) * columns.size() + next];
      // AddTriangleFacing settles the winding from the normals. In the pole rows the columns of a
      // quarter meet in one point, and the triangles that collapse there are dropped.
      b.AddTriangleFacing(a, e, f);
      b.AddTriangleFacing(a, f, d);
    }
  }
  // The flat top and bottom between the four pole corners.
  for (float sy : {1.0f, -1.0f}) {
    const glm::vec3 n(0.0f, sy, 0.0f);
    std::array<uint32_t, 4> corner{};
    const std::array<glm::vec2, 4> signs = {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(-1, -1), glm::vec2(1, -1)};
    for (int i = 0; i < 4; ++i) {
      // The same positions the pole rows end at, since inner.y + radius is h.y, so the lid closes
      // the opening they leave.
      const glm::vec3 p(signs[i].x * inner.x, sy * h.y, signs[i].y * inner.z);
      corner[i] = b.AddVertex(p, n, BoxFaceUv(p, n, size));
    }
    // The corners run round the rectangle, so both triangles share the diagonal from 0 to 2. If
    // inner.x or inner.z is 0, the lid has no area and both are dropped.
    b.AddTriangleFacing(corner[0], corner[1], corner[2]);
    b.AddTriangleFacing(corner[0], corner[2], corner[3]);
  }
  return b.Finish();
}

MeshData MakeCylinder(float radius, float height, int segments) {
  RequirePositive("MakeCylinder", "radius", radius);
  RequirePositive("MakeCylinder", "height", height);
  RequireCount("MakeCylinder", "segments", segments, 3, kMaxSegments);
  MeshBuilder b("cylinder");
  // Listed from bottom to top, with v falling from 1 to 0 because v grows downwards. Both rings
  // have level normals, so the wall does not shade towards the caps.
  const std::array<LatheRing, 2> side = {LatheRing{radius, -0.5f * height, {1, 0}, 1.0f},
                                         LatheRing{radius, 0.5f * height, {1, 0}, 0.0f}};
  AddLathe(b, side, segments);
  AddDisc(b, radius, 0.5f * height, true, segments);
  AddDisc(b, radius, -0.5f * height, false, segments);
  return b.Finish();
}

MeshData MakeCone(float radius, float height, int segments) {
  RequirePositive("MakeCone", "radius", radius);
  RequirePositive("MakeCone", "height", height);
  RequireCount("MakeCone", "segments", segments, 3, kMaxSegments);
  MeshBuilder b("cone");
  // Square to the side, which runs inwards by radius while it rises by height: radius 0.5 and
  // height 1 give about (0.89, 0.45). The tip ring keeps this normal, as a point has none of its
  // own.
  const glm::vec2 slope = glm::normalize(glm::vec2(height, radius));
  const std::array<LatheRing, 2> side = {LatheRing{radius, -0.5f * height, slope, 1.0f},
                                         LatheRing{0.0f, 0.5f * height, slope, 0.0f}};
  AddLathe(b, side, segments);
  AddDisc(b, radius, -0.5f * height, false, segments);
  return b.Finish();
}

MeshData MakeSphere(float radius, int segments, int rings) {
  RequirePositive("MakeSphere", "radius", radius);
  RequireCount("MakeSphere", "segments", segments, 3, kMaxSegments);
  RequireCount("MakeSphere", "rings", rings, 2, kMaxSegments);
  std::vector<LatheRing> profile;
  for (int i = 0; i <= rings; ++i) {
    // From -90 degrees at the bottom pole to +90 at the top; 16 rings make steps of 11.25 degrees.
    // n serves as both the place on a unit circle and the normal.
    const float phi = -0.5f * kPi + kPi * i / rings;
    const glm::vec2 n(std::cos(phi), std::sin(phi));
    profile.push_back({radius * n.x, radius * n.y, n, 1.0f - static_cast<float>(i) / rings});
  }
  MeshBuilder b("sphere");
  AddLathe(b, profile, segments);
  return b.Finish();
}

MeshData MakeCapsule(float radius, float height, int segments, int rings) {
  RequirePositive("MakeCapsule", "radius", radius);
  RequirePositive("MakeCapsule", "height", height);
  RequireCount("MakeCapsule", "segments", segments, 3, kMaxSegments);
  RequireCount("MakeCapsule", "rings", rings, 2, kMaxSegments);
  // A smaller height would make half negative, and the two caps would pass through each other.
  if (height < 2.0f * radius) {
    throw std::invalid_argument("MakeCapsule: height must be at least twice the radius");
  }
  // rings is shared between the caps and an odd one is lost: 8 gives 4 each, 5 gives 2.
  const int capRings = std::max(1, rings / 2);
  const float half = 0.5f * height - radius;  // centre of each cap's sphere
  std::vector<LatheRing> profile;
  for (int cap = 0; cap < 2; ++cap) {
    for (int i = 0; i <= capRings; ++i) {
      const float phi =
          0.5f * kPi * (cap == 0 ? static_cast<float>(i) / capRings - 1.0f : static_cast<float>(i) / capRings);
      const glm::vec2 n(std::cos(phi), std::sin(phi));
      const float y = (cap == 0 ? -half : half) + radius * n.y;
      // v follows height rather than angle, so caps and wall share one scale: y = 0.25 on a height
      // of 1 gives 0.25.
      profile.push_back({radius * n.x, y, n, 0.5f - y / height});
    }
  }
  MeshBuilder b("capsule");
  AddLathe(b, profile, segments);
  return b.Finish();
}

MeshData MakePlane(glm::vec2 size, int subdivisions, float uvPerMetre) {
  RequirePositive("MakePlane", "size.x", size.x);
  RequirePositive("MakePlane", "size.y", size.y);
  RequireCount("MakePlane", "subdivisions", subdivisions, 1, 1024);
  // Zero is allowed, unlike in MakeBox: it selects uvs that run 0..1 once over the whole plane.
  if (!std::isfinite(uvPerMetre) || uvPerMetre < 0.0f) {
    throw std::invalid_argument("MakePlane: uvPerMetre must be zero or a positive finite number");
  }
  MeshBuilder b("plane");
  const int n = subdivisions;
  for (int iz = 0; iz <= n; ++iz) {
    for (int ix = 0; ix <= n; ++ix) {
      const float fx = static_cast<float>(ix) / n, fz = static_cast<float>(iz) / n;
      const glm::vec3 p((fx - 0.5f) * size.x, 0.0f, (fz - 0.5f) * size.y);
      // Uvs by length start from the centre of the plane, so they are negative on the -X and -Z
      // sides.
      const glm::vec2 uv = uvPerMetre > 0.0f ? glm::vec2(p.x, p.z) * uvPerMetre : glm::vec2(fx, fz);
      b.AddVertex(p, {0, 1, 0}, uv);
    }
  }
  for (int iz = 0; iz < n; ++iz) {
    for (int ix = 0; ix < n; ++ix) {
      // Relies on the vertices being the builder's first and stored row by row, n + 1 to a row.
      // With n = 10, the cell at ix = 2, iz = 1 has a = 13 and c = 24, one row further along +Z.
      const uint32_t a = iz * (n + 1) + ix, c = a + n + 1;
      // a to c runs along +Z and a to a + 1 along +X, and Z x X is +Y, so the plane faces up.
      b.AddTriangle(a, c, a + 1);
      b.AddTriangle(a + 1, c, c + 1);
    }
  }
  return b.Finish();
}

MeshData MakeWedge(glm::vec3 size) {
  RequireSize("MakeWedge", size);
  const glm::vec3 h = size * 0.5f;
  MeshBuilder b("wedge");
  const glm::vec3 lowL(-h.x, -h.y, h.z), lowR(h.x, -h.y, h.z);      // back bottom edge
  const glm::vec3 baseL(-h.x, -h.y, -h.z), baseR(h.x, -h.y, -h.z);  // front bottom edge
  const glm::vec3 topL(-h.x, h.y, -h.z), topR(h.x, h.y, -h.z);      // front top edge
  // Corners are named as seen from outside the face. AddPolygon keeps the order given and takes
  // the normal from it, so a face listed the other way round would point inwards.
  const auto quad = [&](glm::vec3 tl, glm::vec3 bl, glm::vec3 br, glm::vec3 tr) {
    const std::array<glm::vec3, 4> p = {tl, bl, br, tr};
    const std::array<glm::vec2, 4> uv = {glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(1, 0)};
    b.AddPolygon(p, uv);
  };
  quad(topL, lowL, lowR, topR);    // slope, seen from behind and above
  quad(topR, baseR, baseL, topL);  // vertical face at -Z
  quad(lowL, baseL, baseR, lowR);  // bottom, seen from below
  const std::array<glm::vec3, 3> right = {topR, lowR, baseR};
  // Seen from +X, the upright edge at -Z is on the right, so its corners have u = 1; on the left
  // side it is at u = 0.
  const std::array<glm::vec2, 3> rightUv = {glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(1, 1)};
  b.AddPolygon(right, rightUv);
  const std::array<glm::vec3, 3> left = {topL, baseL, lowL};
  const std::array<glm::vec2, 3> leftUv = {glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 1)};
  b.AddPolygon(left, leftUv);
  return b.Finish();
}

MeshData MakeTorus(float majorRadius, float minorRadius, int segments, int sides) {
  RequirePositive("MakeTorus", "majorRadius", majorRadius);
  RequirePositive("MakeTorus", "minorRadius", minorRadius);
  RequireCount("MakeTorus", "segments", segments, 3, kMaxSegments);
  RequireCount("MakeTorus", "sides", sides, 3, kMaxSegments);
  // Ring radii run from majorRadius - minorRadius to their sum, 0.3 to 0.5 for 0.4 and 0.1; the
  // inner one must stay above 0 or the hole would close.
  if (minorRadius >= majorRadius) throw std::invalid_argument("MakeTorus: minorRadius must be below majorRadius");
  std::vector<LatheRing> profile;
  // The last ring lies where the first does but has v = 1 instead of 0. Without it the tube would
  // stay open, and sharing the first would run the texture backwards over the last band.
  for (int i = 0; i <= sides; ++i) {
    const float a = 2.0f * kPi * i / sides;
    const glm::vec2 n(std::cos(a), std::sin(a));
    profile.push_back({majorRadius + minorRadius * n.x, minorRadius * n.y, n, static_cast<float>(i) / sides});
  }
  MeshBuilder b("torus");
  AddLathe(b, profile, segments);
  return b.Finish();
}

}  // namespace ds
