#include "game/traffic/traffic_graph.h"

#include <algorithm>
#include <cmath>

#include "game/traffic/car_park_bays.h"

namespace ds {
namespace {

constexpr float kSquareMargin = 1.0f;  // a piece stops this far short of a junction's square
constexpr float kSample = 0.25f;       // metres between the points tested against a square
constexpr float kLineReach = 20.0f;    // a stop line this far before a piece's end is where it waits
constexpr float kTurnSine = 0.3f;      // a connector turning more than this is a turn, not straight on
constexpr float kTurnGrip = 2.2f;      // m/s^2 sideways a car keeps to round a turn
constexpr float kCornerRound = 4.0f;   // metres before and after a turn's corner its curve begins and ends

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// The polyline `centre` moved `offset` metres to its right, corners mitred.
std::vector<Vec3> Offset(const std::vector<Vec3>& centre, float offset) {
  std::vector<Vec3> out(centre.size());
  const size_t n = centre.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2 in = i > 0 ? glm::normalize(Ground(centre[i]) - Ground(centre[i - 1])) : Vec2(0.0f);
    const Vec2 on = i + 1 < n ? glm::normalize(Ground(centre[i + 1]) - Ground(centre[i])) : in;
    const Vec2 before = i > 0 ? in : on;
    const Vec2 n0 = RightOf(before), n1 = RightOf(on);
    const Vec2 shift = (n0 + n1) * (offset / std::max(0.2f, 1.0f + glm::dot(n0, n1)));
    out[i] = centre[i] + Vec3(shift.x, 0.0f, shift.y);
  }
  return out;
}

void Measure(TrafficTrack& t) {
  t.at.assign(t.points.size(), 0.0f);
  for (size_t k = 1; k < t.points.size(); ++k)
    t.at[k] = t.at[k - 1] + glm::length(Ground(t.points[k]) - Ground(t.points[k - 1]));
  t.length = t.at.empty() ? 0.0f : t.at.back();
}

// The part of `t` between s0 and s1, as a track of its own.
TrafficTrack Cut(const TrafficTrack& t, float s0, float s1) {
  TrafficTrack piece;
  piece.road = t.road;
  piece.points.push_back(t.PointAt(s0));
  for (size_t k = 0; k < t.points.size(); ++k)
    if (t.at[k] > s0 + 0.05f && t.at[k] < s1 - 0.05f) piece.points.push_back(t.points[k]);
  piece.points.push_back(t.PointAt(s1));
  Measure(piece);
  return piece;
}

}  // namespace

Vec3 TrafficTrack::PointAt(float s, Vec2* dir) const {
  if (points.size() < 2) {
    if (dir) *dir = Vec2(0.0f, -1.0f);
    return points.empty() ? Vec3(0.0f) : points[0];
  }
  s = std::clamp(s, 0.0f, length);
  const size_t k = std::min<size_t>(std::upper_bound(at.begin(), at.end(), s) - at.begin(), at.size() - 1);
  const size_t i = k == 0 ? 0 : k - 1;
  const float span = at[i + 1] - at[i];
  const float t = span < 1e-5f ? 0.0f : (s - at[i]) / span;
  if (dir) {
    const Vec2 d = Ground(points[i + 1]) - Ground(points[i]);
    const float l = glm::length(d);
    *dir = l < 1e-5f ? Vec2(0.0f, -1.0f) : d / l;
  }
  return points[i] + t * (points[i + 1] - points[i]);
}

TrafficGraph::TrafficGraph(const RoadNetwork& roads, float cruise) : cruise_(cruise) {
  const std::vector<RoadSpan>& spans = roads.spans();
  for (size_t s = 0; s < spans.size();) {
    std::vector<Vec3> centre{spans[s].a};
    const RoadSpan& first = spans[s];
    size_t e = s;
    for (; e < spans.size() && spans[e].road == first.road; ++e) centre.push_back(spans[e].b);
    const float offset = roads.LaneOffset(first);
    AddLane(centre, offset, first.road, roads);
    if (!first.oneWay && first.twoWay) {
      std::reverse(centre.begin(), centre.end());
      AddLane(centre, offset, first.road, roads);
    }
    s = e;
  }
  Connect(roads);
}

