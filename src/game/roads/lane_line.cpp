#include "game/roads/lane_line.h"

#include <algorithm>
#include <cmath>

namespace ds {
namespace {

constexpr float kStep = 1.0f;  // metres between the route's samples

struct Sample {
  Vec3 p{0.0f};   // on the route, then on the line
  Vec2 t{0.0f};   // the way the route goes
  int span = -1;  // in a lane of this two-way span (-1: not in a lane)
  int junction = -1;
  float lo = -1e9f, hi = 1e9f;          // how far right of the lane's middle the line may run, to pass things
  float kerbLo = -1e9f, kerbHi = 1e9f;  // and to stay on the road
};

std::vector<Sample> Resample(const std::vector<Vec3>& route) {
  std::vector<Sample> samples;
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    const Vec3 a = route[i], b = route[i + 1];
    const float length = glm::length(Ground(b) - Ground(a));
    if (length < 1e-3f) continue;
    const Vec2 t = (Ground(b) - Ground(a)) / length;
    for (float s = 0.0f; s < length; s += kStep) samples.push_back({a + (b - a) * (s / length), t});
  }
  if (!route.empty()) samples.push_back({route.back(), samples.empty() ? Vec2(0, -1) : samples.back().t});
  return samples;
}

// Moves every sample on a two-way road, going along it, to the middle of its lane.
void IntoLanes(const RoadNetwork& roads, std::vector<Sample>& samples, const LaneLineOptions& o) {
  for (Sample& s : samples) {
    const RoadPlace place = roads.Locate(s.p);
    s.junction = place.junction;
    if (place.span < 0 || place.junction >= 0) continue;
    const RoadSpan& span = roads.spans()[place.span];
    const float aligned = glm::dot(s.t, span.dir);
    if (!span.twoWay || std::fabs(aligned) < 0.3f) continue;  // along the road, however the route weaves
    const Vec2 t = aligned > 0.0f ? span.dir : -span.dir;
    const float offset = roads.LaneOffset(span);
    const Vec2 c = Ground(span.a) + span.dir * place.along + RightOf(t) * offset;
    s.p = {c.x, s.p.y, c.y};
    s.t = t;
    s.span = place.span;
    // Sideways room: from the far edge of the road to the near one, less the car's half and a margin.
    const float room = span.halfWidth - o.carHalfWidth - o.kerbMargin;
    s.kerbLo = -offset - room;
    s.kerbHi = room - offset;
  }
}

// Each obstacle near a lane is passed on the side that needs the smaller move and leaves room; the samples beside
// it get the bound that keeps the car clear.
void AroundObstacles(std::vector<Sample>& samples, const std::vector<Footprint>& obstacles, const LaneLineOptions& o) {
  for (const Footprint& f : obstacles) {
    const Vec2 along = HeadingDirection(f.heading), across = RightOf(along);
    auto extent = [&](Vec2 d) {
      return std::fabs(glm::dot(d, across)) * f.halfSize.x + std::fabs(glm::dot(d, along)) * f.halfSize.y;
    };
    // The nearest lane sample decides the side.
    int nearest = -1;
    float nearestDistance = 8.0f;
    for (size_t k = 0; k < samples.size(); ++k) {
      if (samples[k].span < 0 || std::fabs(samples[k].p.y - f.at.y) > 1.5f) continue;
      const float d = glm::length(Ground(f.at) - Ground(samples[k].p));
      if (d < nearestDistance) {
        nearestDistance = d;
        nearest = static_cast<int>(k);
      }
    }
    if (nearest < 0) continue;
    const Sample& n = samples[nearest];
    const Vec2 r = RightOf(n.t);
    const float l = glm::dot(Ground(f.at) - Ground(n.p), r);
    const float gap = extent(r) + o.carHalfWidth + o.clearance;
    if (std::fabs(l) >= gap) continue;            // clear as it is
    const float left = l - gap, right = l + gap;  // the moves that pass it on either side
    const bool leftFits = left >= n.kerbLo, rightFits = right <= n.kerbHi;
    const bool passLeft = leftFits && (!rightFits || std::fabs(left) <= std::fabs(right));
    for (Sample& s : samples) {
      if (s.span < 0 || std::fabs(s.p.y - f.at.y) > 1.5f) continue;
      const Vec2 rel = Ground(f.at) - Ground(s.p);
      if (glm::length(rel) > 15.0f) continue;
      const float a = glm::dot(rel, s.t);
      if (std::fabs(a) > extent(s.t) + o.carHalfLength + 0.5f) continue;
      const float side = glm::dot(rel, RightOf(s.t));
      if (passLeft) s.hi = std::min(s.hi, side - gap);
      else s.lo = std::max(s.lo, side + gap);
    }
  }
}

// The sideways move of each sample: none where nothing is in the way, ramped in and out at the slope.
void Shift(std::vector<Sample>& samples, const LaneLineOptions& o) {
  const int n = static_cast<int>(samples.size());
  const int window = static_cast<int>(std::ceil(6.0f / o.shiftSlope / kStep));
  std::vector<float> shifts(n, 0.0f);
  for (int k = 0; k < n; ++k) {
    if (samples[k].span < 0) continue;
    float lo = -1e9f, hi = 1e9f;
    for (int j = std::max(0, k - window); j <= std::min(n - 1, k + window); ++j) {
      if (samples[j].span < 0) continue;
      const float slack = o.shiftSlope * kStep * static_cast<float>(std::abs(k - j));
      lo = std::max(lo, samples[j].lo - slack);
      hi = std::min(hi, samples[j].hi + slack);
    }
    float f = lo > hi ? 0.5f * (lo + hi) : std::clamp(0.0f, lo, hi);
    shifts[k] = std::clamp(f, samples[k].kerbLo, samples[k].kerbHi);
  }
  for (int k = 0; k < n; ++k) {
    const Vec2 r = RightOf(samples[k].t);
    samples[k].p += Vec3(r.x, 0.0f, r.y) * shifts[k];
  }
}

// Lines through a and b along their directions meet here; false when they run (nearly) parallel.
bool Meet(Vec2 a, Vec2 da, Vec2 b, Vec2 db, Vec2& at) {
  const float d = da.x * db.y - da.y * db.x;
  if (std::fabs(d) < 0.1f) return false;
  const Vec2 w = b - a;
  at = a + da * ((w.x * db.y - w.y * db.x) / d);
  return true;
}

// Joins the lanes through each junction: from the last sample in one lane to the first in the next, by the point
// where the two lane lines meet (a turn) or straight on.
std::vector<Vec3> Join(const std::vector<Sample>& samples) {
  std::vector<Vec3> line;
  const size_t n = samples.size();
  for (size_t k = 0; k < n; ++k) {
    const Sample& s = samples[k];
    if (s.span >= 0 || s.junction < 0) {
      line.push_back(s.p);
      continue;
    }
    size_t end = k;
    while (end < n && samples[end].span < 0 && samples[end].junction >= 0) ++end;
    const bool between = k > 0 && samples[k - 1].span >= 0 && end < n && samples[end].span >= 0;
    if (!between) {
      for (; k < end; ++k) line.push_back(samples[k].p);
      --k;
      continue;
    }
    const Sample& in = samples[k - 1];
    const Sample& out = samples[end];
    Vec2 corner;
    if (Meet(Ground(in.p), in.t, Ground(out.p), out.t, corner) && glm::dot(corner - Ground(in.p), in.t) > 0.0f &&
        glm::dot(Ground(out.p) - corner, out.t) > 0.0f)
      line.push_back({corner.x, 0.5f * (in.p.y + out.p.y), corner.y});
    k = end - 1;
  }
  return line;
}

// Keeps only the points the line needs to stay within `tolerance` of itself (Ramer-Douglas-Peucker): a move to
// pass something becomes one straight slant instead of many short steps, which the follower reads as sharp bends.
void Simplify(const std::vector<Vec3>& line, size_t first, size_t last, float tolerance, std::vector<Vec3>& out) {
  const Vec2 a = Ground(line[first]), ab = Ground(line[last]) - a;
  const float length = glm::length(ab);
  float worst = 0.0f;
  size_t at = first;
  for (size_t k = first + 1; k < last; ++k) {
    const Vec2 ap = Ground(line[k]) - a;
    const float t = length < 1e-4f ? 0.0f : std::clamp(glm::dot(ap, ab) / (length * length), 0.0f, 1.0f);
    const float off =
        std::max(glm::length(ap - ab * t), std::fabs(line[k].y - (line[first].y + t * (line[last].y - line[first].y))));
    if (off > worst) {
      worst = off;
      at = k;
    }
  }
  if (worst <= tolerance) {
    out.push_back(line[last]);
    return;
  }
  Simplify(line, first, at, tolerance, out);
  Simplify(line, at, last, tolerance, out);
}

std::vector<Vec3> Simplify(const std::vector<Vec3>& line) {
  if (line.size() < 3) return line;
  std::vector<Vec3> kept = {line.front()};
  Simplify(line, 0, line.size() - 1, 0.08f, kept);
  // Points a stride apart at most: two almost on top of each other would read as a hairpin.
  std::vector<Vec3> spaced = {kept.front()};
  for (size_t k = 1; k < kept.size(); ++k)
    if (k + 1 == kept.size() || glm::length(Ground(kept[k]) - Ground(spaced.back())) >= 1.5f) spaced.push_back(kept[k]);
  return spaced;
}

}  // namespace

std::vector<Vec3> LaneLine(const RoadNetwork& roads, const std::vector<Vec3>& route,
                           const std::vector<Footprint>& obstacles, const LaneLineOptions& options) {
  if (route.size() < 2) return route;
  std::vector<Sample> samples = Resample(route);
  IntoLanes(roads, samples, options);
  AroundObstacles(samples, obstacles, options);
  Shift(samples, options);
  std::vector<Vec3> line = Simplify(Join(samples));
  return line;
}

}  // namespace ds
