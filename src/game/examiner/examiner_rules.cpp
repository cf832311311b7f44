// The examiner's rules: each frame of a drive, what the car did against the level's boards, lines, lanes and zones.
#include <cmath>
#include <cstdio>

#include "game/course/game_manager.h"
#include "game/course/level_file.h"
#include "game/examiner/examiner.h"
#include "game/roads/obstacle_footprints.h"
#include "game/roads/road_map.h"
#include "platform/core/game_object.h"
#include "platform/vehicle/vehicle_components.h"
#include "platform/vehicle/vehicle_model.h"

namespace ds {
namespace {

// Rounds to the nearest whole number, so 53.6 reads "54".
std::string Kmh(float kmh) { return std::to_string(static_cast<int>(std::lround(kmh))); }

}  // namespace

// Rebuilds everything derived from the level and resets everything gathered during a drive. table_
// must be set, which Update checks before calling. A new per-drive member needs its reset here, or
// it carries over into the next level.
void Examiner::BeginLevel(RoadMap& map) {
  map_ = Ref<RoadMap>(&map);
  level_ = map.level();
  const RoadNetwork& net = map.network();
  boards_.clear();
  noEntries_.clear();
  zones_.clear();
  obstacles_.clear();
  if (level_) {
    for (const SignDef& sign : level_->signs) {
      const Vec2 ahead = HeadingDirection(sign.heading);
      boards_.push_back({{sign.at, ahead, 0.5f * sign.width}, sign.tag, sign.limit});
      if (sign.tag != "noentry") continue;
      // No entry to the road straight on past the junction ahead: its line is that junction's far side.
      float distance = 0.0f;
      const int j = net.JunctionAhead(sign.at, ahead, 80.0f, distance);
      // If the junction is found at distance 30 with a halfSize of 6, the line lies 36 past the
      // sign. Without a junction within 80 it stays at the sign itself.
      const float beyond = j < 0 ? 0.0f : distance + net.junctions()[j].halfSize;
      const Vec2 at = Ground(sign.at) + ahead * beyond;
      // Ground gives plan coordinates, so its y becomes the world z and the sign supplies the
      // height.
      noEntries_.push_back({{at.x, sign.at.y, at.y}, ahead, j < 0 ? 0.5f * sign.width : net.junctions()[j].halfSize});
    }
    for (const ZoneDef& z : level_->indicators)
      zones_.push_back({z.at, HeadingDirection(z.heading), 0.5f * z.width, 0.5f * z.length, z.right ? 1 : 2});
    obstacles_ = ObstacleFootprints(*level_);
    areaLimit_ = table_->AreaLimit(level_->area);
  }
  const size_t lines = net.stopLines().size();
  // These three lists are indexed like the network's stopLines, so they must have the same length.
  stopped_.assign(lines, false);
  // -1 marks that no phase has been seen yet.
  lastPhase_.assign(lines, -1);
  couldStop_.assign(lines, false);
  faults.clear();
  carded_ = -1;
  faults.reserve(32);
  Count();
  verdict.clear();
  boardLimit_ = 0;
  // This pointer aims into boards_, which was refilled above, so the old one must not survive.
  slowBoard_ = nullptr;
  slowUntil_ = noOvertakingUntil_ = -1.0f;
  travelled_ = drivenTime_ = 0.0f;
  speeding_ = lane_ = Episode{};
  wrongWayFor_ = indicatorOnFor_ = 0.0f;
  wrongWayGiven_ = leftOnGiven_ = false;
  hits_ = 0;
  closeFor_ = 0.0f;
  closeGiven_ = false;
  examining_ = false;
}

// Judges the stretch driven since the previous frame, from last_ to the present position. Line
// rules need both ends to detect a crossing, and timed rules add dt.
void Examiner::Check(VehicleController& car, float dt) {
  const Vec3 at = car.transform().position();
  const Vec3 from = last_;
  const float kmh = std::fabs(car.speedKmh());
  const Vec2 moved = Ground(at) - Ground(from);
  const float travelled = glm::length(moved);
  Vec2 heading = Ground(car.transform().forward());
  // Heading follows the movement, so a reversing car is judged by the way it travels. Below 2 cm
  // of movement that direction is unreliable and the car's forward axis is used, or a fixed
  // direction if that is nearly vertical.
  heading =
      travelled > 0.02f ? moved / travelled : (glm::length(heading) > 1e-4f ? glm::normalize(heading) : Vec2(0, -1));
  travelled_ += travelled;
  drivenTime_ += dt;

  // Boards come first because they set the limit and the zones that CheckSpeed and CheckLane read
  // in the same frame.
  CheckBoards(from, at);
  CheckSpeed(kmh, dt, at);
  CheckStops(from, at, kmh);
  CheckSignals(from, at, kmh);
  CheckLane(at, heading, kmh, dt);
  CheckWays(from, at, heading, travelled);
  CheckIndicators(at, car.indicatorState(), dt, travelled);
  // The previous frame's speed is passed because the impact may already have slowed the car in
  // this one.
  CheckHits(lastKmh_, at);
  const VehicleDef* def = car.vehicle() ? &car.vehicle()->Def() : nullptr;
  CheckTraffic(from, at, heading, kmh, dt, def ? def->chassisHalfExtents.z - def->chassisOffset.z : 2.3f);
  // Stored only after the checks, which still need the old position and speed.
  last_ = at;
  lastKmh_ = kmh;
}

void Examiner::CheckBoards(Vec3 from, Vec3 to) {
  for (const Board& board : boards_) {
    if (!board.line.CrossedBy(from, to)) continue;
    // The limit holds until another speed-limit board is crossed; a value of 0 brings the area's
    // default back, as CheckSpeed only accepts a board limit above 0.
    if (board.tag == "speedlimit") boardLimit_ = board.limit;
    if (board.tag == "noovertake") noOvertakingUntil_ = travelled_ + table_->noOvertakingMetres;
    const auto zone = table_->slowZones.find(board.tag);
    if (zone != table_->slowZones.end()) {
      slowBoard_ = &board;
      // Zones are measured in metres driven: crossed at 400 with a length of 100, the zone holds
      // until travelled_ passes 500. A later slow board replaces an earlier one.
      slowUntil_ = travelled_ + zone->second.metres;
    }
  }
}

// Speeding is one fault per time over the limit, marked by how far over and how long; it is raised while it lasts.
void Examiner::CheckSpeed(float kmh, float dt, Vec3 at) {
  const float base = boardLimit_ > 0 ? static_cast<float>(boardLimit_) : areaLimit_;
  const MarkingTable::SlowZone* slow = nullptr;
  // The at() lookup finds its entry because slowBoard_ is set only for tags present in slowZones.
  if (slowBoard_ && travelled_ <= slowUntil_) slow = &table_->slowZones.at(slowBoard_->tag);
  // A slow zone can lower the limit but never raise it: a base of 30 with a zone of 40 stays 30.
  limitKmh = slow ? std::min(base, slow->kmh) : base;
  const float over = kmh - limitKmh;
  if (over <= 0.0f) {
    // Dropping to the limit forgets the fault's index, so the next excess becomes a fault of its
    // own.
    speeding_ = Episode{};
    return;
  }
  speeding_.on = true;
  speeding_.seconds += dt;
  // Compared before worst is updated, otherwise it could never be true.
  const bool worse = over > speeding_.worst;
  speeding_.worst = std::max(speeding_.worst, over);
  Severity severity = Severity::Minor;
  if (speeding_.seconds < table_->speedingGrace ||
      !table_->SpeedingSeverity(speeding_.worst, speeding_.seconds, severity))
    return;
  const bool given = speeding_.fault >= 0;
  // Once given, the fault is touched again only when the excess grows or the severity changes, so
  // a steady speed does not rebuild the text each frame.
  if (given && !worse && SeverityName(severity) == faults[speeding_.fault].severity) return;
  // Quotes the worst speed, not the present one: a limit of 50 with a worst excess of 12 reads 62.
  const std::string doing = " — you were doing " + Kmh(limitKmh + speeding_.worst) + " km/h";
  std::string text;
  if (slow && slow->kmh < base) text = slow->title + ": slow to " + Kmh(limitKmh) + " km/h" + doing;
  else if (boardLimit_ == 0 && level_ && level_->area == "carpark") text = "Car park limit " + Kmh(limitKmh) + doing;
  else text = "Speed limit " + Kmh(limitKmh) + doing;
  const std::string sign = slow && slow->kmh < base ? "sign_" + slowBoard_->tag : "sign_speedlimit";
  if (!given) {
    speeding_.fault = Give("speeding", severity, std::move(text), sign.c_str(), at);
  } else if (SeverityName(severity) != faults[speeding_.fault].severity) {
    // A changed severity updates the same entry and shows the card again, so one stretch of
    // speeding never counts as two faults.
    Give("speeding", severity, std::move(text), sign.c_str(), at, speeding_.fault);
  } else {
    faults[speeding_.fault].text = std::move(text);  // the same fault, the worst speed kept; no new card
    Reword(speeding_.fault);
  }
}

void Examiner::CheckStops(Vec3 from, Vec3 to, float kmh) {
  const std::vector<StopLine>& lines = map_->network().stopLines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != StopKind::Stop) continue;
    const WayLine& line = lines[i].line;
    // The stop is remembered from any frame in which the car was slow enough, beside the line and
    // within the stop zone before it. It need not be standing when it crosses.
    const float ahead = line.DistanceAhead(to);
    if (kmh < table_->stoppedKmh && ahead >= 0.0f && ahead <= table_->stopZoneMetres && line.Beside(to))
      stopped_[i] = true;
    if (!line.CrossedBy(from, to)) continue;
    if (!stopped_[i]) Give("stop", table_->stop, "You did not stop at the STOP line", "sign_stop", to);
    // Cleared on every crossing, so the next approach to this line needs a stop of its own.
    stopped_[i] = false;
  }
}