// One lane: the offset line cut where it passes a junction's square; each piece learns the square it starts and
// ends at, and where a car waits before the square.
void TrafficGraph::AddLane(const std::vector<Vec3>& centre, float offset, int road, const RoadNetwork& roads) {
  TrafficTrack lane;
  lane.road = road;
  lane.points = Offset(centre, offset);
  Measure(lane);
  if (lane.length < 1.0f) return;
  struct Inside {
    float from, to;
    int junction;
  };
  std::vector<Inside> inside;
  for (size_t j = 0; j < roads.junctions().size(); ++j) {
    const Junction& junction = roads.junctions()[j];
    bool in = false;
    for (float s = 0.0f;; s = std::min(s + kSample, lane.length)) {
      const bool now = junction.Contains(lane.PointAt(s), kSquareMargin);
      if (now && !in) inside.push_back({s, s, static_cast<int>(j)});
      if (now) inside.back().to = s;
      in = now;
      if (s >= lane.length) break;
    }
  }
  std::sort(inside.begin(), inside.end(), [](const Inside& a, const Inside& b) { return a.from < b.from; });
  const int laneIndex = lanes_++;
  float s0 = 0.0f;
  int startJunction = -1;
  auto addPiece = [&](float s1, int endJunction) {
    if (s1 - s0 < 1.0f) return;
    TrafficTrack piece = Cut(lane, s0, s1);
    piece.speed = cruise_;
    piece.endJunction = endJunction;
    piece.waitAt = std::max(0.0f, piece.length - 0.3f);
    if (endJunction >= 0) {
      Vec2 dir;
      const Vec3 end = piece.PointAt(piece.length, &dir);
      for (const StopLine& stop : roads.stopLines()) {
        if (stop.junction != endJunction || glm::dot(stop.line.ahead, dir) < 0.9f) continue;
        const float past = -stop.line.DistanceAhead(end);  // metres from the line on to the piece's end
        if (past < -1.0f || past > kLineReach) continue;
        const float at = std::max(0.0f, piece.length - past);
        if (!stop.line.Beside(piece.PointAt(at))) continue;
        piece.waitAt = at;
        piece.priority = stop.kind == StopKind::Signal ? Priority::Signal : Priority::Stop;
        piece.signal = stop.signal;
      }
    }
    tracks_.push_back(std::move(piece));
    startJunction_.push_back(startJunction);
    lane_.push_back(laneIndex);
  };
  for (const Inside& square : inside) {
    if (square.from <= 0.0f) {  // the lane starts at this square
      s0 = std::max(s0, square.to);
      startJunction = square.junction;
      continue;
    }
    addPiece(square.from, square.junction);
    s0 = square.to;
    startJunction = square.junction;
    if (square.to >= lane.length) return;
  }
  addPiece(lane.length, -1);
}

// Connectors through every square, from each piece that ends at it to each piece that starts there (not back the
// way it came). A road that ends at a junction another runs through gives way there.
void TrafficGraph::Connect(const RoadNetwork& roads) {
  const int pieces = static_cast<int>(tracks_.size());
  std::vector<bool> through(roads.junctions().size(), false);
  for (int p = 0; p + 1 < pieces; ++p)
    if (tracks_[p].endJunction >= 0 && lane_[p + 1] == lane_[p]) through[tracks_[p].endJunction] = true;
  std::vector<bool> fed(pieces, false);
  for (int p = 0; p < pieces; ++p) {
    const int j = tracks_[p].endJunction;
    if (j < 0) continue;
    const bool laneEnds = p + 1 >= pieces || lane_[p + 1] != lane_[p];
    if (tracks_[p].priority == Priority::Through && laneEnds && through[j] && !roads.junctions()[j].bend)
      tracks_[p].priority = Priority::GiveWay;
    for (int q = 0; q < pieces; ++q) {
      if (startJunction_[q] != j || (tracks_[q].road == tracks_[p].road && lane_[q] != lane_[p])) continue;
      const int c = AddConnector(p, q, j);
      tracks_[p].next.push_back(c);
      fed[q] = true;
    }
  }
  for (int p = 0; p < pieces; ++p) tracks_[p].entry = !fed[p];
  // Where lights control some ways into a square, the ways without a light give way to them.
  std::vector<bool> lit(roads.junctions().size(), false);
  for (int p = 0; p < pieces; ++p)
    if (tracks_[p].endJunction >= 0 && tracks_[p].priority == Priority::Signal) lit[tracks_[p].endJunction] = true;
  for (int p = 0; p < pieces; ++p)
    if (tracks_[p].endJunction >= 0 && lit[tracks_[p].endJunction] && tracks_[p].priority == Priority::Through)
      tracks_[p].priority = Priority::GiveWay;
  // Connectors out of the same piece follow one another; any other pair whose ways meet crosses.
  for (size_t a = pieces; a < tracks_.size(); ++a)
    for (size_t b = pieces; b < tracks_.size(); ++b)
      if (a != b && tracks_[a].junction == tracks_[b].junction && tracks_[a].from != tracks_[b].from &&
          Meets(static_cast<int>(a), tracks_[b].points))
        tracks_[a].crosses.push_back(static_cast<int>(b));
}

