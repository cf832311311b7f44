/*
 * Turns signs, stop lines and signal phases into one permitted speed along a driven line. Prepare
 * must run first: it turns each sign and stop line that the route crosses into a distance, and
 * starts the stop states afresh. Allowed then takes the lowest of the limit in force, the limits
 * ahead and the stops ahead, updating the stop states as it goes, while LimitAt only reads.
 */
#include "game/autopilot/lawful_speed.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/course/level_file.h"
#include "game/examiner/marking.h"
#include "game/roads/road_map.h"

namespace ds {
namespace {

constexpr float kForever = std::numeric_limits<float>::max();

// Metres along `line` where it first crosses `way` going ahead, or -1.
float Crossing(const std::vector<Vec3>& line, const std::vector<float>& along, const WayLine& way) {
  for (size_t k = 0; k + 1 < line.size(); ++k) {
    if (!way.CrossedBy(line[k], line[k + 1])) continue;
    const float before = way.DistanceAhead(line[k]), after = way.DistanceAhead(line[k + 1]);
    // Splits the segment by the signed distances at its ends: with 3 before and -7 after on a
    // stretch from 40 to 50 m, the crossing is at 43 m.
    return along[k] + (along[k + 1] - along[k]) * (before / (before - after));
  }
  return -1.0f;
}

}  // namespace

void LawfulSpeed::Prepare(const RoadMap& map, const std::vector<Vec3>& line, const MarkingTable* table) {
  limits_.clear();
  stops_.clear();
  std::vector<float> along(line.size(), 0.0f);
  for (size_t k = 1; k < line.size(); ++k) along[k] = along[k - 1] + glm::length(Ground(line[k]) - Ground(line[k - 1]));
  const LevelDef* level = map.level();
  // Without a table the slow zones are skipped too, but speedlimit boards still count.
  areaKmh_ = table && level ? table->AreaLimit(level->area) : 50.0f;
  amberBraking_ = table ? table->amberBraking : 3.5f;
  if (level)
    for (const SignDef& sign : level->signs) {
      const float at = Crossing(line, along, {sign.at, HeadingDirection(sign.heading), 0.5f * sign.width});
      if (at < 0.0f) continue;
      if (sign.tag == "speedlimit") limits_.push_back({at, kForever, static_cast<float>(sign.limit), false});
      if (!table) continue;
      const auto zone = table->slowZones.find(sign.tag);
      if (zone != table->slowZones.end()) limits_.push_back({at, at + zone->second.metres, zone->second.kmh, true});
    }
  const std::vector<StopLine>& lines = map.network().stopLines();
  for (size_t i = 0; i < lines.size(); ++i) {
    const float at = Crossing(line, along, lines[i].line);
    if (at >= 0.0f) stops_.push_back({at, static_cast<int>(i), lines[i].signal});
  }
}

float LawfulSpeed::LimitAt(float along) const {
  float board = areaKmh_, boardFrom = -1.0f, zone = kForever;
  for (const Limit& l : limits_) {
    if (along < l.from || along > l.to) continue;
    // Overlapping zones give the lowest limit, while among boards the one passed last wins, even
    // if it is higher.
    if (l.zone) zone = std::min(zone, l.kmh);
    else if (l.from > boardFrom) {
      board = l.kmh;
      boardFrom = l.from;
    }
  }
  return std::min(board, zone);
}

float LawfulSpeed::Allowed(const RoadMap& map, float along, float speed, float dt, float deceleration, float front) {
  // The speed from which braking over `ahead` metres still ends at `there`: 10 m/s there, 11 m and
  // 2 m/s^2 give 12 m/s.
  auto reachable = [&](float there, float ahead) {
    return std::sqrt(there * there + 2.0f * deceleration * std::max(ahead, 0.0f));
  };
  float allowed = (LimitAt(along) - kMarginKmh) / 3.6f;
  // Limits ahead: slow down before reaching them (a little early, so the speed is down at the board).
  for (const Limit& l : limits_)
    if (l.from > along)
      allowed = std::min(allowed, reachable((LimitAt(l.from + 0.01f) - kMarginKmh) / 3.6f, l.from - along - 3.0f));
  for (Stop& stop : stops_) {
    const float toLine = stop.at - along;
    if (stop.done || toLine < -1.0f) {
      stop.done = true;
      continue;
    }
    bool hold = true;
    if (stop.signal >= 0) {
      const SignalPhase phase = map.Phase(stop.signal);
      if (phase == SignalPhase::Amber && stop.lastPhase != static_cast<int>(SignalPhase::Amber))
        stop.amber = toLine > 0.0f && toLine >= speed * speed / (2.0f * amberBraking_) ? 1 : 0;
      if (phase != SignalPhase::Amber) stop.amber = -1;
      stop.lastPhase = static_cast<int>(phase);
      hold = phase == SignalPhase::Red || phase == SignalPhase::RedAmber ||
             (phase == SignalPhase::Amber && stop.amber == 1);
      if (!hold) continue;
    } else if (toLine - front <= kStandOff + 4.0f && speed < 0.1f) {
      stop.held += dt;  // stopped at the STOP line: a moment, then on
      if (stop.held >= kStopHold) {
        // Without this the line would go on capping the speed and the car could not leave it.
        stop.done = true;
        continue;
      }
    }
    // An amber it must stop for may need harder braking than usual, the front right up to the line (the crossing
    // past a signal's line is never under the car).
    const float room =
        stop.amber == 1 && stop.signal >= 0 ? std::max(toLine - front - 0.5f, 0.0f) : toLine - front - kStandOff;
    const float braking = stop.amber == 1 && stop.signal >= 0 ? std::max(deceleration, amberBraking_) : deceleration;
    // Inside the stand-off the room is zero and so is the speed, which keeps a halted car still.
    allowed = std::min(allowed, std::sqrt(2.0f * braking * std::max(room, 0.0f)));
  }
  return std::max(allowed, 0.0f);
}

}  // namespace ds
