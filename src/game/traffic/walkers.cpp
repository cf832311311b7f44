#include "game/traffic/walkers.h"

#include <algorithm>
#include <cmath>

#include "game/traffic/traffic_flow.h"

namespace ds {
namespace {

constexpr float kKerb = 0.6f;          // metres from the road's edge where a walker waits
constexpr float kApproachWay = 14.0f;  // metres along the pavement a crosser walks to and from its crossing
constexpr float kCarSeconds = 4.5f;    // a walker steps out only if no car reaches the crossing within this
constexpr float kWalkFrom = 0.5f;      // seconds into its head's red when a signal crossing opens
constexpr float kWalkFor = 2.5f;       // ...and how long walkers may still step out
constexpr float kRest = 3.0f;          // seconds a walker stands at each end of its way

Vec3 Flat(Vec2 p, float y) { return {p.x, y, p.y}; }

// Seconds until a car at `at` (its middle, `halfLength` to its ends), moving along `dir` at `speed`, reaches the
// crossing's stripe (0 while it stands over it, large when it never comes).
float Arrival(const Crossing& c, Vec3 at, Vec2 dir, float speed, float halfLength) {
  if (std::fabs(at.y - c.at.y) > 2.0f) return 1e9f;
  const Vec2 d = Ground(at) - Ground(c.at);
  const float side = std::fabs(glm::dot(d, RightOf(c.ahead)));
  if (side > c.halfWidth + 1.0f) return 1e9f;
  const float along = glm::dot(d, c.ahead);  // negative before the crossing, for traffic along `ahead`
  const float closing = speed * glm::dot(dir, c.ahead) * (along < 0.0f ? 1.0f : -1.0f);
  const float gap = std::fabs(along) - c.halfDepth - halfLength;
  if (gap <= 0.0f) return 0.0f;
  if (closing <= 0.5f) return 1e9f;
  return gap / closing;
}

}  // namespace

bool Crossing::Covers(Vec3 p, float margin) const {
  const Vec2 d = Ground(p) - Ground(at);
  return std::fabs(glm::dot(d, ahead)) <= halfDepth + margin &&
         std::fabs(glm::dot(d, RightOf(ahead))) <= halfWidth + margin && std::fabs(p.y - at.y) < 2.0f;
}

WalkerFlow::WalkerFlow(const RoadNetwork& roads, uint64_t seed, int count, int perCrossing)
    : roads_(roads), random_(seed) {
  for (const WayLine& zebra : roads_.crossings())
    crossings_.push_back({zebra.at, zebra.ahead, zebra.halfWidth, 1.5f, -1});
  for (size_t h = 0; h < roads_.signals().size(); ++h) {
    const int line = roads_.signals()[h].stopLine;
    if (line < 0) continue;
    const WayLine& stop = roads_.stopLines()[line].line;
    // Just past the line, clear of a car standing at it.
    crossings_.push_back(
        {stop.at + Flat(stop.ahead * 2.0f, 0.0f), stop.ahead, stop.halfWidth, 1.0f, static_cast<int>(h)});
  }
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < count; ++i) {
    Walker w;
    const int c = i / std::max(1, perCrossing);
    w.speed = 1.3f + 0.4f * unit(random_);
    if (c < static_cast<int>(crossings_.size())) {
      const Crossing& x = crossings_[c];
      const float side = i % 2 == 0 ? -1.0f : 1.0f;  // which kerb it starts from
      const Vec2 across = RightOf(x.ahead) * side;
      const Vec2 mid = Ground(x.at);
      const float kerb = x.halfWidth + kKerb, pave = x.halfWidth + kPavement;
      const float back = side < 0.0f ? -1.0f : 1.0f;
      w.crossing = c;
      w.way[0] = Flat(mid - across * pave + x.ahead * (back * kApproachWay), x.at.y);
      w.way[1] = Flat(mid - across * kerb, x.at.y);
      w.way[2] = Flat(mid + across * kerb, x.at.y);
      w.way[3] = Flat(mid + across * pave - x.ahead * (back * kApproachWay), x.at.y);
      w.points = 4;
    } else {
      const std::vector<RoadSpan>& spans = roads_.spans();
      if (spans.empty()) break;
      const RoadSpan& span = spans[std::uniform_int_distribution<size_t>(0, spans.size() - 1)(random_)];
      if (span.length < 20.0f) continue;
      const float side = unit(random_) < 0.5f ? -1.0f : 1.0f;
      const Vec2 off = RightOf(span.dir) * (side * (span.halfWidth + kPavement + 0.4f));
      const float from = span.halfWidth + 2.0f + (span.length - 2.0f * span.halfWidth - 4.0f) * 0.5f * unit(random_);
      const float to = std::min(span.length - span.halfWidth - 2.0f, from + 15.0f + 20.0f * unit(random_));
      if (to - from < 5.0f) continue;
      w.way[0] = Flat(Ground(span.a) + span.dir * from + off, span.HeightAt(from));
      w.way[1] = Flat(Ground(span.a) + span.dir * to + off, span.HeightAt(to));
      w.points = 2;
    }
    const float first = glm::length(Ground(w.way[1]) - Ground(w.way[0]));
    w.t = first * unit(random_) * (w.crossing >= 0 ? 0.8f : 1.0f);
    w.position = w.way[0] + (w.way[1] - w.way[0]) * (first > 0.0f ? w.t / first : 0.0f);
    walkers_.push_back(w);
  }
}

