#include "platform/mesh/wheel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/mesh/lathe.h"
#include "platform/mesh/mesh_builder.h"
#include "platform/mesh/validate.h"

namespace ds {
namespace {

constexpr float kRimShare = 0.64f;           // rim radius as a share of the tyre radius
constexpr float kRecess = kDrumWheelRelief;  // rim disc sits this far in from the sidewall
constexpr float kHubShare = 0.28f;           // hub bulge radius as a share of the rim radius

// One side of the wheel in lathe space (axle along +Y, this face at +y); `sign` picks the face.
void AddFace(MeshBuilder& b, float radius, float halfWidth, float shoulder, float sign, int segments) {
  const float rim = kRimShare * radius;
  const float y = sign * halfWidth;
  const float disc = sign * (halfWidth - kRecess);
  const glm::vec2 out(0.0f, sign);
  b.UseSubmesh("tyre");
  const std::array<LatheRing, 2> sidewall = {LatheRing{radius - shoulder, y, out, 0.0f}, LatheRing{rim, y, out, 1.0f}};
  AddLathe(b, sidewall, segments);
  const std::array<LatheRing, 2> barrel = {LatheRing{rim, y, {-1.0f, 0.0f}, 0.0f},
                                           LatheRing{rim, disc, {-1.0f, 0.0f}, 1.0f}};
  AddLathe(b, barrel, segments);
  b.UseSubmesh("rim");
  const float hub = kHubShare * rim, bulge = std::min(0.35f * hub, halfWidth * 0.5f);
  const std::array<LatheRing, 2> flat = {LatheRing{rim, disc, out, 0.0f}, LatheRing{hub, disc, out, 0.0f}};
  AddLathe(b, flat, segments);
  std::vector<LatheRing> dome;
  const int steps = std::max(1, segments / 8);  // the dome as finely curved as the wheel is round
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps) * 0.5f * std::numbers::pi_v<float>;
    const glm::vec2 n = glm::normalize(glm::vec2(std::cos(t) / hub, sign * std::sin(t) / bulge));
    dome.push_back({hub * std::cos(t), disc + sign * bulge * std::sin(t), n, 0.0f});
  }
  AddLathe(b, dome, segments);
}

// A wheel is built around Y, then turned so the axle is X: lathe +Y becomes +X.
MeshBuilder WheelBuilder() {
  MeshBuilder b("wheel", {"tyre", "rim"});
  b.SetTransform(glm::rotate(glm::mat4(1.0f), -0.5f * std::numbers::pi_v<float>, glm::vec3(0, 0, 1)));
  return b;
}

// The rim picture on the rim part: seen from +X its right is -Z; seen from -X, +Z. Image v runs down, world y up.
MeshData WithRimPicture(MeshData mesh, float radius) {
  const float rim = kRimShare * radius;
  const Submesh& rimPart = mesh.submeshes[1];
  for (uint32_t i = rimPart.firstIndex; i < rimPart.firstIndex + rimPart.indexCount; ++i) {
    MeshVertex& v = mesh.vertices[mesh.indices[i]];
    const float right = v.position.x > 0.0f ? -v.position.z : v.position.z;
    v.uv = {0.5f + 0.5f * right / rim, 0.5f - 0.5f * v.position.y / rim};
  }
  return mesh;
}

}  // namespace

MeshData MakeWheel(float radius, float width, int segments) {
  RequirePositive("MakeWheel", "radius", radius);
  RequirePositive("MakeWheel", "width", width);
  RequireCount("MakeWheel", "segments", segments, 6, 256);
  const float halfWidth = 0.5f * width;
  const float shoulder = std::min(0.22f * width, 0.1f * radius);
  MeshBuilder b = WheelBuilder();
  const float inner = halfWidth - shoulder;
  const std::array<LatheRing, 2> tread = {LatheRing{radius, -inner, {1, 0}, 1.0f},
                                          LatheRing{radius, inner, {1, 0}, 0.0f}};
  AddLathe(b, tread, segments);
  for (float sign : {1.0f, -1.0f}) {
    b.UseSubmesh("tyre");
    const glm::vec2 n = glm::normalize(glm::vec2(1.0f, sign));
    const std::array<LatheRing, 2> edge = {LatheRing{radius, sign * inner, n, 0.0f},
                                           LatheRing{radius - shoulder, sign * halfWidth, n, 0.0f}};
    AddLathe(b, edge, segments);
    AddFace(b, radius, halfWidth, shoulder, sign, segments);
  }
  return WithRimPicture(b.Finish(), radius);
}

MeshData MakeDrumWheel(float radius, float width, int segments) {
  RequirePositive("MakeDrumWheel", "radius", radius);
  RequirePositive("MakeDrumWheel", "width", width);
  RequireCount("MakeDrumWheel", "segments", segments, 6, 256);
  const float halfWidth = 0.5f * width, rim = kRimShare * radius;
  MeshBuilder b = WheelBuilder();
  const std::array<LatheRing, 2> tread = {LatheRing{radius, -halfWidth, {1, 0}, 1.0f},
                                          LatheRing{radius, halfWidth, {1, 0}, 0.0f}};
  AddLathe(b, tread, segments);
  for (float sign : {1.0f, -1.0f}) {
    b.UseSubmesh("tyre");
    const glm::vec2 out(0.0f, sign);
    const std::array<LatheRing, 2> sidewall = {LatheRing{radius, sign * halfWidth, out, 0.0f},
                                               LatheRing{rim, sign * halfWidth, out, 1.0f}};
    AddLathe(b, sidewall, segments);
    b.UseSubmesh("rim");
    AddDisc(b, rim, sign * halfWidth, sign > 0.0f, segments);
  }
  return WithRimPicture(b.Finish(), radius);
}

}  // namespace ds