// Red (and red with amber) means stop. Amber means stop too, unless the car was already too close to stop safely
// when it came on: that is judged at the moment the amber lit.
void Examiner::CheckSignals(Vec3 from, Vec3 to, float kmh) {
  const std::vector<StopLine>& lines = map_->network().stopLines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != StopKind::Signal) continue;
    const WayLine& line = lines[i].line;
    const SignalPhase phase = map_->Phase(lines[i].signal);
    // True only on the first frame of amber, so the answer stays fixed however the speed changes
    // before the line.
    if (phase == SignalPhase::Amber && lastPhase_[i] != static_cast<int>(SignalPhase::Amber)) {
      const float v = kmh / 3.6f, ahead = line.DistanceAhead(to);
      // Compares the distance left with the braking distance v² / 2a: at 54 km/h v is 15 m/s, and
      // with a braking rate of 5 the car needs 225 / 10 = 22.5 m.
      couldStop_[i] = line.Beside(to) && ahead > 0.0f && ahead >= v * v / (2.0f * table_->amberBraking);
    }
    // Saved before the crossing test, since the change to amber must be noticed on frames without
    // a crossing too.
    lastPhase_[i] = static_cast<int>(phase);
    if (!line.CrossedBy(from, to)) continue;
    if (phase == SignalPhase::Red || phase == SignalPhase::RedAmber)
      Give("redLight", table_->redLight, "You drove through a red light", "sign_trafficlight", to);
    else if (phase == SignalPhase::Amber && couldStop_[i])
      Give("amber", table_->amber, "The light was amber and you could have stopped", "sign_trafficlight", to);
  }
}