bool WalkerFlow::MayCross(int c, const WalkerStep& step) const {
  const Crossing& x = crossings_[c];
  if (x.signal >= 0) {
    const SignalTiming timing{};
    const double head = step.clock + roads_.signals()[x.signal].phase;
    double t = std::fmod(head, static_cast<double>(timing.cycle()));
    if (t < 0.0) t += timing.cycle();
    if (t < kWalkFrom || t > kWalkFrom + kWalkFor) return false;
  }
  if (step.player && step.player->present &&
      Arrival(x, step.player->at, step.player->dir, step.player->speed, step.player->halfLength) < kCarSeconds)
    return false;
  if (step.traffic)
    for (const TrafficCar& car : step.traffic->cars())
      if (car.active && !car.asleep && Arrival(x, car.position, car.dir, car.v, car.halfLength) < kCarSeconds)
        return false;
  return true;
}

void WalkerFlow::Step(const WalkerStep& step) {
  for (Walker& w : walkers_) {
    if (w.rest > 0.0f) {
      w.rest -= step.dt;
      w.walking = false;
      continue;
    }
    const int from = w.leg, to = w.leg + w.heading;
    const bool crossingLeg = w.crossing >= 0 && std::min(from, to) == 1;
    if (crossingLeg && w.t == 0.0f && !MayCross(w.crossing, step)) {
      w.walking = false;  // waits at the kerb
      continue;
    }
    const Vec3 a = w.way[from], b = w.way[to];
    const float length = glm::length(Ground(b) - Ground(a));
    w.t += w.speed * step.dt;
    w.walking = true;
    w.stride += w.speed * step.dt * 3.2f;
    if (w.stride > 6.2831853f) w.stride -= 6.2831853f;
    if (w.t >= length) {
      w.t = 0.0f;
      w.leg = to;
      if (w.leg == 0 || w.leg == w.points - 1) {
        w.heading = -w.heading;
        w.rest = kRest;
      }
      w.position = b;
    } else {
      w.position = a + (b - a) * (w.t / std::max(length, 1e-3f));
    }
    if (length > 1e-3f) w.dir = (Ground(b) - Ground(a)) / length;
    w.onRoad = w.crossing >= 0 && crossings_[w.crossing].Covers(w.position, 0.3f) &&
               std::fabs(glm::dot(Ground(w.position) - Ground(crossings_[w.crossing].at),
                                  RightOf(crossings_[w.crossing].ahead))) < crossings_[w.crossing].halfWidth + 0.2f;
  }
}

}  // namespace ds
