/*
 * Puts the cars of a level's traffic on screen, while TrafficFlow decides how they drive. Start
 * settles how many cars there are, builds the flow, then makes one hidden object per car from JSON
 * and keeps references to it and its lamps. Each frame Update gathers the clock, signal phases,
 * player and walkers into one step for the flow, and Show copies the result onto the objects. Show
 * pairs car and body by index, and the flow's car list is final before any object is made.
 */
#include "game/traffic/traffic.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "game/course/game_manager.h"
#include "game/course/level_file.h"
#include "game/roads/road_map.h"
#include "game/state/progress.h"
#include "game/traffic/car_park_bays.h"
#include "game/traffic/traffic_density.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/mesh/car_model.h"
#include "platform/vehicle/vehicle_components.h"
#include "platform/vehicle/vehicle_model.h"
#include "scenes/scene_loader.h"

namespace ds {

DS_DEFINE_COMPONENT(Traffic)
void Traffic::Describe(ClassBuilder<Traffic>& c) {
  c.Field("density", &Traffic::density).Field("carsOnMap", &Traffic::carsOnMap).Field("carsShown", &Traffic::carsShown);
}

namespace {

using Json = nlohmann::json;

constexpr float kMetresPerCar = 70.0f;  // normal density: a car for this much lane in the city
constexpr float kCityCruise = 13.0f;    // m/s: under the city's 50 km/h
constexpr float kCarParkCruise = 4.5f;  // m/s: under the car park's 20 km/h
constexpr float kAisleSpeed = 3.0f;     // m/s along the aisles between the bays
constexpr int kBayCarsPerAisle = 2;     // car parks: parked cars that pull out, at normal density
constexpr int kMostCars = 60;
constexpr float kBlink = 0.8f;  // seconds of one indicator flash, on then off

// The traffic paints: each car's own factory colour and the garage's plain colours.
constexpr const char* kPaints[] = {"car_paint_white", "car_paint_black", "car_paint_silver",  "car_paint_red",
                                   "car_paint_blue",  "car_paint_green", "car_paint_graphite"};

Json V(Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// Starts inactive; Show lights it through the reference that Start looks up by this name.
Json Lamp(const std::string& name, const std::string& mesh, const char* material) {
  return {{"name", name},
          {"active", false},
          {"components", Json::array({{{"type", "MeshRenderer"},
                                       {"mesh", mesh},
                                       {"materials", Json::array({material})},
                                       {"castShadows", false}}})}};
}

// Traffic car i: the catalogue's models in turn, a paint picked from the car's number.
Json CarNode(int i) {
  const std::span<const std::string> models = CarModelNames();
  const CarModelInfo& info = GetCarModelInfo(models[i % models.size()]);
  const std::string mesh = "car/" + info.name;
  // The quotient shifts the paint each time the models come round, so neighbours of one model
  // differ. With seven models car 0 gets 0, its factory colour, and car 7, the same model, gets
  // (35 + 1) % 8 = 4, which is kPaints[3], red.
  const int pick = (i * 5 + i / static_cast<int>(models.size())) % (static_cast<int>(std::size(kPaints)) + 1);
  const std::string paint = pick == 0 ? "car_paint_factory_" + info.name : kPaints[pick - 1];
  Json children = Json::array();
  static constexpr const char* kWheels[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (int w = 0; w < 4; ++w)
    children.push_back({{"name", kWheels[w]},
                        {"position", V(info.wheelPositions[w])},
                        {"components", Json::array({{{"type", "MeshRenderer"},
                                                     {"mesh", mesh + "/wheel"},
                                                     {"materials", Json::array({"car_tyre", "car_rim_0"})}}})}});
  children.push_back(Lamp("IndicatorLeft", mesh + "/indicator_left", "car_indicator_lit"));
  children.push_back(Lamp("IndicatorRight", mesh + "/indicator_right", "car_indicator_lit"));
  children.push_back(Lamp("BrakeLights", mesh + "/brake_lights", "car_brake_lit"));
  // Start finds the car again by this name. It is made inactive to agree with Body::shown being
  // false, since Show only acts when the two differ.
  return {{"name", "TrafficCar" + std::to_string(i)},
          {"active", false},
          {"components",
           Json::array({{{"type", "MeshRenderer"},
                         {"mesh", mesh},
                         {"materials", Json::array({paint, "car_glass", "car_trim", "car_lights", "car_indicator"})}},
                        {{"type", "BoxCollider"}, {"size", V(info.bodySize)}, {"center", V(info.colliderCenter)}},
                        {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                        {{"type", "HurdlesDetection"}}})},
          {"children", std::move(children)}};
}

// How many cars a level has at normal density: what its file says, else one for so much of its lanes (city and
// car park; the training ground is kept clear).
int NormalCars(const LevelDef& level, const TrafficGraph& graph) {
  // A count in the file wins, even 0, and is not held to kMostCars; a negative one means the level
  // leaves it open.
  if (level.traffic.cars >= 0) return level.traffic.cars;
  if (level.area == "ground") return 0;
  float lanes = 0.0f;
  // Ways across junctions are left out, as they overlap and would inflate the total. 2000 m of
  // lane gives 28 cars; from 4200 m on the cap of 60 holds.
  for (const TrafficTrack& t : graph.tracks())
    if (!t.connector) lanes += t.length;
  return std::min(kMostCars, static_cast<int>(lanes / kMetresPerCar));
}

}  // namespace

// Without a game manager the answer is false, so traffic stands still.
bool CourseRunning() {
  const GameManager* gm = GameManager::instance.get();
  return gm && gm->timerGoing;
}

RoadUser Traffic::Player(World& world) {
  RoadUser user;
  const VehicleController* car = VehicleController::ActivePlayer(world);
  if (!car || !car->vehicle()) return user;
  const Transform& t = car->transform();
  const Vec3 forward = t.forward();
  const float flat = std::hypot(forward.x, forward.z);
  // A car pointing almost straight up or down has no heading on the ground, and dividing by this
  // length would blow up.
  if (flat < 1e-3f) return user;
  user.present = true;
  user.at = t.position();
  user.dir = Vec2(forward.x, forward.z) / flat;
  // The flow reckons in m/s: 36 km/h becomes 10.
  user.speed = car->vehicle()->SpeedKmh() / 3.6f;
  return user;
}

void Traffic::Start() {
  RoadMap* map = gameObject().GetComponent<RoadMap>();
  const TrafficDensity chosen = ReadTrafficDensity(Prefs(*this));
  // Set before the early returns, so the read-out is right even when no traffic is made.
  density = DensityName(chosen);
  if (!map || !map->level() || chosen == TrafficDensity::Off) return;
  map_ = Ref<RoadMap>(map);
  const LevelDef& level = *map->level();
  const bool carPark = level.area == "carpark";
  const float cruise = carPark ? kCarParkCruise : kCityCruise;
  // This graph is only for measuring the lanes: the flow needs the count before it can build its
  // own.
  const int count = DensityCount(chosen, NormalCars(level, TrafficGraph(map->network(), cruise)));
  const std::vector<BayRow> rows = carPark ? CarParkRows(level) : std::vector<BayRow>{};
  // A car park may have no cars driving around and still have some that pull out of bays.
  if (count <= 0 && rows.empty()) return;

  // Listed in the order of CarModelNames, because the flow picks sizes and CarNode picks models by
  // the same i % size; another order would give cars the wrong length.
  std::vector<CarSize> sizes;
  for (const std::string& model : CarModelNames()) {
    const CarModelInfo& info = GetCarModelInfo(model);
    sizes.push_back({0.5f * info.bodySize.z + 0.1f, 0.5f * info.bodySize.x});
  }
  RoadUser start;
  start.present = true;
  start.at = level.start;
  start.dir = HeadingDirection(level.startHeading);
  // The run's seed (a replay seeds the world as its drive began) and the level: the same traffic every time.
  const uint64_t seed = world().random().seed() ^ (0x9e3779b97f4a7c15ull * (level.chapter * 100 + level.index + 1));
  // The player's start and the route keep the first cars away: none is placed within 35 m of the
  // start or on a lane piece the route follows.
  flow_ = std::make_unique<TrafficFlow>(map->network(), seed, count, cruise, sizes, start, level.route);
  for (const GateDef& spawn : level.traffic.spawns) flow_->AddEntry(spawn.at, HeadingDirection(spawn.heading));
  if (!rows.empty()) {
    std::vector<BayCar> listed;
    for (const PullOutDef& pull : level.traffic.pullouts) listed.push_back({pull.at, pull.after, pull.reverse});
    listed.resize(DensityCount(chosen, static_cast<int>(listed.size())));
    // With pull-outs set in the file only those are used, and an empty list means none. Otherwise
    // the flow picks its own, up to this limit. Light density keeps the first half of the list, so
    // 3 become 2.
    flow_->AddBays(rows, kAisleSpeed, level.traffic.pulloutsSet ? &listed : nullptr,
                   DensityCount(chosen, kBayCarsPerAisle * static_cast<int>(rows.size())));
  }
  // Counted only now, since AddBays appends its cars behind the driving ones.
  const int total = static_cast<int>(flow_->cars().size());
  if (total == 0) {
    flow_.reset();
    return;
  }

  Json nodes = Json::array();
  for (int i = 0; i < total; ++i) nodes.push_back(CarNode(i));
  std::string error;
  if (!InstantiateNodes(nodes, level.file + " traffic", gameObject(), error)) {
    LogError(gameObject().path() + ": no traffic: " + error);
    flow_.reset();
    return;
  }
  for (int i = 0; i < total; ++i) {
    Body body;
    GameObject* car = gameObject().FindChild("TrafficCar" + std::to_string(i));
    if (!car) continue;
    body.car = car->ref();
    if (GameObject* o = car->FindChild("IndicatorLeft")) body.left = o->ref();
    if (GameObject* o = car->FindChild("IndicatorRight")) body.right = o->ref();
    if (GameObject* o = car->FindChild("BrakeLights")) body.brake = o->ref();
    bodies_.push_back(body);
  }
  // Needs an entry for every signal: the flow takes a signal outside this list as red and would
  // hold its cars there for good.
  phases_.resize(map->network().signals().size(), SignalPhase::Red);
  // Update returns early until the course runs, so without this call no cars would be seen during
  // the briefing.
  Show();
}

void Traffic::Update() {
  const RoadMap* map = map_.get();
  if (!flow_ || !map) return;
  if (!CourseRunning()) return;  // still through the briefing, a pause and the results
  for (size_t h = 0; h < phases_.size(); ++h) phases_[h] = map->Phase(static_cast<int>(h));
  TrafficStep step;
  step.dt = world().time().deltaTime;
  step.clock = map->Clock();
  step.phases = phases_;
  step.player = Player(world());
  step.walkersOnRoad = walkers_;
  flow_->Step(step);
  Show();
}

void Traffic::Show() {
  const std::vector<TrafficCar>& cars = flow_->cars();
  const double clock = map_ ? map_.get()->Clock() : 0.0;
  // Lit for the first half of each period by the map's clock, so all indicators flash together: at
  // 1.0 s the remainder is 0.2, on; at 2.1 s it is 0.5, off.
  const bool blinkOn = std::fmod(clock, static_cast<double>(kBlink)) < 0.5 * kBlink;
  carsOnMap = carsShown = 0;
  for (size_t i = 0; i < cars.size() && i < bodies_.size(); ++i) {
    const TrafficCar& car = cars[i];
    Body& body = bodies_[i];
    const bool shown = car.active && !car.asleep;
    carsOnMap += car.active ? 1 : 0;
    carsShown += shown ? 1 : 0;
    if (shown != body.shown) {
      body.car.SetActive(shown);
      body.shown = shown;
    }
    // A hidden car keeps its old pose and lamps; both are brought up to date once it shows again.
    if (!shown) continue;
    GameObject* object = body.car.get();
    if (!object) continue;
    if (!car.parked || !body.placed) {  // a parked car stays where it was put
      // The direction's y is world z. Yaw 0 faces -z, and a car heading along +x gets -90 degrees.
      const float yaw = glm::degrees(std::atan2(-car.dir.x, -car.dir.y));
      object->transform().SetPositionAndRotation(car.position, QuatFromEulerDegrees({0.0f, yaw, 0.0f}));
    }
    // Cleared while the car drives, so it is set down once more when it parks in another bay.
    body.placed = car.parked;
    // Lamps: bit 0 left, 1 right, 2 brake (off in a parked car).
    const int lamps = (blinkOn && car.signal == 2 ? 1 : 0) | (blinkOn && car.signal == 1 ? 2 : 0) |
                      (!car.parked && (car.accel < -0.8f || car.v < 0.1f) ? 4 : 0);
    // Signal 2 lights the left lamp and 1 the right. Braking harder than 0.8 m/s² or standing
    // lights the brakes, so a left flash while braking is 1 + 4 = 5. The initial -1 matches no
    // state, so the first pass sets all three.
    if (lamps == body.lamps) continue;
    body.lamps = lamps;
    body.left.SetActive(lamps & 1);
    body.right.SetActive(lamps & 2);
    body.brake.SetActive(lamps & 4);
  }
}

}  // namespace ds
