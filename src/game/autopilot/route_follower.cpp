#include "game/autopilot/route_follower.h"

#include <algorithm>
#include <cmath>

namespace ds {
namespace {

Vec2 Flat(Vec3 p) { return {p.x, p.z}; }

// Distance along segment a→b of the point nearest to p, clamped to the segment; and the segment's length.
float Project(Vec2 a, Vec2 b, Vec2 p, float& length) {
  const Vec2 d = b - a;
  length = glm::length(d);
  if (length < 1e-4f) return 0.0f;
  return std::clamp(glm::dot(p - a, d) / length, 0.0f, length);
}

float DistanceToSegment(Vec2 a, Vec2 b, Vec2 p) {
  float length = 0.0f;
  const float s = Project(a, b, p, length);
  const Vec2 onIt = length < 1e-4f ? a : a + (b - a) * (s / length);
  return glm::length(p - onIt);
}

// The heading change at route point k, in radians (0 for the ends).
float BendAt(const std::vector<Vec3>& route, size_t k) {
  if (k == 0 || k + 1 >= route.size()) return 0.0f;
  const Vec2 in = Flat(route[k]) - Flat(route[k - 1]);
  const Vec2 out = Flat(route[k + 1]) - Flat(route[k]);
  if (glm::length(in) < 1e-4f || glm::length(out) < 1e-4f) return 0.0f;
  return std::acos(std::clamp(glm::dot(glm::normalize(in), glm::normalize(out)), -1.0f, 1.0f));
}

// The speed (m/s) at route point k: a sharp corner by the table, and a curve drawn with many points by the
// radius its points lie on, held to a gentle sideways pull.
float PointSpeed(const std::vector<Vec3>& route, size_t k, float cruise) {
  if (k == 0 || k + 1 >= route.size()) return cruise;
  const float shorter =
      std::min(glm::length(Flat(route[k]) - Flat(route[k - 1])), glm::length(Flat(route[k + 1]) - Flat(route[k])));
  if (shorter < 1e-4f) return cruise;
  const float bend = BendAt(route, k);
  constexpr float kSidewaysPull = 2.5f;  // m/s^2
  const float radius = shorter / std::max(2.0f * std::sin(0.5f * bend), 1e-4f);
  return std::min(BendSpeed(glm::degrees(bend), cruise), std::sqrt(kSidewaysPull * radius));
}

}  // namespace

float BendSpeed(float degrees, float cruise) {
  // Measured on the course cars: the sharpest bends the steering can follow without running wide.
  struct Row {
    float degrees, speed;
  };
  static constexpr Row kTable[] = {{0, 99}, {6, 12}, {15, 8.5f}, {30, 6.5f}, {50, 5.0f}, {90, 3.8f}, {180, 2.5f}};
  for (size_t i = 1; i < std::size(kTable); ++i) {
    if (degrees > kTable[i].degrees) continue;
    const float t = (degrees - kTable[i - 1].degrees) / (kTable[i].degrees - kTable[i - 1].degrees);
    return std::min(cruise, kTable[i - 1].speed + t * (kTable[i].speed - kTable[i - 1].speed));
  }
  return std::min(cruise, kTable[std::size(kTable) - 1].speed);
}

void RouteFollower::Advance(const std::vector<Vec3>& route, Vec3 at) {
  const int last = static_cast<int>(route.size()) - 2;  // the final segment
  const Vec2 p = Flat(at);
  while (segment_ < last) {
    float length = 0.0f;
    const Vec2 a = Flat(route[segment_]), b = Flat(route[segment_ + 1]);
    const bool pastEnd = Project(a, b, p, length) >= length - 0.5f;
    const bool nearerNext = DistanceToSegment(b, Flat(route[segment_ + 2]), p) < DistanceToSegment(a, b, p);
    if (!pastEnd && !nearerNext) break;
    ++segment_;
  }
}

float RouteFollower::Along(const std::vector<Vec3>& route, Vec3 at) const {
  float length = 0.0f;
  return Project(Flat(route[segment_]), Flat(route[segment_ + 1]), Flat(at), length);
}

Vec3 RouteFollower::PointAhead(const std::vector<Vec3>& route, Vec3 at, float distance) const {
  if (route.size() < 2) return route.empty() ? at : route[0];
  float left = Along(route, at) + distance;
  for (size_t k = segment_; k + 1 < route.size(); ++k) {
    const float length = glm::length(Flat(route[k + 1]) - Flat(route[k]));
    if (left <= length && length > 1e-4f) return route[k] + (route[k + 1] - route[k]) * (left / length);
    left -= length;
  }
  return route.back();
}

float RouteFollower::SharpestBendAhead(const std::vector<Vec3>& route, Vec3 at, float distance) const {
  float sharpest = 0.0f;
  float ahead = -Along(route, at);
  for (size_t k = segment_ + 1; k + 1 < route.size(); ++k) {
    ahead += glm::length(Flat(route[k]) - Flat(route[k - 1]));
    if (ahead > distance) break;
    sharpest = std::max(sharpest, BendAt(route, k));
  }
  return glm::degrees(sharpest);
}

float RouteFollower::DistanceToEnd(const std::vector<Vec3>& route, Vec3 at) const {
  if (route.size() < 2) return 0.0f;
  float d = -Along(route, at);
  for (size_t k = segment_; k + 1 < route.size(); ++k) d += glm::length(Flat(route[k + 1]) - Flat(route[k]));
  return std::max(d, 0.0f);
}

float RouteFollower::SafeSpeed(const std::vector<Vec3>& route, Vec3 at, float cruise, float endSpeed,
                               float deceleration) const {
  if (route.size() < 2) return 0.0f;
  const float slowest = std::min(endSpeed, 1.0f);  // below any bend or curve on a course
  auto reachable = [&](float there, float ahead) {
    return std::sqrt(there * there + 2.0f * deceleration * std::max(ahead, 0.0f));
  };
  // A corner just passed still holds the car back until it is out of it.
  constexpr float kThroughTheCorner = 4.0f;
  float speed = Along(route, at) < kThroughTheCorner ? PointSpeed(route, segment_, cruise) : cruise;
  float ahead = -Along(route, at);  // distance from the car to point k
  for (size_t k = segment_ + 1; k < route.size(); ++k) {
    ahead += glm::length(Flat(route[k]) - Flat(route[k - 1]));
    if (reachable(slowest, ahead) >= speed) break;  // nothing this far on can ask for less
    const float there = k + 1 == route.size() ? endSpeed : PointSpeed(route, k, cruise);
    speed = std::min(speed, reachable(there, ahead));
  }
  return speed;
}

}  // namespace ds