bool Examiner::PassingObstacle(Vec3 at, Vec2 heading, const RoadSpan& span, float way) const {
  for (const Footprint& f : obstacles_) {
    // Skips obstacles at another height, such as on a road passing above or below.
    if (std::fabs(f.at.y - at.y) > 1.5f) continue;
    const float ahead = glm::dot(Ground(f.at) - Ground(at), heading);
    if (ahead < -table_->passBehind || ahead > table_->passAhead) continue;
    const Vec2 d = Ground(f.at) - Ground(span.a);
    // Multiplying by `way` mirrors the side for a car driving against span.dir: an obstacle at -2
    // with way -1 gives 2, in the car's own lane.
    const float side = glm::dot(d, RightOf(span.dir)) * way;  // right of the centre line, as the car drives
    // The obstacle must lie between the centre line and half a metre past the road's edge, and
    // within 40 m of the car along the span.
    if (side > 0.0f && side < span.halfWidth + 0.5f &&
        std::fabs(glm::dot(d, span.dir) - glm::dot(Ground(at) - Ground(span.a), span.dir)) < 40.0f)
      return true;
  }
  return false;
}

// The car's centre stays right of the centre line on two-way roads, except inside junctions (where it turns) and
// while it passes something standing in its lane; on a bend or in a no-overtaking stretch never.
void Examiner::CheckLane(Vec3 at, Vec2 heading, float kmh, float dt) {
  const RoadNetwork& net = map_->network();
  const RoadPlace place = net.Locate(at);
  // Bends are stored as junctions too, but they are not excused here, so the lane rule still
  // applies on them.
  const bool inJunction = place.junction >= 0 && !net.junctions()[place.junction].bend;
  if (inJunction) noOvertakingUntil_ = -1.0f;  // a no-overtaking stretch ends at the next junction
  // Leaving the two-way road, entering a junction or nearly stopping ends the episode. The span
  // test comes first because a negative index must not reach spans().
  if (place.span < 0 || inJunction || !net.spans()[place.span].twoWay || kmh < 2.0f) {
    lane_ = Episode{};
    return;
  }
  const RoadSpan& span = net.spans()[place.span];
  const float way = glm::dot(heading, span.dir) >= 0.0f ? 1.0f : -1.0f;
  // Positive means on the wrong side in both directions: side -0.8 with way 1 and side 0.8 with
  // way -1 both give 0.8.
  const float over = -place.side * way;  // metres over the centre line
  if (over <= table_->laneOver) {
    lane_ = Episode{};
    return;
  }
  lane_.on = true;
  lane_.seconds += dt;
  lane_.worst = std::max(lane_.worst, over);
  if (lane_.seconds < table_->laneGrace) return;
  bool onBend = false;
  // bendMetres widens each bend, so its approaches count as part of it.
  for (const Junction& j : net.junctions()) onBend = onBend || (j.bend && j.Contains(at, table_->bendMetres));
  const bool noOvertaking = travelled_ <= noOvertakingUntil_;
  Severity severity = table_->lane;
  const char* text = "Keep right: you drove over the centre line";
  // The order sets the priority: no-overtaking and bend are tested before PassingObstacle, so an
  // obstacle in the lane excuses neither.
  if (noOvertaking) {
    severity = table_->laneNoOvertaking;
    text = "You crossed the centre line where overtaking is not allowed";
  } else if (onBend) {
    severity = table_->laneOnBend;
    text = "You drove over the centre line on a bend";
  } else if (PassingObstacle(at, heading, span, way)) {
    // The episode is not reset here, so its seconds keep adding up while the car passes.
    return;  // passing something in the lane: over the line is allowed
  } else if (lane_.seconds >= table_->laneLong && table_->laneLongSeverity > severity) {
    severity = table_->laneLongSeverity;
    text = "You drove on the wrong side of the road";
  }
  const char* sign = noOvertaking ? "sign_noovertake" : "sign_twowayroad";
  // One episode gives one fault, which may be rewritten with a new severity later but is not taken
  // down to minor.
  if (lane_.fault < 0) lane_.fault = Give("keepRight", severity, text, sign, at);
  else if (SeverityName(severity) != faults[lane_.fault].severity && severity > Severity::Minor)
    Give("keepRight", severity, text, sign, at, lane_.fault);
}