bool TrafficGraph::Meets(int c, std::span<const Vec3> points, float apart) const {
  for (const Vec3 p : tracks_[c].points)
    for (const Vec3 q : points)
      if (glm::length(Ground(p) - Ground(q)) < apart && std::fabs(p.y - q.y) < 2.0f) return true;
  return false;
}

int TrafficGraph::AddConnector(int from, int to, int junction) {
  Vec2 dirA, dirB;
  const Vec3 a = tracks_[from].PointAt(tracks_[from].length, &dirA);
  const Vec3 b = tracks_[to].PointAt(0.0f, &dirB);
  TrafficTrack c;
  c.connector = true;
  c.road = tracks_[to].road;
  c.junction = junction;
  c.from = from;
  c.next = {to};
  const float turn = glm::dot(dirB, RightOf(dirA));
  c.turn = turn > kTurnSine ? 1 : turn < -kTurnSine ? 2 : 0;
  // Straight on towards where the two ways meet, round a short curve there, straight on out: a car keeps to its
  // lane through the square instead of cutting the corner.
  Vec2 control = 0.5f * (Ground(a) + Ground(b));
  const float det = Cross(dirA, dirB);
  float round = 0.0f;
  if (std::fabs(det) > 0.2f) {
    const Vec2 d = Ground(b) - Ground(a);
    const float t = Cross(d, dirB) / det;
    const float u = Cross(dirA, d) / det;
    if (t > 0.0f && u > 0.0f) {
      control = Ground(a) + dirA * t;
      round = std::min({t, u, kCornerRound});
    }
  }
  const Vec2 in = control - dirA * round, out = control + dirB * round;
  c.points.push_back(a);
  constexpr int kSteps = 8;
  const float rise = b.y - a.y;
  for (int k = 0; k <= kSteps && round > 0.0f; ++k) {
    const float t = static_cast<float>(k) / kSteps;
    const Vec2 p = (1 - t) * (1 - t) * in + 2 * (1 - t) * t * control + t * t * out;
    c.points.push_back({p.x, a.y + 0.5f * rise, p.y});
  }
  c.points.push_back(b);
  const float radius = round > 0.0f ? round : 1e3f;
  Measure(c);
  c.speed = std::clamp(std::sqrt(kTurnGrip * radius), std::min(4.0f, cruise_), cruise_);
  tracks_.push_back(std::move(c));
  return static_cast<int>(tracks_.size()) - 1;
}

float TrafficGraph::LeaveAt(int from, int to) const {
  return to >= 0 && tracks_[to].intoBay ? tracks_[to].aisleAt : tracks_[from].length;
}

float TrafficGraph::EnterAt(int from, int to) const {
  return tracks_[from].bay >= 0 && !tracks_[from].intoBay && to == tracks_[from].aisle ? tracks_[from].aisleAt : 0.0f;
}

namespace {

// From `at` straight on along `ahead` for `straight` metres, then a quarter turn of kBayTurnRadius onto `turnTo`;
// or, not `straightFirst`, the turn first and then the straight along `turnTo`.
std::vector<Vec3> BayPath(Vec3 at, Vec2 ahead, Vec2 turnTo, float straight, bool straightFirst) {
  std::vector<Vec3> points{at};
  const auto add = [&](Vec2 p) { points.push_back({p.x, at.y, p.y}); };
  Vec2 p = Ground(at);
  if (straightFirst) add(p += ahead * straight);
  constexpr int kSteps = 8;
  const Vec2 centre = p + turnTo * kBayTurnRadius;
  for (int k = 1; k <= kSteps; ++k) {
    const float t = 0.5f * glm::pi<float>() * static_cast<float>(k) / kSteps;
    add(centre - turnTo * (kBayTurnRadius * std::cos(t)) + ahead * (kBayTurnRadius * std::sin(t)));
  }
  if (!straightFirst) add(Ground(points.back()) + turnTo * straight);
  return points;
}

}  // namespace

