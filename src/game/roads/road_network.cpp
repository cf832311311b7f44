#include "game/roads/road_network.h"

#include <cmath>

#include "game/course/level_file.h"

namespace ds {

static_assert(RoadNetwork::kCrossingAhead == kCrossingPastBoard, "the crossing lies where its zebra is painted");
namespace {

constexpr float kSameFloor = 1.5f;     // metres of height within which a point is on a road's floor
constexpr float kBendSine = 0.05f;     // a road turning more than about 3 degrees at a point bends there
constexpr float kJoinReach = 1.5f;     // a road's end this close to another road's side or corner joins it
constexpr float kSignalReach = 14.0f;  // a signal head stands at most this far from the road it controls

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

Vec2 HeadingDirection(float degrees) {
  const float h = glm::radians(degrees);
  return {-std::sin(h), -std::cos(h)};
}

float WayLine::DistanceAhead(Vec3 p) const { return glm::dot(Ground(at) - Ground(p), ahead); }

bool WayLine::Beside(Vec3 p) const {
  return std::fabs(glm::dot(Ground(p) - Ground(at), RightOf(ahead))) <= halfWidth &&
         std::fabs(p.y - at.y) <= kSameFloor;
}

bool WayLine::CrossedBy(Vec3 from, Vec3 to) const {
  const float before = DistanceAhead(from), after = DistanceAhead(to);
  if (!(before > 0.0f && after <= 0.0f)) return false;
  const float t = before / (before - after);
  return Beside(from + t * (to - from));
}

float RoadSpan::HeightAt(float along) const {
  return length < 1e-4f ? a.y : a.y + (b.y - a.y) * std::clamp(along / length, 0.0f, 1.0f);
}

bool Junction::Contains(Vec3 p, float margin) const {
  const Vec2 d = Ground(p) - Ground(centre);
  return std::fabs(glm::dot(d, axis)) <= halfSize + margin &&
         std::fabs(glm::dot(d, RightOf(axis))) <= halfSize + margin && std::fabs(p.y - centre.y) <= kSameFloor;
}

const char* PhaseName(SignalPhase phase) {
  switch (phase) {
    case SignalPhase::Red: return "red";
    case SignalPhase::RedAmber: return "red-amber";
    case SignalPhase::Green: return "green";
    case SignalPhase::Amber: return "amber";
  }
  return "red";
}

bool ParsePhase(std::string_view name, SignalPhase& phase) {
  for (SignalPhase p : {SignalPhase::Red, SignalPhase::RedAmber, SignalPhase::Green, SignalPhase::Amber})
    if (name == PhaseName(p)) {
      phase = p;
      return true;
    }
  return false;
}

SignalPhase SignalTiming::PhaseAt(double seconds) const {
  double t = std::fmod(seconds, static_cast<double>(cycle()));
  if (t < 0.0) t += cycle();
  if (t < red) return SignalPhase::Red;
  if (t < red + redAmber) return SignalPhase::RedAmber;
  if (t < red + redAmber + green) return SignalPhase::Green;
  return SignalPhase::Amber;
}

RoadNetwork::RoadNetwork(const LevelDef& level) {
  AddSpans(level);
  FindJunctions(level);
  AddStopLines(level);
  AddSignals(level);
}

void RoadNetwork::AddSpans(const LevelDef& level) {
  for (size_t r = 0; r < level.roads.size(); ++r) {
    const RoadDef& road = level.roads[r];
    for (size_t i = 0; i + 1 < road.points.size(); ++i) {
      RoadSpan span;
      span.road = static_cast<int>(r);
      span.a = road.points[i];
      span.b = road.points[i + 1];
      span.length = glm::length(Ground(span.b) - Ground(span.a));
      if (span.length < 1e-3f) continue;
      span.dir = (Ground(span.b) - Ground(span.a)) / span.length;
      span.halfWidth = 0.5f * road.width;
      span.twoWay = road.lines;
      span.oneWay = road.oneWay;
      spans_.push_back(span);
    }
  }
}

// Every point where a road turns gets a square (the level builder paves one there); it is a junction when another
// road's end meets it, and a bend otherwise. A road's end meeting another road's side makes a junction there too.
void RoadNetwork::FindJunctions(const LevelDef& level) {
  struct Corner {
    int road;
  };
  std::vector<Corner> owners;
  for (size_t r = 0; r < level.roads.size(); ++r) {
    const std::vector<Vec3>& p = level.roads[r].points;
    for (size_t i = 1; i + 1 < p.size(); ++i) {
      const Vec2 in = Ground(p[i]) - Ground(p[i - 1]), out = Ground(p[i + 1]) - Ground(p[i]);
      if (glm::length(in) < 1e-3f || glm::length(out) < 1e-3f) continue;
      if (std::fabs(Cross(glm::normalize(in), glm::normalize(out))) <= kBendSine) continue;
      junctions_.push_back({p[i], glm::normalize(in), 0.5f * level.roads[r].width, true});
      owners.push_back({static_cast<int>(r)});
    }
  }
  for (size_t r = 0; r < level.roads.size(); ++r) {
    const std::vector<Vec3>& p = level.roads[r].points;
    for (const Vec3 end : {p.front(), p.back()}) {
      bool joined = false;
      for (size_t j = 0; j < owners.size() && !joined; ++j) {
        Junction& corner = junctions_[j];
        if (owners[j].road == static_cast<int>(r) || !corner.Contains(end, kJoinReach)) continue;
        corner.bend = false;
        joined = true;
      }
      for (const RoadSpan& span : spans_) {
        if (joined) break;
        if (span.road == static_cast<int>(r)) continue;
        const Vec2 d = Ground(end) - Ground(span.a);
        const float along = glm::dot(d, span.dir);
        const float side = std::fabs(glm::dot(d, RightOf(span.dir)));
        if (along < span.halfWidth || along > span.length - span.halfWidth || side > span.halfWidth + kJoinReach ||
            std::fabs(end.y - span.HeightAt(along)) > kSameFloor)
          continue;
        const Vec2 c = Ground(span.a) + span.dir * along;
        junctions_.push_back({{c.x, span.HeightAt(along), c.y}, span.dir, span.halfWidth, false});
        joined = true;
      }
    }
  }
}

int RoadNetwork::JunctionAhead(Vec3 p, Vec2 ahead, float reach, float& distance) const {
  int best = -1;
  distance = reach;
  for (size_t j = 0; j < junctions_.size(); ++j) {
    const Junction& junction = junctions_[j];
    if (junction.bend || std::fabs(junction.centre.y - p.y) > kSameFloor) continue;
    const Vec2 d = Ground(junction.centre) - Ground(p);
    const float along = glm::dot(d, ahead);
    if (along < 0.0f || along >= distance || std::fabs(glm::dot(d, RightOf(ahead))) > junction.halfSize) continue;
    best = static_cast<int>(j);
    distance = along;
  }
  return best;
}

int RoadNetwork::NearestSpanAlong(Vec3 p, Vec2 ahead) const {
  int best = -1;
  float bestSide = kSignalReach;
  for (size_t s = 0; s < spans_.size(); ++s) {
    const RoadSpan& span = spans_[s];
    if (std::fabs(glm::dot(span.dir, ahead)) < 0.9f) continue;
    const Vec2 d = Ground(p) - Ground(span.a);
    const float along = glm::dot(d, span.dir);
    const float side = std::fabs(glm::dot(d, RightOf(span.dir)));
    if (along < -span.halfWidth || along > span.length + span.halfWidth || side >= bestSide ||
        std::fabs(p.y - span.HeightAt(along)) > 3.0f)
      continue;
    best = static_cast<int>(s);
    bestSide = side;
  }
  return best;
}

// A STOP board guards the junction ahead of it: its line stands just short of that junction's square, across the
// road the board stands over. Crossing boards mark their crossing a little way on.
void RoadNetwork::AddStopLines(const LevelDef& level) {
  for (const GateDef& zebra : level.traffic.crossings)
    crossings_.push_back({zebra.at, HeadingDirection(zebra.heading), 0.5f * zebra.width});
  for (const SignDef& sign : level.signs) {
    const Vec2 ahead = HeadingDirection(sign.heading);
    if (sign.tag == "pedestrianwalk") {
      const Vec2 at = Ground(sign.at) + ahead * kCrossingAhead;
      crossings_.push_back({{at.x, sign.at.y, at.y}, ahead, 0.5f * sign.width});
    }
    if (sign.tag != "stop") continue;
    StopLine stop;
    stop.kind = StopKind::Stop;
    float distance = 0.0f;
    stop.junction = JunctionAhead(sign.at, ahead, 80.0f, distance);
    const float before =
        stop.junction < 0 ? 0.0f : std::max(0.0f, distance - junctions_[stop.junction].halfSize - kStopLineSetBack);
    const Vec2 at = Ground(sign.at) + ahead * before;
    stop.line = {{at.x, sign.at.y, at.y}, ahead, 0.5f * sign.width};
    stopLines_.push_back(stop);
  }
}

// A traffic light serves the traffic that faces it: a piece's heading is where its front looks, so the traffic
// drives the other way. Its stop line lies across that road level with the post. The heads of one junction run in
// two groups: those across the first one's way are half a cycle on, so crossing ways never show green together.
void RoadNetwork::AddSignals(const LevelDef& level) {
  const float halfCycle = 0.5f * SignalTiming{}.cycle();
  std::vector<Vec2> firstWay(junctions_.size(), Vec2(0.0f));
  for (const PieceDef& piece : level.scenery) {
    if (piece.kind != "traffic_light") continue;
    SignalHead head;
    head.at = piece.at;
    head.phase = piece.phase;
    const Vec2 ahead = -HeadingDirection(piece.heading);
    const int s = NearestSpanAlong(piece.at, ahead);
    if (s >= 0) {
      const RoadSpan& span = spans_[s];
      const float along = glm::dot(Ground(piece.at) - Ground(span.a), span.dir);
      const Vec2 at = Ground(span.a) + span.dir * along;
      StopLine stop;
      stop.kind = StopKind::Signal;
      stop.line = {{at.x, span.HeightAt(along), at.y}, ahead, span.halfWidth};
      float distance = 0.0f;
      stop.junction = JunctionAhead(stop.line.at, ahead, 40.0f, distance);
      stop.signal = static_cast<int>(signals_.size());
      if (stop.junction >= 0) {
        Vec2& first = firstWay[stop.junction];
        if (first == Vec2(0.0f)) first = ahead;
        else if (std::fabs(glm::dot(first, ahead)) < 0.5f) head.phase += halfCycle;
      }
      head.stopLine = static_cast<int>(stopLines_.size());
      stopLines_.push_back(stop);
    }
    signals_.push_back(head);
  }
}

RoadPlace RoadNetwork::Locate(Vec3 p) const {
  RoadPlace place;
  float best = 1e9f;
  for (size_t s = 0; s < spans_.size(); ++s) {
    const RoadSpan& span = spans_[s];
    const Vec2 d = Ground(p) - Ground(span.a);
    const float along = glm::dot(d, span.dir);
    const float side = glm::dot(d, RightOf(span.dir));
    if (along < -0.5f || along > span.length + 0.5f || std::fabs(side) > span.halfWidth + 0.5f ||
        std::fabs(p.y - span.HeightAt(along)) > kSameFloor || std::fabs(side) >= best)
      continue;
    best = std::fabs(side);
    place.span = static_cast<int>(s);
    place.along = along;
    place.side = side;
  }
  for (size_t j = 0; j < junctions_.size(); ++j)
    if (junctions_[j].Contains(p)) {
      place.junction = static_cast<int>(j);
      break;
    }
  return place;
}

}  // namespace ds
