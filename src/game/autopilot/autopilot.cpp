#include "game/autopilot/autopilot.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "game/autopilot/driving_route.h"
#include "game/autopilot/traffic_yield.h"
#include "game/course/game_manager.h"
#include "game/examiner/examiner.h"
#include "game/guidance/instructions.h"
#include "game/roads/lane_line.h"
#include "game/roads/obstacle_footprints.h"
#include "game/roads/road_map.h"
#include "game/traffic/pedestrians.h"
#include "game/traffic/traffic.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"
#include "platform/vehicle/vehicle_components.h"
#include "platform/vehicle/vehicle_model.h"

namespace ds {

Ref<Autopilot> Autopilot::instance;

DS_DEFINE_COMPONENT(Autopilot)
void Autopilot::Describe(ClassBuilder<Autopilot>& c) {
  c.Instance(&Autopilot::instance)
      .Field("engaged", &Autopilot::engaged)
      .Field("cruiseKmh", &Autopilot::cruiseKmh)
      .Field("segment", &Autopilot::segment)
      .Field("targetKmh", &Autopilot::targetKmh)
      .Field("signalling", &Autopilot::signalling);
}

namespace {

constexpr float kFinishSpeed = 2.0f;          // m/s: rolls onto the finish line, where the course stops the car
constexpr float kDeceleration = 2.2f;         // m/s^2: gentle braking for the bends ahead
constexpr float kTrafficDeceleration = 3.0f;  // m/s^2: braking for traffic and walkers ahead
constexpr float kSignalAfterZone = 30.0f;     // metres: the indicator stays on through the turn after a zone
constexpr float kStandstill = 0.5f;           // m/s: below this a held brake would select reverse
constexpr float kCornerDegrees = 50.0f;       // a route point turning this much is a corner, not part of a curve

Vec2 Flat(Vec3 v) { return {v.x, v.z}; }

// The indicator an active zone around `at` asks for: 1 right, 2 left, 0 when the car is in none.
int RequiredIndicator(World& world, Vec3 at) {
  for (Component* c : world.ComponentsOfType(Instructions::StaticClass())) {
    if (!c->isActiveAndEnabled()) continue;
    const GameObject& zone = c->gameObject();
    const BoxCollider* box = zone.GetComponent<BoxCollider>();
    if (!box) continue;
    const Vec3 local = Vec3(glm::inverse(zone.transform().WorldMatrix()) * glm::vec4(at, 1.0f)) - box->center;
    // The car's origin is on the road, at the volume's floor: a metre of slack below it.
    if (std::abs(local.x) > 0.5f * box->size.x || std::abs(local.y) > 0.5f * box->size.y + 1.0f ||
        std::abs(local.z) > 0.5f * box->size.z)
      continue;
    if (zone.tag() == "RightIndicator") return 1;
    if (zone.tag() == "LeftIndicator") return 2;
  }
  return 0;
}

}  // namespace

void Autopilot::Awake() { instance = this; }

void Autopilot::Update() {
  GameManager* gm = GameManager::instance.get();
  VehicleController* car = VehicleController::ActivePlayer(world());
  DrivingRoute* route = world().FindObjectOfType<DrivingRoute>();
  const Rigidbody* body = car ? car->body() : nullptr;
  const bool drivable = engaged && gm && gm->timeStartedInGamePlay && car && car->vehicle() && route &&
                        route->points.size() >= 2 && !(body && body->isFrozen());
  if (!drivable) {
    Release();
    return;
  }
  if (route != route_.get()) {  // a new course: start from the route's beginning
    route_ = route;
    BeginCourse(*route);
    lastPosition_ = car->transform().position();
    sinceZone_ = kSignalAfterZone;
    pedalIntegral_ = 0.0f;
    signalling = 0;
  }
  Drive(*car, route->gameObject().GetComponent<RoadMap>());
}

void Autopilot::BeginCourse(const DrivingRoute& route) {
  follower_.Reset();
  const RoadMap* map = route.gameObject().GetComponent<RoadMap>();
  line_ =
      map && map->level() ? LaneLine(map->network(), route.points, ObstacleFootprints(*map->level())) : route.points;
  along_.assign(line_.size(), 0.0f);
  for (size_t k = 1; k < line_.size(); ++k)
    along_[k] = along_[k - 1] + glm::length(Flat(line_[k]) - Flat(line_[k - 1]));
  const Examiner* examiner = Examiner::instance.get();
  if (map) lawful_.Prepare(*map, line_, examiner ? examiner->table() : nullptr);
}

float Autopilot::Along(Vec3 at) const {
  const int k = follower_.segment();
  if (k + 1 >= static_cast<int>(line_.size())) return along_.empty() ? 0.0f : along_.back();
  const Vec2 d = Flat(line_[k + 1]) - Flat(line_[k]);
  const float length = glm::length(d);
  const float s = length < 1e-4f ? 0.0f : std::clamp(glm::dot(Flat(at) - Flat(line_[k]), d) / length, 0.0f, length);
  return along_[k] + s;
}

void Autopilot::Drive(VehicleController& car, const RoadMap* map) {
  const std::vector<Vec3>& points = line_;
  const Vec3 at = car.transform().position();
  follower_.Advance(points, at);
  segment = follower_.segment();
  const VehicleDef& def = car.vehicle()->Def();
  const float speed = car.vehicle()->SpeedKmh() / 3.6f;  // forwards positive
  const float dt = world().time().deltaTime;

  // Steering: pure pursuit of a point ahead on the route, turned into the wheel angle that arcs through it. A
  // short look ahead follows a curve closely; at a corner drawn as one sharp point it looks further, so the car
  // turns in early instead of running wide on a lock it cannot tighten.
  float lookahead = std::clamp(1.8f + 0.35f * std::abs(speed), 2.5f, 8.0f);
  if (follower_.SharpestBendAhead(points, at, lookahead + 3.0f) > kCornerDegrees) lookahead = std::max(lookahead, 4.6f);
  const Vec2 toTarget = Flat(follower_.PointAhead(points, at, lookahead) - at);
  const float side = glm::dot(toTarget, glm::normalize(Flat(car.transform().right())));
  const float ahead = glm::dot(toTarget, glm::normalize(Flat(car.transform().forward())));
  const float wheelbase = def.wheelPositions[kRearLeft].z - def.wheelPositions[kFrontLeft].z;
  const float curvature = 2.0f * side / std::max(side * side + ahead * ahead, 1.0f);
  float wheelAngle = std::atan(curvature * wheelbase);
  if (ahead < 0.0f) wheelAngle = side >= 0.0f ? 1.0f : -1.0f;  // the point is behind: full lock towards it
  const float fade = std::clamp(std::abs(speed) * 3.6f / def.steerFadeKmh, 0.0f, 1.0f);
  const float lock = glm::radians(def.maxSteerDegrees + fade * (def.highSpeedSteerDegrees - def.maxSteerDegrees));
  const float steer = std::clamp(wheelAngle / lock, -1.0f, 1.0f);

  // Pedals: a speed the bends and the finish ahead allow, held with the throttle and the brake.
  float safe = follower_.SafeSpeed(points, at, cruiseKmh / 3.6f, kFinishSpeed, kDeceleration);
  if (map) {
    const float front = def.chassisHalfExtents.z - def.chassisOffset.z;  // the car's middle to its front
    safe = std::min(safe, lawful_.Allowed(*map, Along(at), std::abs(speed), dt, kDeceleration, front));
    const Traffic* traffic = map->gameObject().GetComponent<Traffic>();
    const Pedestrians* walkers = map->gameObject().GetComponent<Pedestrians>();
    YieldView view;
    view.line = &line_;
    view.along = &along_;
    view.at = Along(at);
    view.position = at;
    view.speed = speed;
    view.halfLength = front;
    safe = std::min(safe, TrafficAllows(traffic ? traffic->flow() : nullptr, walkers ? walkers->flow() : nullptr, view,
                                        kTrafficDeceleration));
  }
  targetKmh = safe * 3.6f;
  const float error = safe - speed;
  float pedal = 0.0f;  // the Vertical axis: up is throttle, down is brake
  if (error > 0.0f) {
    pedalIntegral_ = std::clamp(pedalIntegral_ + 0.25f * error * dt, 0.0f, 0.5f);  // climbs a ramp
    pedal = std::clamp(0.1f + 0.35f * error + pedalIntegral_, 0.0f, 1.0f);
  } else if (error < -0.3f && speed > kStandstill) {
    pedal = -std::clamp(0.15f + 0.5f * -error, 0.0f, 1.0f);
    pedalIntegral_ *= 0.5f;
  }
  Input& input = world().input();
  input.SetAxis("Horizontal", steer);
  input.SetAxis("Vertical", pedal);
  driving_ = true;

  Signal(car, glm::length(Flat(at - lastPosition_)));
  lastPosition_ = at;
}

void Autopilot::Signal(VehicleController& car, float travelled) {
  const int required = RequiredIndicator(world(), car.transform().position());
  if (required != 0) {
    sinceZone_ = 0.0f;
    signalling = required;
  } else {
    sinceZone_ += travelled;
    if (signalling != 0 && sinceZone_ > kSignalAfterZone) signalling = 0;
  }
  // The stalk is a key press like the player's: down for one frame, up the next, when the car reads it. Until the
  // press has been read the lamps show the old state, so nothing more is pressed meanwhile.
  Input& input = world().input();
  if (stalkKey_ != Key::Unknown) {
    input.SetKey(stalkKey_, false);
    stalkKey_ = Key::Unknown;
    return;
  }
  const int state = car.indicatorState();
  if (state == signalling) return;
  const int toggle = signalling != 0 ? signalling : state;  // switching on what is on turns it off
  stalkKey_ = toggle == 1 ? Key::E : toggle == 2 ? Key::Q : Key::H;
  input.SetKey(stalkKey_, true);
}

void Autopilot::Release() {
  if (!driving_) return;
  Input& input = world().input();
  input.SetAxis("Horizontal", 0.0f);
  input.SetAxis("Vertical", 0.0f);
  if (stalkKey_ != Key::Unknown) input.SetKey(stalkKey_, false);
  stalkKey_ = Key::Unknown;
  driving_ = false;
}

Autopilot& EngageAutopilot(World& world) {
  Autopilot* pilot = Autopilot::instance.get();
  if (!pilot) {
    GameObject& holder = world.CreateObject("Autopilot");
    world.DontDestroyOnLoad(holder);
    pilot = &holder.AddComponent<Autopilot>();
  }
  pilot->engaged = true;
  return *pilot;
}

bool AutopilotCommand(World& world, const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
  const std::string what = args.empty() ? "status" : args[0];
  if (args.size() > 1 || (what != "on" && what != "off" && what != "status")) {
    error = std::string("usage: ") + kAutopilotUsage;
    return false;
  }
  Autopilot* pilot = Autopilot::instance.get();
  if (what == "on") pilot = &EngageAutopilot(world);
  if (what == "off" && pilot) pilot->engaged = false;
  answer["engaged"] = pilot && pilot->engaged;
  answer["segment"] = pilot ? pilot->segment : 0;
  answer["targetKmh"] = pilot ? pilot->targetKmh : 0.0f;
  return true;
}

}  // namespace ds