void TrafficGraph::AddBays(const std::vector<BayRow>& rows, float speed) {
  for (const BayRow& row : rows) {
    TrafficTrack aisle;
    aisle.points = {row.from, row.to};
    aisle.speed = speed;
    Measure(aisle);
    tracks_.push_back(aisle);
    const int a = static_cast<int>(tracks_.size()) - 1;
    const Vec2 ahead = glm::normalize(Ground(row.to) - Ground(row.from));
    const float straight = row.depth - kBayTurnRadius;
    for (const CarParkBay& spot : row.bays) {
      if (!spot.free) continue;
      TrafficBay bay;
      bay.at = spot.at;
      bay.aisle = a;
      bay.along = spot.along;
      const int b = static_cast<int>(bays_.size());
      const float r = kBayTurnRadius;
      TrafficTrack way;
      way.points = BayPath(spot.at, -row.into, ahead, straight, true);
      way.turn = 1;
      bay.out = AddBayWay(way, b, a, spot.along + r, row.into);
      way.points = BayPath(spot.at, -row.into, -ahead, straight, true);
      way.turn = 2;  // it drives off to the left of where it stood facing
      way.reverse = true;
      bay.back = AddBayWay(way, b, a, spot.along - r, row.into);
      const Vec2 q = Ground(spot.at) - row.into * row.depth - ahead * r;
      way = TrafficTrack{};
      way.points = BayPath({q.x, spot.at.y, q.y}, ahead, row.into, straight, false);
      way.turn = 1;
      way.intoBay = true;
      bay.in = AddBayWay(way, b, a, spot.along - r, row.into);
      bays_.push_back(bay);
    }
  }
}

// A way between bay `bay` and aisle `aisle`: slow, and knowing where on it the car stands in the aisle (its middle
// within a car's length of the aisle's line).
int TrafficGraph::AddBayWay(TrafficTrack way, int bay, int aisle, float aisleAt, Vec2 into) {
  constexpr float kInAisle = 4.0f;  // metres from the aisle's line to a car's middle that stands in it
  constexpr float kSweep = 2.6f;    // metres a car's body reaches along the aisle past its middle's way
  Measure(way);
  way.bay = bay;
  way.aisle = aisle;
  way.aisleAt = aisleAt;
  way.speed = way.reverse ? 1.3f : 2.2f;
  const TrafficTrack& lane = tracks_[aisle];
  const Vec2 ahead = glm::normalize(Ground(lane.points[1]) - Ground(lane.points[0]));
  way.aisleFrom = 1e9f;
  way.aisleTo = -1e9f;
  way.inAisleFrom = way.length;
  way.inAisleTo = 0.0f;
  const Vec2 line = Ground(lane.points[0]);
  for (float s = 0.0f;; s = std::min(s + 0.25f, way.length)) {
    const Vec2 p = Ground(way.PointAt(s));
    const float along = glm::dot(p - line, ahead);
    way.aisleFrom = std::min(way.aisleFrom, along - kSweep);
    way.aisleTo = std::max(way.aisleTo, along + kSweep);
    if (glm::dot(p - line, into) < kInAisle) {
      way.inAisleFrom = std::min(way.inAisleFrom, s);
      way.inAisleTo = std::max(way.inAisleTo, s);
    }
    if (s >= way.length) break;
  }
  tracks_.push_back(std::move(way));
  return static_cast<int>(tracks_.size()) - 1;
}

int TrafficGraph::PieceAt(Vec3 p, Vec2 dir, float reach, float& along) const {
  int best = -1;
  float bestSide = reach;
  for (size_t t = 0; t < tracks_.size(); ++t) {
    const TrafficTrack& track = tracks_[t];
    if (track.connector || track.bay >= 0) continue;
    for (size_t k = 0; k + 1 < track.points.size(); ++k) {
      const Vec2 a = Ground(track.points[k]), d = Ground(track.points[k + 1]) - a;
      const float l = glm::length(d);
      if (l < 1e-4f) continue;
      const Vec2 u = d / l;
      if (glm::dot(u, dir) < 0.7f || std::fabs(p.y - track.points[k].y) > 2.0f) continue;
      const float s = glm::dot(Ground(p) - a, u);
      const float side = std::fabs(glm::dot(Ground(p) - a, RightOf(u)));
      if (s < -0.5f || s > l + 0.5f || side >= bestSide) continue;
      best = static_cast<int>(t);
      bestSide = side;
      along = track.at[k] + std::clamp(s, 0.0f, l);
    }
  }
  return best;
}

}  // namespace ds
