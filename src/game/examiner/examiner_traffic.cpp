// The examiner's traffic rules: giving way where the driver's road gives way, keeping a safe gap to the car ahead,
// and stopping for walkers on a crossing.
#include <cmath>

#include "game/examiner/examiner.h"
#include "game/roads/road_map.h"
#include "game/traffic/pedestrians.h"
#include "game/traffic/traffic.h"
#include "platform/core/game_object.h"

namespace ds {
namespace {

constexpr float kBeside = 1.6f;  // metres across within which a car is in the driver's way ahead

}  // namespace

void Examiner::CheckTraffic(Vec3 from, Vec3 to, Vec2 heading, float kmh, float dt, float front) {
  const GameObject& level = map_->gameObject();
  // The car is onto a square or a crossing once its leading end is: the front, or the back when reversing.
  const Vec3 lead{heading.x * front, 0.0f, heading.y * front};
  const Vec3 leadFrom = from + lead, leadTo = to + lead;
  const Traffic* traffic = level.GetComponent<Traffic>();
  const TrafficFlow* flow = traffic ? traffic->flow() : nullptr;
  if (flow) {
    const TrafficGraph& graph = flow->graph();
    const std::vector<Junction>& squares = map_->network().junctions();
    // Entering a square from a road that gives way: nothing with priority may be in it or about to come. Priority
    // is a road that runs through, or a light showing green or amber.
    const auto first = [&](const TrafficTrack& way) {
      if (way.priority == Priority::Through) return true;
      if (way.priority != Priority::Signal || way.signal < 0) return false;
      const SignalPhase phase = map_->Phase(way.signal);
      return phase == SignalPhase::Green || phase == SignalPhase::Amber;
    };
    for (size_t j = 0; j < squares.size(); ++j) {
      if (squares[j].bend || squares[j].Contains(leadFrom) || !squares[j].Contains(leadTo)) continue;
      float along = 0.0f;
      const int piece = graph.PieceAt(from, heading, 3.0f, along);
      if (piece < 0 || graph.tracks()[piece].endJunction != static_cast<int>(j)) continue;
      const Priority mine = graph.tracks()[piece].priority;
      if (mine != Priority::GiveWay && mine != Priority::Stop) continue;
      bool cut = false;
      for (const TrafficCar& car : flow->cars()) {
        if (!car.active || car.asleep) continue;
        const TrafficTrack& on = graph.tracks()[car.track];
        if (on.connector && on.junction == static_cast<int>(j) && on.from != piece) cut = true;
        const float d = on.waitAt - car.s - car.halfLength;
        if (!on.connector && on.endJunction == static_cast<int>(j) && first(on) && car.v > 2.0f && d > -1.0f &&
            d < car.v * table_->giveWaySeconds)
          cut = true;
      }
      if (cut) Give("giveWay", table_->giveWay, "You did not give way at the junction", "sign_fourwayroad", to);
    }
    // The gap to the car ahead, in seconds at the driver's speed.
    const float speed = kmh / 3.6f;
    bool close = false;
    if (kmh >= table_->followFromKmh)
      for (const TrafficCar& car : flow->cars()) {
        if (!car.active || car.asleep || glm::dot(car.dir, heading) < 0.7f) continue;
        const Vec2 d = Ground(car.position) - Ground(to);
        const float ahead = glm::dot(d, heading);
        if (ahead <= 0.0f || std::fabs(glm::dot(d, RightOf(heading))) > kBeside) continue;
        const float gap = ahead - car.halfLength - front;
        close = close || gap < speed * table_->followSeconds;
      }
    closeFor_ = close ? closeFor_ + dt : 0.0f;
    if (!close) closeGiven_ = false;
    if (closeFor_ >= table_->followHold && !closeGiven_) {
      Give("followClose", table_->followClose, "You followed the car ahead too closely", "hazard", to);
      closeGiven_ = true;
    }
  }
  // Onto a crossing while someone is on it.
  const Pedestrians* pedestrians = level.GetComponent<Pedestrians>();
  const WalkerFlow* walkers = pedestrians ? pedestrians->flow() : nullptr;
  if (!walkers) return;
  for (size_t c = 0; c < walkers->crossings().size(); ++c) {
    const Crossing& crossing = walkers->crossings()[c];
    if (crossing.Covers(leadFrom) || !crossing.Covers(leadTo)) continue;
    for (const Walker& w : walkers->walkers())
      if (w.crossing == static_cast<int>(c) && w.onRoad) {
        Give("pedestrianCrossing", table_->pedestrianCrossing, "You did not stop for a pedestrian on the crossing",
             "sign_pedestrianwalk", to);
        break;
      }
  }
}

}  // namespace ds
