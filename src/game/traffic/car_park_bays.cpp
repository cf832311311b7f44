#include "game/traffic/car_park_bays.h"

#include <algorithm>
#include <cmath>

#include "game/course/level_file.h"
#include "game/roads/road_network.h"

namespace ds {
namespace {

constexpr float kBayHalfDepth = 2.5f;  // bays are painted 5 m deep
constexpr float kAisleOut = 4.6f;      // metres from the bay mouths out to the aisle's line
constexpr float kAisleRunOn = 3.0f;    // metres the aisle runs on past the turns at each end of its row
constexpr float kRouteClear = 3.3f;    // a bay this near the route is the player's way
constexpr float kFinishClear = 6.0f;   // the finish bay and its neighbours stay free for the player
constexpr float kStartClear = 8.0f;
constexpr float kRouteAlongside = 3.5f;  // metres: a route this near an aisle's line, running along it, shares it
constexpr float kSameFloor = 1.5f;

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float l = glm::dot(ab, ab);
  const float t = l < 1e-6f ? 0.0f : std::clamp(glm::dot(p - a, ab) / l, 0.0f, 1.0f);
  return glm::length(p - (a + t * ab));
}

// True when the route passes within `reach` of `p` on its floor.
bool RouteNear(const LevelDef& level, Vec3 p, float reach) {
  for (size_t k = 0; k + 1 < level.route.size(); ++k) {
    const Vec3 a = level.route[k], b = level.route[k + 1];
    if (std::min(a.y, b.y) > p.y + kSameFloor || std::max(a.y, b.y) < p.y - kSameFloor) continue;
    if (SegmentDistance(Ground(p), Ground(a), Ground(b)) < reach) return true;
  }
  return false;
}

// True when some stretch of the route runs along the aisle close beside its line.
bool RouteAlong(const LevelDef& level, const BayRow& row) {
  const Vec2 dir = glm::normalize(Ground(row.to) - Ground(row.from));
  for (size_t k = 0; k + 1 < level.route.size(); ++k) {
    const Vec3 a = level.route[k], b = level.route[k + 1];
    const Vec2 d = Ground(b) - Ground(a);
    const float l = glm::length(d);
    if (l < 1e-3f || std::fabs(glm::dot(d / l, dir)) < 0.8f || std::fabs(a.y - row.from.y) > kSameFloor ||
        std::fabs(b.y - row.from.y) > kSameFloor)
      continue;
    for (float x = 0.0f; x <= l; x += 1.0f)
      if (SegmentDistance(Ground(a) + d * (x / l), Ground(row.from), Ground(row.to)) < kRouteAlongside) return true;
  }
  return false;
}

}  // namespace

std::vector<BayRow> CarParkRows(const LevelDef& level) {
  std::vector<BayRow> rows;
  std::vector<std::vector<Vec3>> members;
  for (const PieceDef& bay : level.bays) {
    const Vec2 into = HeadingDirection(bay.heading);
    size_t r = 0;
    for (; r < rows.size(); ++r) {
      const Vec3 first = members[r].front();
      if (glm::dot(rows[r].into, into) > 0.99f && std::fabs(first.y - bay.at.y) < kSameFloor &&
          std::fabs(glm::dot(Ground(bay.at) - Ground(first), into)) < 0.5f)
        break;
    }
    if (r == rows.size()) {
      rows.push_back({});
      rows.back().into = into;
      members.emplace_back();
    }
    members[r].push_back(bay.at);
  }
  std::vector<BayRow> kept;
  for (size_t r = 0; r < rows.size(); ++r) {
    BayRow& row = rows[r];
    const Vec2 into = row.into;
    const Vec2 ahead{into.y, -into.x};  // the aisle's way: the bays on its right
    std::vector<Vec3>& bays = members[r];
    std::sort(bays.begin(), bays.end(),
              [&](Vec3 a, Vec3 b) { return glm::dot(Ground(a), ahead) < glm::dot(Ground(b), ahead); });
    row.depth = kBayHalfDepth + kAisleOut;
    const float first = glm::dot(Ground(bays.front()), ahead) - kBayTurnRadius - kAisleRunOn;
    const float last = glm::dot(Ground(bays.back()), ahead) + kBayTurnRadius + kAisleRunOn;
    const Vec2 line = Ground(bays.front()) - into * row.depth;  // a point on the aisle's line
    const float lineAt = glm::dot(line, ahead);
    const float y = bays.front().y;
    const Vec2 a = line + ahead * (first - lineAt), b = line + ahead * (last - lineAt);
    row.from = {a.x, y, a.y};
    row.to = {b.x, y, b.y};
    if (RouteAlong(level, row)) continue;
    for (const Vec3 at : bays) {
      CarParkBay bay;
      bay.at = at;
      bay.along = glm::dot(Ground(at), ahead) - first;
      const auto near = [&](Vec3 p, float reach) {
        return glm::length(Ground(p) - Ground(at)) < reach && std::fabs(p.y - at.y) < kSameFloor;
      };
      bay.free = !near(level.finish.at, kFinishClear) && !near(level.start, kStartClear) &&
                 !RouteNear(level, at, kRouteClear) &&
                 std::none_of(level.obstacles.begin(), level.obstacles.end(),
                              [&](const PieceDef& o) { return near(o.at, kBaySnap); });
      row.bays.push_back(bay);
    }
    kept.push_back(std::move(row));
  }
  return kept;
}

}  // namespace ds
