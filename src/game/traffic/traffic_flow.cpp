#include "game/traffic/traffic_flow.h"

#include <algorithm>
#include <cmath>

namespace ds {
namespace {

constexpr float kMaxBrake = 9.0f;        // m/s^2: the hardest a car brakes, when something stands close ahead
constexpr float kAmberBrake = 3.0f;      // m/s^2: a car stops for amber if it can brake this gently
constexpr float kApproach = 60.0f;       // metres before its line a car starts asking whether it may go
constexpr float kStopHold = 1.0f;        // seconds standing at a STOP line before going on
constexpr float kFullStop = 0.25f;       // m/s: standing, at a STOP line (under 1 km/h)
constexpr float kGiveWaySeconds = 5.0f;  // a car gives way to what reaches the junction within this
constexpr float kExitRoom = 8.0f;        // metres free beyond the square before a car enters it
constexpr float kStuckLeave = 30.0f;     // seconds standing still before a car far from the player leaves
constexpr float kStuckLeaveRadius = 45.0f;
constexpr float kSpawnEvery = 0.7f;         // seconds between tries to bring a car onto the map
constexpr float kSpawnRadius = 35.0f;       // no car appears this close to the player
constexpr float kProbeStep = 1.0f;          // metres between the points of a car's way ahead tested for the player
constexpr float kPullOutLookBack = 15.0f;   // metres of aisle behind a bay that must be clear for a car to pull out
constexpr float kPullOutLookAhead = 8.0f;   // and ahead of it
constexpr float kPullOutPlayerRoom = 9.0f;  // metres (and two seconds of its speed) kept from the player
constexpr float kGearChange = 0.8f;         // seconds standing at the end of reversing out before driving off
constexpr float kArrived = 0.5f;            // metres short of a way's end at which a car standing there has arrived

float Sq(float x) { return x * x; }

// A point `ahead` metres on from the car's middle along its tracks, and the way there (a car reversing out of a bay
// goes no further than the way's end, where it stops).
Vec3 PathPoint(const TrafficGraph& graph, const TrafficCar& car, float ahead, Vec2* dir) {
  const std::vector<TrafficTrack>& tracks = graph.tracks();
  float s = car.s + ahead;
  int track = car.track;
  for (int k = 0; k < 2 && car.plan[k] >= 0 && !tracks[track].reverse; ++k) {
    const float leave = graph.LeaveAt(track, car.plan[k]);
    if (s <= leave) break;
    s = s - leave + graph.EnterAt(track, car.plan[k]);
    track = car.plan[k];
  }
  return tracks[track].PointAt(s, dir);
}

}  // namespace

TrafficFlow::TrafficFlow(const RoadNetwork& roads, uint64_t seed, int count, float cruise,
                         std::span<const CarSize> sizes, RoadUser player, std::span<const Vec3> clearWay)
    : roads_(roads), graph_(roads_, cruise), sizes_(sizes.begin(), sizes.end()), random_(seed) {
  if (sizes_.empty()) sizes_.push_back({2.2f, 0.9f});
  const std::vector<TrafficTrack>& tracks = graph_.tracks();
  float total = 0.0f;
  for (size_t t = 0; t < tracks.size(); ++t) {
    if (tracks[t].connector) continue;
    total += tracks[t].length;
    if (tracks[t].entry) entries_.push_back({static_cast<int>(t), 0.0f});
  }
  cars_.resize(std::max(0, count));
  std::vector<bool> clear(tracks.size(), false);
  for (size_t k = 0; k + 1 < clearWay.size(); ++k) {
    const Vec2 d = Ground(clearWay[k + 1]) - Ground(clearWay[k]);
    const float l = glm::length(d);
    for (float x = 0.0f; x < l; x += 4.0f) {
      float along = 0.0f;
      const int piece = graph_.PieceAt(clearWay[k] + (clearWay[k + 1] - clearWay[k]) * (x / l), d / l, 3.5f, along);
      if (piece >= 0 && !clear[piece]) {
        total -= tracks[piece].length;
        clear[piece] = true;
      }
    }
  }
  for (size_t i = 0; i < cars_.size() && total > 0.0f; ++i) {
    for (int attempt = 0; attempt < 24; ++attempt) {
      float pick = std::uniform_real_distribution<float>(0.0f, total)(random_);
      int track = -1;
      for (size_t t = 0; t < tracks.size() && track < 0; ++t) {
        if (tracks[t].connector || clear[t]) continue;
        if (pick <= tracks[t].length) track = static_cast<int>(t);
        else pick -= tracks[t].length;
      }
      if (track < 0) break;
      const TrafficTrack& on = tracks[track];
      const CarSize size = sizes_[i % sizes_.size()];
      const float s = std::clamp(pick, size.halfLength + 1.0f,
                                 std::max(size.halfLength + 1.0f, on.waitAt - size.halfLength - 1.0f));
      if (s + size.halfLength > on.length) continue;
      const Vec3 at = on.PointAt(s);
      if (player.present && glm::length(Ground(at) - Ground(player.at)) < kSpawnRadius) continue;
      if (!Clear(track, s - size.halfLength - 7.0f, s + size.halfLength + 7.0f, -1)) continue;
      Place(static_cast<int>(i), track, s, 0.0f);
      cars_[i].v = 0.7f * on.speed * cars_[i].desired;
      break;
    }
  }
}

void TrafficFlow::AddEntry(Vec3 at, Vec2 dir) {
  float along = 0.0f;
  const int piece = graph_.PieceAt(at, dir, 6.0f, along);
  if (piece >= 0) entries_.push_back({piece, along});
}

void TrafficFlow::Place(int i, int track, float s, float v) {
  TrafficCar& car = cars_[i];
  const CarSize size = sizes_[i % sizes_.size()];
  car = TrafficCar{};
  car.active = true;
  car.track = track;
  car.s = s;
  car.v = v;
  car.halfLength = size.halfLength;
  car.halfWidth = size.halfWidth;
  car.desired = std::uniform_real_distribution<float>(1.0f, 1.06f)(random_);
  car.plan[0] = Choose(track);
  car.plan[1] = car.plan[0] >= 0 ? Choose(car.plan[0]) : -1;
  Pose(car);
}

int TrafficFlow::AddBays(const std::vector<BayRow>& rows, float speed, const std::vector<BayCar>* cars, int most) {
  graph_.AddBays(rows, speed);
  const std::vector<TrafficTrack>& tracks = graph_.tracks();
  const std::vector<TrafficBay>& bays = graph_.bays();
  bayHolder_.assign(bays.size(), -1);
  std::vector<BayCar> picks;
  if (cars) {
    picks = *cars;
  } else {
    // On each aisle a car that reverses out and, on the longer ones, one that drives out forwards; each with free
    // bays further along to park in.
    std::vector<BayCar> forwards;
    for (size_t a = 0; a < tracks.size(); ++a) {
      std::vector<int> back, out;
      for (size_t b = 0; b < bays.size(); ++b) {
        if (bays[b].aisle != static_cast<int>(a)) continue;
        int ahead = 0, aheadOut = 0;
        for (const TrafficBay& other : bays) {
          if (other.aisle != bays[b].aisle) continue;
          ahead += tracks[other.in].aisleAt > tracks[bays[b].back].aisleAt + 6.0f;
          aheadOut += tracks[other.in].aisleAt > tracks[bays[b].out].aisleAt + 6.0f;
        }
        if (ahead >= 2) back.push_back(static_cast<int>(b));
        if (aheadOut >= 2) out.push_back(static_cast<int>(b));
      }
      if (back.empty()) continue;
      const int first = back[std::uniform_int_distribution<size_t>(0, back.size() - 1)(random_)];
      picks.push_back({bays[first].at, std::uniform_real_distribution<float>(2.0f, 20.0f)(random_), true});
      std::erase_if(out, [&](int b) { return std::fabs(bays[b].along - bays[first].along) < 5.5f; });
      if (out.empty()) continue;
      const int second = out[std::uniform_int_distribution<size_t>(0, out.size() - 1)(random_)];
      forwards.push_back({bays[second].at, std::uniform_real_distribution<float>(8.0f, 35.0f)(random_), false});
    }
    picks.insert(picks.end(), forwards.begin(), forwards.end());
    if (static_cast<int>(picks.size()) > most) picks.resize(std::max(0, most));
  }
  int added = 0;
  for (const BayCar& pick : picks) {
    int b = 0;
    for (; b < static_cast<int>(bays.size()); ++b)
      if (bayHolder_[b] < 0 && glm::length(Ground(bays[b].at) - Ground(pick.at)) < 1.5f &&
          std::fabs(bays[b].at.y - pick.at.y) < 1.5f)
        break;
    if (b == static_cast<int>(bays.size())) continue;  // no free bay there for traffic
    const int i = static_cast<int>(cars_.size());
    cars_.emplace_back();
    const int way = pick.reverse ? bays[b].back : bays[b].out;
    Place(i, way, 0.0f, 0.0f);
    Park(i, b, way, 0.0f, pick.after + kSignalFirst);
    ++added;
  }
  return added;
}

void TrafficFlow::Park(int i, int bay, int way, float s, float leaveIn) {
  TrafficCar& car = cars_[i];
  car.track = way;
  car.s = s;
  car.v = car.accel = 0.0f;
  car.plan[0] = car.plan[1] = car.committed = -1;
  car.parked = true;
  car.leaveIn = leaveIn;
  car.bay = bay;
  car.signal = 0;
  car.stuck = car.stoodAtLine = 0.0f;
  bayHolder_[bay] = i;
  Pose(car);
}

// Where the car stands, and where its front points (against the way while it reverses).
void TrafficFlow::Pose(TrafficCar& car) const {
  car.position = PathPoint(graph_, car, 0.0f, &car.dir);
  if (graph_.tracks()[car.track].reverse) car.dir = -car.dir;
}

int TrafficFlow::Choose(int track) {
  const std::vector<int>& next = graph_.tracks()[track].next;
  if (next.empty()) return -1;
  return next[std::uniform_int_distribution<size_t>(0, next.size() - 1)(random_)];
}

bool TrafficFlow::Clear(int track, float from, float to, int except) const {
  for (size_t j = 0; j < cars_.size(); ++j) {
    const TrafficCar& other = cars_[j];
    if (!other.active || static_cast<int>(j) == except || other.track != track) continue;
    if (other.s - other.halfLength < to && other.s + other.halfLength > from) return false;
  }
  return true;
}

Vec3 TrafficFlow::Predict(const TrafficCar& car, float seconds) const {
  return PathPoint(graph_, car, car.v * seconds, nullptr);
}

float TrafficFlow::ToWaitLine(const TrafficCar& car, int* piece) const {
  const std::vector<TrafficTrack>& tracks = graph_.tracks();
  const TrafficTrack& on = tracks[car.track];
  int p = -1;
  float d = 1e9f;
  if (!on.connector && on.endJunction >= 0) {
    p = car.track;
    d = on.waitAt - car.s - car.halfLength;
  } else if (on.connector && car.plan[0] >= 0 && tracks[car.plan[0]].endJunction >= 0) {
    p = car.plan[0];
    d = on.length - car.s + tracks[p].waitAt - car.halfLength;
  }
  if (piece) *piece = p;
  return d;
}

void TrafficFlow::Step(const TrafficStep& step) {
  if (step.dt <= 0.0f) return;
  Spawn(step);
  float along = 0.0f;
  const int playerPiece = step.player.present ? graph_.PieceAt(step.player.at, step.player.dir, 2.5f, along) : -1;
  for (size_t i = 0; i < cars_.size(); ++i) {
    TrafficCar& car = cars_[i];
    if (!car.active) continue;
    car.asleep = step.player.present && glm::dot(Ground(car.position) - Ground(step.player.at),
                                                 Ground(car.position) - Ground(step.player.at)) > Sq(kSleepRadius);
    if (car.asleep) continue;
    if (car.parked) StepParked(static_cast<int>(i), step);
    else StepCar(static_cast<int>(i), step, playerPiece);
  }
}

// A parked car with somewhere to go signals, then pulls out once the aisle is clear and the player not near.
void TrafficFlow::StepParked(int i, const TrafficStep& step) {
  TrafficCar& car = cars_[i];
  if (car.leaveIn < 0.0f) return;
  const TrafficTrack& way = graph_.tracks()[car.track];
  car.leaveIn = std::max(0.0f, car.leaveIn - step.dt);
  if (car.leaveIn <= kSignalFirst && car.plan[1] < 0) {  // time to go: first, where to
    const int target = BayAhead(way.aisle, way.aisleAt + 4.0f);
    if (target < 0) {
      car.leaveIn = -1.0f;  // nowhere to park along its aisle: it stays
      return;
    }
    car.plan[1] = graph_.bays()[target].in;
    bayHolder_[target] = i;
  }
  car.signal = car.leaveIn <= kSignalFirst ? way.turn : 0;
  if (car.leaveIn > 0.0f || !AisleClear(i, step)) return;
  car.parked = false;
  car.plan[0] = way.aisle;
}

int TrafficFlow::BayAhead(int aisle, float from) {
  const std::vector<TrafficBay>& bays = graph_.bays();
  std::vector<int> free;
  for (size_t b = 0; b < bays.size(); ++b)
    if (bays[b].aisle == aisle && bayHolder_[b] < 0 && graph_.tracks()[bays[b].in].aisleAt > from)
      free.push_back(static_cast<int>(b));
  return free.empty() ? -1 : free[std::uniform_int_distribution<size_t>(0, free.size() - 1)(random_)];
}

bool TrafficFlow::AisleClear(int i, const TrafficStep& step) const {
  const std::vector<TrafficTrack>& tracks = graph_.tracks();
  const TrafficCar& car = cars_[i];
  const TrafficTrack& way = tracks[car.track];
  const float from = way.aisleFrom - kPullOutLookBack, to = way.aisleTo + kPullOutLookAhead;
  for (size_t j = 0; j < cars_.size(); ++j) {
    const TrafficCar& other = cars_[j];
    if (!other.active || other.parked || static_cast<int>(j) == i) continue;
    const TrafficTrack& on = tracks[other.track];
    if (other.track == way.aisle && other.s + other.halfLength > from && other.s - other.halfLength < to) return false;
    if (on.bay >= 0 && on.aisle == way.aisle && on.aisleTo > from && on.aisleFrom < to) return false;
  }
  const RoadUser& p = step.player;
  if (!p.present || std::fabs(p.at.y - car.position.y) > 2.0f) return true;
  const Vec3 mouth = tracks[way.aisle].PointAt(0.5f * (way.aisleFrom + way.aisleTo));
  return glm::length(Ground(p.at) - Ground(mouth)) > kPullOutPlayerRoom + 2.0f * std::fabs(p.speed);
}

bool TrafficFlow::Leader(int i, float reach, const TrafficStep& step, float& gap, float& speed) const {
  const std::vector<TrafficTrack>& tracks = graph_.tracks();
  const TrafficCar& car = cars_[i];
  const TrafficTrack& on = tracks[car.track];
  // Along its tracks: where it leaves this one for the next, and where it comes onto the next and leaves that.
  const int next = car.plan[0], after = next >= 0 ? car.plan[1] : -1;
  const float toEnd = (next >= 0 ? graph_.LeaveAt(car.track, next) : on.length) - car.s;
  const float enter0 = next >= 0 ? graph_.EnterAt(car.track, next) : 0.0f;
  const float enter1 = after >= 0 ? graph_.EnterAt(next, after) : 0.0f;
  const float nextLength = next >= 0 ? (after >= 0 ? graph_.LeaveAt(next, after) : tracks[next].length) - enter0 : 0.0f;
  bool found = false;
  gap = reach;
  for (size_t j = 0; j < cars_.size(); ++j) {
    const TrafficCar& other = cars_[j];
    if (!other.active || static_cast<int>(j) == i) continue;
    float d;
    if (other.track == car.track) {
      if (other.s <= car.s) continue;
      d = other.s - car.s;
    } else if (other.track == next) {
      if (other.s < enter0) continue;
      d = toEnd + other.s - enter0;
    } else if (next >= 0 && other.track == after) {
      if (other.s < enter1) continue;
      d = toEnd + nextLength + other.s - enter1;
    } else if (tracks[other.track].bay >= 0 && tracks[other.track].aisle == car.track && !other.parked &&
               other.s >= tracks[other.track].inAisleFrom && other.s <= tracks[other.track].inAisleTo) {
      // It is pulling out of a bay or turning into one across this aisle: wait short of the room it takes.
      const float g = tracks[other.track].aisleFrom - car.s - car.halfLength;
      if (g >= 0.0f && g < gap) {
        gap = g;
        speed = 0.0f;
        found = true;
      }
      continue;
    } else if (tracks[other.track].connector && tracks[other.track].from == car.track) {
      d = toEnd + other.s;  // it has just turned off this piece another way
    } else if (on.connector && tracks[other.track].connector && tracks[other.track].from == on.from &&
               other.s > car.s && other.s < 6.0f) {
      d = other.s - car.s;  // it took another way out of the same piece a moment ago
    } else {
      continue;
    }
    const float g = d - car.halfLength - other.halfLength;
    if (g < gap) {
      gap = g;
      speed = other.v;
      found = true;
    }
  }
  auto probe = [&](auto&& blocks) {
    for (float ahead = 0.0f; ahead < gap; ahead += kProbeStep) {
      Vec2 dir;
      const Vec3 q = PathPoint(graph_, car, car.halfLength + ahead, &dir);
      float v = 0.0f;
      if (!blocks(q, dir, v)) continue;
      gap = ahead;
      speed = v;
      found = true;
      return;
    }
  };
  const RoadUser& p = step.player;
  if (p.present && glm::length(Ground(p.at) - Ground(car.position)) < gap + car.halfLength + p.halfLength + 3.0f)
    probe([&](Vec3 q, Vec2 dir, float& v) {
      const Vec2 d = Ground(q) - Ground(p.at);
      if (std::fabs(glm::dot(d, p.dir)) > p.halfLength + car.halfWidth + 0.3f ||
          std::fabs(glm::dot(d, RightOf(p.dir))) > p.halfWidth + car.halfWidth + 0.3f || std::fabs(q.y - p.at.y) > 2.0f)
        return false;
      v = std::max(0.0f, p.speed * glm::dot(p.dir, dir));
      return true;
    });
  for (const Vec3 w : step.walkersOnRoad)
    if (glm::length(Ground(w) - Ground(car.position)) < gap + car.halfLength + 2.0f)
      probe([&](Vec3 q, Vec2, float& v) {
        v = 0.0f;
        return glm::length(Ground(q) - Ground(w)) < car.halfWidth + 0.8f && std::fabs(q.y - w.y) < 2.0f;
      });
  return found;
}

bool TrafficFlow::Occupied(int connector, int except) const {
  const std::vector<TrafficTrack>& tracks = graph_.tracks();
  const std::vector<int>& crosses = tracks[connector].crosses;
  for (size_t j = 0; j < cars_.size(); ++j) {
    const TrafficCar& other = cars_[j];
    if (!other.active || static_cast<int>(j) == except) continue;
    const TrafficTrack& on = tracks[other.track];
    // Its way through the square: the connector it is on, or the one it has been let into.
    const int way = on.connector ? other.track : other.committed == other.track ? other.plan[0] : -1;
    if (way >= 0 && std::find(crosses.begin(), crosses.end(), way) != crosses.end()) return true;
  }
  return false;
}

bool TrafficFlow::MayEnter(int i, int piece, float toLine, const TrafficStep& step, int playerPiece) const {
  const std::vector<TrafficTrack>& tracks = graph_.tracks();
  const TrafficCar& car = cars_[i];
  const TrafficTrack& way = tracks[piece];
  const int j = way.endJunction;
  const Junction& square = roads_.junctions()[j];
  if (way.priority == Priority::Signal) {
    const SignalPhase phase = way.signal >= 0 && way.signal < static_cast<int>(step.phases.size())
                                  ? step.phases[way.signal]
                                  : SignalPhase::Red;
    if (phase == SignalPhase::Red || phase == SignalPhase::RedAmber) return false;
    if (phase == SignalPhase::Amber && toLine > Sq(car.v) / (2.0f * kAmberBrake)) return false;
  }
  if (way.priority == Priority::Stop && car.stoodAtLine < kStopHold) return false;
  const int connector = car.track == piece ? car.plan[0] : car.plan[1];
  if (connector >= 0 && Occupied(connector, i)) return false;
  if (connector >= 0) {
    const int exit = tracks[connector].next.empty() ? -1 : tracks[connector].next[0];
    if (exit >= 0 && !Clear(exit, 0.0f, kExitRoom + 2.0f * car.halfLength, i)) return false;
  }
  if (way.priority == Priority::GiveWay || way.priority == Priority::Stop) {
    for (size_t k = 0; k < cars_.size(); ++k) {
      const TrafficCar& other = cars_[k];
      if (!other.active || static_cast<int>(k) == i) continue;
      const TrafficTrack& on = tracks[other.track];
      const bool first =
          on.priority == Priority::Through ||
          (on.priority == Priority::Signal && on.signal >= 0 && on.signal < static_cast<int>(step.phases.size()) &&
           (step.phases[on.signal] == SignalPhase::Green || step.phases[on.signal] == SignalPhase::Amber));
      if (on.connector || on.endJunction != j || !first || connector < 0 ||
          std::find(tracks[connector].crosses.begin(), tracks[connector].crosses.end(), other.plan[0]) ==
              tracks[connector].crosses.end())
        continue;
      const float d = on.waitAt - other.s - other.halfLength;
      if (d > -2.0f && d < 50.0f && other.v > 1.0f && d < other.v * kGiveWaySeconds) return false;
    }
  }
  const RoadUser& p = step.player;
  if (p.present) {
    if (square.Contains(p.at, 2.5f)) return false;
    const Vec2 d = Ground(square.centre) - Ground(p.at);
    const float ahead = glm::dot(d, p.dir);
    if (ahead > 0.0f && std::fabs(glm::dot(d, RightOf(p.dir))) < square.halfSize + 1.5f && p.speed > 1.0f &&
        std::fabs(p.at.y - square.centre.y) < 2.0f) {
      // The player gives way on a lesser road or at a light; a car yields to it anyway at the last moment.
      const bool playerYields = playerPiece >= 0 && tracks[playerPiece].priority != Priority::Through;
      const bool mineFirst = way.priority == Priority::Signal || (way.priority == Priority::Through && playerYields);
      const float eta = (ahead - square.halfSize) / p.speed;
      if (eta < (mineFirst ? 1.5f : kGiveWaySeconds)) return false;
    }
  }
  return true;
}

void TrafficFlow::StepCar(int i, const TrafficStep& step, int playerPiece) {
  const std::vector<TrafficTrack>& tracks = graph_.tracks();
  TrafficCar& car = cars_[i];
  const TrafficTrack& on = tracks[car.track];
  const float dt = step.dt;

  // The speed the way allows: the track's, slowing in time for a turn ahead.
  float v0 = on.speed * car.desired;
  if (!on.connector && car.plan[0] >= 0) {
    const float toTurn = std::max(0.0f, graph_.LeaveAt(car.track, car.plan[0]) - car.s - car.halfLength);
    v0 = std::min(v0, std::sqrt(Sq(tracks[car.plan[0]].speed * car.desired) + 2.0f * 1.5f * toTurn));
  }
  const float v = car.v;
  float accel = kIdmAccel * (1.0f - Sq(Sq(v / std::max(v0, 0.1f))));
  auto follow = [&](float gap, float leaderSpeed) {
    const float wanted =
        kIdmGap + std::max(0.0f, v * kIdmHeadway + v * (v - leaderSpeed) / (2.0f * std::sqrt(kIdmAccel * kIdmBrake)));
    accel = std::min(accel, kIdmAccel * (1.0f - Sq(Sq(v / std::max(v0, 0.1f))) - Sq(wanted / std::max(gap, 0.1f))));
  };

  const float reach = std::clamp(v * 3.0f + 15.0f, 15.0f, 60.0f);
  float gap = reach, leaderSpeed = 0.0f;
  const bool led = Leader(i, reach, step, gap, leaderSpeed);
  if (led) follow(gap, leaderSpeed);

  int piece = -1;
  const float toLine = ToWaitLine(car, &piece);
  bool held = false;
  if (piece >= 0 && piece != car.committed && toLine < kApproach) {
    const TrafficTrack& way = tracks[piece];
    if (way.priority == Priority::Stop && toLine < 3.0f && v < kFullStop) car.stoodAtLine += dt;
    const bool may = MayEnter(i, piece, toLine, step, playerPiece);
    if (may && toLine < std::max(6.0f, Sq(v) / (2.0f * 2.5f) + 3.0f)) {
      car.committed = piece;
    } else if (!may) {
      held = true;
      follow(toLine - 0.3f + kIdmGap, 0.0f);
    }
  }

  // Out of a bay: not into the aisle until it is clear. Reversing out and parking: to a stop at the way's end.
  float hold = 1e9f;
  if (on.bay >= 0 && !on.intoBay && car.s < on.inAisleFrom && !AisleClear(i, step)) hold = on.inAisleFrom - car.s;
  if (on.reverse || on.intoBay) hold = std::min(hold, on.length - car.s);
  if (hold < 1e8f) follow(hold - 0.05f + kIdmGap, 0.0f);

  accel = std::clamp(accel, -kMaxBrake, kIdmAccel);
  float nv = std::max(0.0f, v + accel * dt);
  float ds = nv * dt;
  // Never into what stands ahead, nor over a line it may not cross.
  if (led) ds = std::min(ds, std::max(0.0f, gap - 0.2f));
  if (held) ds = std::min(ds, std::max(0.0f, toLine));
  ds = std::min(ds, std::max(0.0f, hold));
  if (ds < nv * dt) nv = ds / dt;
  car.accel = (nv - v) / dt;
  car.v = nv;
  car.s += ds;
  car.stuck = nv < 0.1f ? car.stuck + dt : 0.0f;
  if ((on.reverse || on.intoBay) && on.length - car.s < kArrived && nv < 0.1f) {
    if (on.intoBay) {
      Park(i, on.bay, car.track, car.s, -1.0f);  // in its bay, and there it stays
      return;
    }
    car.stoodAtLine += dt;
    if (car.stoodAtLine >= kGearChange) {  // out of the bay backwards: into first and away along the aisle
      bayHolder_[on.bay] = -1;
      car.track = car.plan[0];
      car.s = on.aisleAt + (on.length - car.s);  // it stopped short of the way's end: as far onto the aisle
      car.plan[0] = car.plan[1];
      car.plan[1] = car.plan[0] >= 0 ? Choose(car.plan[0]) : -1;
      car.stoodAtLine = 0.0f;
    }
  }
  Advance(car);
  if (!car.active) return;
  Pose(car);
  const TrafficTrack& now = tracks[car.track];
  car.signal = now.connector || now.bay >= 0                                                ? now.turn
               : car.plan[0] >= 0 && graph_.LeaveAt(car.track, car.plan[0]) - car.s < 35.0f ? tracks[car.plan[0]].turn
                                                                                            : 0;
  if (car.stuck > kStuckLeave &&
      (!step.player.present || glm::length(Ground(car.position) - Ground(step.player.at)) > kStuckLeaveRadius)) {
    car.active = false;  // gives up and leaves: no car blocks a way for good
    std::replace(bayHolder_.begin(), bayHolder_.end(), i, -1);
  }
}

void TrafficFlow::Advance(TrafficCar& car) {
  const std::vector<TrafficTrack>& tracks = graph_.tracks();
  for (;;) {
    const TrafficTrack& on = tracks[car.track];
    if (on.reverse || on.intoBay) return;  // these end standing: StepCar takes the car on
    const float leave = car.plan[0] >= 0 ? graph_.LeaveAt(car.track, car.plan[0]) : on.length;
    if (car.s <= leave) return;
    if (car.plan[0] < 0) {
      car.active = false;  // off the map's edge
      return;
    }
    car.s = car.s - leave + graph_.EnterAt(car.track, car.plan[0]);
    if (on.bay >= 0) bayHolder_[on.bay] = -1;  // out of its bay and onto the aisle
    car.track = car.plan[0];
    car.plan[0] = car.plan[1];
    car.plan[1] = car.plan[0] >= 0 ? Choose(car.plan[0]) : -1;
    car.stoodAtLine = 0.0f;
    if (!tracks[car.track].connector) car.committed = -1;
  }
}

void TrafficFlow::Spawn(const TrafficStep& step) {
  spawnTimer_ += step.dt;
  if (spawnTimer_ < kSpawnEvery || entries_.empty()) return;
  spawnTimer_ = 0.0f;
  const auto slot = std::find_if(cars_.begin(), cars_.end(), [](const TrafficCar& c) { return !c.active; });
  if (slot == cars_.end()) return;
  const Entry entry = entries_[std::uniform_int_distribution<size_t>(0, entries_.size() - 1)(random_)];
  const TrafficTrack& way = graph_.tracks()[entry.track];
  const int i = static_cast<int>(slot - cars_.begin());
  const float s = std::min(entry.s + sizes_[i % sizes_.size()].halfLength + 0.5f, way.length);
  const Vec3 at = way.PointAt(s);
  if (step.player.present && glm::length(Ground(at) - Ground(step.player.at)) < kSpawnRadius) return;
  if (!Clear(entry.track, s - 8.0f, s + 16.0f, -1)) return;
  Place(i, entry.track, s, 0.6f * way.speed);
}

}  // namespace ds