void Examiner::CheckWays(Vec3 from, Vec3 to, Vec2 heading, float travelled) {
  for (const WayLine& line : noEntries_)
    if (line.CrossedBy(from, to))
      Give("noEntry", table_->noEntry, "You drove into a road past a no-entry sign", "sign_noentry", to);
  const RoadNetwork& net = map_->network();
  const RoadPlace place = net.Locate(to);
  // A dot product below -0.5 means more than 120 degrees from the permitted direction, so a car
  // merely crossing the lane is not counted. Junctions are left out because cars turn there.
  const bool against = place.span >= 0 && place.junction < 0 && net.spans()[place.span].oneWay &&
                       glm::dot(heading, net.spans()[place.span].dir) < -0.5f;
  if (!against) {
    wrongWayFor_ = 0.0f;
    wrongWayGiven_ = false;
    return;
  }
  // Counts metres rather than seconds, so a car standing the wrong way round adds nothing.
  wrongWayFor_ += travelled;
  if (wrongWayFor_ >= table_->oneWayMetres && !wrongWayGiven_) {
    wrongWayGiven_ = true;
    Give("oneWay", table_->oneWay, "Wrong way: this lane is one-way", "sign_noentry", to);
  }
}

void Examiner::CheckIndicators(Vec3 at, int indicator, float dt, float travelled) {
  bool inAny = false;
  for (Zone& z : zones_) {
    const Vec2 d = Ground(at) - Ground(z.centre);
    // Tests a box turned to the zone's heading, with a height band of 2.5 m to leave out other
    // road levels.
    const bool inside = std::fabs(glm::dot(d, z.ahead)) <= z.halfLength &&
                        std::fabs(glm::dot(d, RightOf(z.ahead))) <= z.halfWidth && std::fabs(at.y - z.centre.y) <= 2.5f;
    const char* side = z.indicator == 1 ? "right" : "left";
    const char* icon = z.indicator == 1 ? "indicator_right" : "indicator_left";
    if (inside) {
      inAny = true;
      // One frame with the right indicator is enough for the whole visit, even if it is cancelled
      // before the zone ends.
      if (indicator == z.indicator) z.satisfied = true;
      // Only an unbroken wrong signal counts; switching it off or correcting it starts the time
      // again.
      z.wrongFor = indicator != 0 && indicator != z.indicator ? z.wrongFor + dt : 0.0f;
      if (z.wrongFor >= table_->wrongSignalGrace && !z.wrongGiven) {
        z.wrongGiven = true;
        Give("wrongSignal", table_->wrongSignal,
             std::string("You signalled ") + (z.indicator == 1 ? "left" : "right") + ", but the turn is " + side, icon,
             at);
      }
    } else if (z.inside && !z.satisfied) {
      // Reached on the first frame outside, while z.inside still holds the last frame's answer.
      // That is why z.inside is updated at the end of the loop.
      Give("noSignal", table_->noSignal, std::string("You did not signal ") + side + " for the turn", icon, at);
    }
    // Leaving clears the flags, so a second visit to the zone is judged afresh.
    if (!inside && z.inside) z.satisfied = z.wrongGiven = false;
    z.inside = inside;
  }
  // Any zone excuses an indicator that is on, so the distance starts again from 0 after the last
  // zone is left.
  if (indicator == 0 || inAny) {
    indicatorOnFor_ = 0.0f;
    leftOnGiven_ = false;
    return;
  }
  indicatorOnFor_ += travelled;
  // The flag keeps this to one fault until the indicator goes off or the car enters a zone.
  if (indicatorOnFor_ >= table_->signalLeftOnMetres && !leftOnGiven_) {
    leftOnGiven_ = true;
    Give("signalLeftOn", table_->signalLeftOn, "Your indicator was left on after the turn",
         indicator == 1 ? "indicator_right" : "indicator_left", at);
  }
}

void Examiner::CheckHits(float kmh, Vec3 at) {
  const GameManager* gm = GameManager::instance.get();
  // Without a GameManager the count equals hits_, so the loop gives nothing.
  const int count = gm ? gm->collisionCount : hits_;
  // Gives one fault for each new hit, so a count going from 1 to 3 in one frame adds two.
  for (int hit = hits_; hit < count; ++hit) {
    const bool fast = kmh >= table_->fastHitKmh;
    Give("hit", fast ? table_->fastHit : table_->hit, "You hit an obstacle at " + Kmh(kmh) + " km/h", "hazard", at, -1,
         false);
  }
  hits_ = count;  // a continue starts the course's count again
}

}  // namespace ds
