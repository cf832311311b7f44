#include "game/autopilot/traffic_yield.h"

#include <algorithm>
#include <cmath>

#include "game/traffic/traffic_flow.h"
#include "game/traffic/walkers.h"

namespace ds {
namespace {

constexpr float kProbeStep = 1.5f;       // metres between the points of the line ahead tested
constexpr float kFollowSeconds = 2.0f;   // the gap kept to the car ahead
constexpr float kStandOff = 2.0f;        // metres kept between the front and what it stops for
constexpr float kGiveWaySeconds = 6.0f;  // on a lesser road: what reaches the junction within this goes first
constexpr float kMeets = 3.4f;           // metres between its line and a car's way through a square that meet

float Sq(float x) { return x * x; }

struct LinePoint {
  Vec3 at;
  Vec2 dir;
};

LinePoint PointOn(const std::vector<Vec3>& line, const std::vector<float>& along, float s) {
  const size_t k = std::min<size_t>(std::upper_bound(along.begin(), along.end(), s) - along.begin(), along.size() - 1);
  const size_t i = k == 0 ? 0 : k - 1;
  const size_t j = std::min(i + 1, line.size() - 1);
  const float span = along[j] - along[i];
  const float t = span < 1e-4f ? 0.0f : std::clamp((s - along[i]) / span, 0.0f, 1.0f);
  const Vec2 d = Ground(line[j]) - Ground(line[i]);
  const float l = glm::length(d);
  return {line[i] + t * (line[j] - line[i]), l < 1e-4f ? Vec2(0.0f, -1.0f) : d / l};
}

// True when `q` lies within the car's box grown by `grow`.
bool InBox(Vec3 q, Vec3 at, Vec2 dir, float halfLength, float halfWidth, float grow) {
  const Vec2 d = Ground(q) - Ground(at);
  return std::fabs(glm::dot(d, dir)) <= halfLength + grow && std::fabs(glm::dot(d, RightOf(dir))) <= halfWidth + grow &&
         std::fabs(q.y - at.y) < 2.0f;
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float l = glm::dot(ab, ab);
  const float t = l < 1e-6f ? 0.0f : std::clamp(glm::dot(p - a, ab) / l, 0.0f, 1.0f);
  return glm::length(p - (a + t * ab));
}

}  // namespace

float TrafficAllows(const TrafficFlow* flow, const WalkerFlow* walkers, const YieldView& view, float deceleration) {
  if (!view.line || view.line->size() < 2) return 1e9f;
  const std::vector<Vec3>& line = *view.line;
  const std::vector<float>& along = *view.along;
  const float v = std::max(0.0f, view.speed);
  const float reach = std::clamp(20.0f + 3.0f * v, 20.0f, 70.0f);
  float allowed = 1e9f;
  // Stop with the front `kStandOff` short of a point `gap` metres ahead of the front.
  const auto stopFor = [&](float gap) {
    allowed = std::min(allowed, std::sqrt(2.0f * deceleration * std::max(0.0f, gap - kStandOff)));
  };
  // Follow something `gap` ahead moving at `lead` along the line (a Krauss-style safe speed).
  const auto follow = [&](float gap, float lead) {
    const float g = gap - kStandOff;
    const float safe = lead + (g - lead * kFollowSeconds) / ((v + lead) / (2.0f * deceleration) + kFollowSeconds);
    allowed = std::min(allowed, std::max(0.0f, safe));
  };
  const float front = view.at + view.halfLength;
  const float end = along.back();

  if (flow) {
    const TrafficGraph& graph = flow->graph();
    const RoadNetwork& roads = flow->roads();
    // The junction the line enters next, and the way in the car takes to it.
    int junction = -1;
    float toSquare = 0.0f;
    Vec2 before{0.0f};
    Vec3 beforeAt{0.0f};
    for (float x = 0.0f; x < reach + 20.0f && front + x < end && junction < 0; x += kProbeStep) {
      const LinePoint p = PointOn(line, along, front + x);
      for (size_t j = 0; j < roads.junctions().size(); ++j)
        if (!roads.junctions()[j].bend && roads.junctions()[j].Contains(p.at)) {
          junction = static_cast<int>(j);
          toSquare = x;
        }
      if (junction < 0) {
        before = p.dir;
        beforeAt = p.at;
      }
    }
    const bool inSquare = junction >= 0 && toSquare < 0.5f;
    // The line through that square, to tell the cars whose way crosses it from those that pass clear.
    std::vector<Vec3> through;
    if (junction >= 0)
      for (float x = toSquare; x < toSquare + 40.0f && front + x < end; x += kProbeStep) {
        const Vec3 q = PointOn(line, along, front + x).at;
        if (!roads.junctions()[junction].Contains(q, 1.0f)) break;
        through.push_back(q);
      }
    float pieceAlong = 0.0f;
    const int myPiece = junction >= 0 && !inSquare ? graph.PieceAt(beforeAt, before, 3.0f, pieceAlong) : -1;
    const Priority mine = myPiece >= 0 ? graph.tracks()[myPiece].priority : Priority::Through;
    // Already over the centre line (passing something): carry on, the oncoming cars stop for the car.
    const RoadPlace here = roads.Locate(view.position);
    const bool overLine = here.span >= 0 && roads.spans()[here.span].twoWay && here.side < -0.3f;

    for (const TrafficCar& car : flow->cars()) {
      if (!car.active || car.asleep) continue;
      const Vec2 offset = Ground(car.position) - Ground(view.position);
      if (glm::dot(offset, offset) > Sq(reach + 30.0f)) continue;
      const TrafficTrack& on = graph.tracks()[car.track];
      // What stands on the line ahead now: follow it, at its speed along the line.
      for (float x = 0.0f; x < reach && front + x < end; x += kProbeStep) {
        const LinePoint p = PointOn(line, along, front + x);
        if (!InBox(p.at, car.position, car.dir, car.halfLength, car.halfWidth, view.halfWidth + 0.4f)) continue;
        follow(x, std::max(0.0f, car.v * glm::dot(car.dir, p.dir)));
        break;
      }
      // Oncoming cars, where the line crosses into their lane: wait until they are past.
      if (!overLine && car.v > 0.5f) {
        for (float x = 0.0f; x < reach && front + x < end; x += kProbeStep) {
          const LinePoint p = PointOn(line, along, front + x);
          if (glm::dot(car.dir, p.dir) > -0.5f) continue;
          const float t = x / std::max(v, 3.0f) + 1.5f;
          const Vec3 later = flow->Predict(car, t);
          if (DistanceToSegment(Ground(p.at), Ground(car.position), Ground(later)) >
              car.halfWidth + view.halfWidth + 0.5f)
            continue;
          stopFor(x);
          break;
        }
      }
      // The junction ahead: give way as the traffic does.
      if (junction < 0 || inSquare) continue;
      const int way = on.connector ? car.track : car.committed == car.track ? car.plan[0] : -1;
      const bool inside = on.connector && on.junction == junction && graph.Meets(way, through, kMeets);
      // A car let into the square counts once it moves off for it; one standing at its line waits for the car.
      const bool entering = !on.connector && way >= 0 && on.endJunction == junction && car.v > 0.5f &&
                            on.waitAt - car.s - car.halfLength < 3.0f + 4.0f * car.v &&
                            graph.Meets(way, through, kMeets);
      const bool sameWay = myPiece >= 0 && (car.track == myPiece || (on.connector && on.from == myPiece));
      if (sameWay) continue;
      bool wait = inside || entering;
      if (!wait && (mine == Priority::GiveWay || mine == Priority::Stop) && !on.connector &&
          on.endJunction == junction && on.priority == Priority::Through && car.v > 0.5f && car.plan[0] >= 0 &&
          graph.Meets(car.plan[0], through, kMeets)) {
        const float d = on.waitAt - car.s - car.halfLength;
        wait = d > -2.0f && d < car.v * kGiveWaySeconds;
      }
      if (wait) stopFor(toSquare);
    }
  }

  if (!walkers) return allowed;
  // A crossing the line passes with someone on it: stop before it.
  for (size_t c = 0; c < walkers->crossings().size(); ++c) {
    const Crossing& crossing = walkers->crossings()[c];
    if (glm::length(Ground(crossing.at) - Ground(view.position)) > reach + crossing.halfWidth) continue;
    bool used = false;
    for (const Walker& w : walkers->walkers()) used = used || (w.crossing == static_cast<int>(c) && w.onRoad);
    if (!used) continue;
    for (float x = 0.0f; x < reach && front + x < end; x += 0.5f) {
      if (!crossing.Covers(PointOn(line, along, front + x).at, 0.5f)) continue;
      if (x > 0.0f) stopFor(x);
      break;
    }
  }
  for (const Walker& w : walkers->walkers()) {
    if (glm::length(Ground(w.position) - Ground(view.position)) > reach + 20.0f) continue;
    // Someone on the line ahead.
    for (float x = 0.0f; x < reach && front + x < end; x += kProbeStep) {
      const LinePoint p = PointOn(line, along, front + x);
      if (glm::length(Ground(p.at) - Ground(w.position)) > view.halfWidth + 1.0f) continue;
      stopFor(x);
      break;
    }
  }
  return allowed;
}

}  // namespace ds
