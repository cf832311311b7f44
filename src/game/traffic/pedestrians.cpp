/*
 * Puts walkers on a level's pavements and crossings. Start works out how many the level and the
 * density setting call for, creates the WalkerFlow that moves them, and builds their bodies and
 * the crossing stripes as JSON scene nodes. Each Update while the course runs steps the flow,
 * tells the traffic which walkers are on the road, and has Show copy the new positions onto the
 * bodies. The flow owns the movement; the scene objects only display it, and without a flow Update
 * does nothing.
 */
#include "game/traffic/pedestrians.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "game/course/game_manager.h"
#include "game/course/level_file.h"
#include "game/roads/road_map.h"
#include "game/state/progress.h"
#include "game/traffic/traffic.h"
#include "game/traffic/traffic_density.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "scenes/scene_loader.h"

namespace ds {

DS_DEFINE_COMPONENT(Pedestrians)
void Pedestrians::Describe(ClassBuilder<Pedestrians>& c) { c.Field("walkersOnRoad", &Pedestrians::walkersOnRoad); }

namespace {

using Json = nlohmann::json;

constexpr int kStrollers = 6;       // walkers on the pavements of a city level at normal density
constexpr float kLegSwing = 28.0f;  // degrees each way
constexpr float kArmSwing = 22.0f;
constexpr float kStripe = 0.5f;  // metres across one crossing stripe, and the gap between two

constexpr const char* kCoats[] = {"walker_coat_red", "walker_coat_blue", "walker_coat_green", "walker_coat_yellow",
                                  "walker_coat_grey"};

Json V(Vec3 v) { return Json::array({v.x, v.y, v.z}); }

Json Box(const std::string& name, Vec3 at, Vec3 size, const std::string& material, const char* mesh = "box") {
  return {{"name", name},
          {"position", V(at)},
          {"scale", V(size)},
          {"components",
           Json::array({{{"type", "MeshRenderer"}, {"mesh", mesh}, {"materials", Json::array({material})}}})}};
}

// A joint the limb below it swings about.
Json Joint(const std::string& name, Vec3 at, Json limb) {
  return {{"name", name}, {"position", V(at)}, {"children", Json::array({std::move(limb)})}};
}

// The looks follow from the index alone, so walker i is dressed the same in every run: walker 4
// gets the grey coat, dark skin, dark trousers and a scale of 0.92. Start finds the joints by the
// names given here, and a renamed joint would stop swinging.
Json WalkerNode(int i) {
  const std::string coat = kCoats[i % std::size(kCoats)];
  const std::string skin = i % 3 == 1 ? "walker_skin_dark" : "walker_skin_light";
  const std::string legs = i % 2 ? "walker_trousers_denim" : "walker_trousers_dark";
  const float tall = 0.92f + 0.04f * static_cast<float>(i % 4);
  Json parts = Json::array({Box("Body", {0, 1.15f, 0}, {0.42f, 0.6f, 0.24f}, coat),
                            Box("Head", {0, 1.6f, 0}, Vec3(0.24f), skin, "sphere"),
                            Box("Hair", {0, 1.67f, 0.02f}, {0.22f, 0.1f, 0.22f}, "walker_hair"),
                            Joint("HipL", {-0.11f, 0.85f, 0}, Box("Leg", {0, -0.42f, 0}, {0.15f, 0.84f, 0.17f}, legs)),
                            Joint("HipR", {0.11f, 0.85f, 0}, Box("Leg", {0, -0.42f, 0}, {0.15f, 0.84f, 0.17f}, legs)),
                            Joint("ArmL", {-0.27f, 1.42f, 0}, Box("Arm", {0, -0.3f, 0}, {0.11f, 0.6f, 0.12f}, coat)),
                            Joint("ArmR", {0.27f, 1.42f, 0}, Box("Arm", {0, -0.3f, 0}, {0.11f, 0.6f, 0.12f}, coat))});
  // Kinematic and without gravity, because Show sets the pose directly and physics must not move
  // the body as well.
  return {{"name", "Walker" + std::to_string(i)},
          {"scale", V(Vec3(tall))},
          {"components",
           Json::array({{{"type", "BoxCollider"}, {"size", V({0.5f, 1.75f, 0.4f})}, {"center", V({0, 0.88f, 0})}},
                        {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                        {{"type", "HurdlesDetection"}}})},
          {"children", std::move(parts)}};
}

// The white stripes of a crossing, running with the traffic, a stripe's width apart.
Json Stripes(int c, const Crossing& x) {
  Json stripes = Json::array();
  // Heading zero faces negative z, hence both minus signs: an `ahead` of (0, -1) gives a yaw of 0.
  const float yaw = glm::degrees(std::atan2(-x.ahead.x, -x.ahead.y));
  int k = 0;
  // Stripe middles start 0.45 m inside one edge and step by 1 m: a half width of 3 gives -2.55,
  // -1.55, -0.55, 0.45, 1.45 and 2.45, six stripes.
  for (float u = -x.halfWidth + 0.5f * kStripe + 0.2f; u <= x.halfWidth - 0.5f * kStripe - 0.2f; u += 2.0f * kStripe) {
    const Vec2 at = Ground(x.at) + RightOf(x.ahead) * u;
    Json stripe = Box("Stripe" + std::to_string(k++), {at.x, x.at.y + 0.012f, at.y},
                      {kStripe, 0.02f, 2.0f * x.halfDepth}, "crossing_stripe");
    stripe["rotation"] = V({0.0f, yaw, 0.0f});
    stripes.push_back(std::move(stripe));
  }
  return {{"name", "Crossing" + std::to_string(c)}, {"children", std::move(stripes)}};
}

}  // namespace

void Pedestrians::Start() {
  RoadMap* map = gameObject().GetComponent<RoadMap>();
  const TrafficDensity chosen = ReadTrafficDensity(Prefs(*this));
  // Leaving here keeps `flow_` null, which Update takes as having no walkers.
  if (!map || !map->level() || chosen == TrafficDensity::Off) return;
  const LevelDef& level = *map->level();
  map_ = Ref<RoadMap>(map);
  if (Traffic* traffic = gameObject().GetComponent<Traffic>()) traffic_ = Ref<Traffic>(traffic);
  const int perCrossing = 1;
  const RoadNetwork& roads = map->network();
  const int crossings = static_cast<int>(roads.crossings().size()) + static_cast<int>(roads.signals().size());
  // A count of zero or more in the level file wins, so 0 means no walkers even in a city; a
  // negative one leaves the choice to the area.
  const int normal = level.traffic.walkers >= 0 ? level.traffic.walkers
                     : level.area == "city"     ? 2 * crossings + kStrollers
                                                : 0;
  // Without a count from the level file, the density setting scales only the strollers, and each
  // crossing keeps its one walker. With 3 crossings `normal` is 12; if the density gives 6
  // strollers, the result is min(12, 3 + 6) = 9. The min also holds levels outside a city at 0.
  const int count = level.traffic.walkers >= 0
                        ? DensityCount(chosen, normal)
                        : std::min(normal, perCrossing * crossings + DensityCount(chosen, kStrollers));
  if (count <= 0) return;
  // Mixes the level into the world's seed, so levels differ while the same world seed and level
  // repeat the same walkers. Chapter 2, index 4 multiplies by 205; the + 1 keeps the factor above
  // zero for index 0.
  const uint64_t seed = world().random().seed() ^ (0xc2b2ae3d27d4eb4full * (level.chapter * 100 + level.index + 1));
  flow_ = std::make_unique<WalkerFlow>(roads, seed, count, perCrossing);

  Json nodes = Json::array();
  for (size_t i = 0; i < flow_->walkers().size(); ++i) nodes.push_back(WalkerNode(static_cast<int>(i)));
  // Stripes where the level has none: the crossings at the lights and those the level file adds (its crossing
  // boards' zebras are part of the level's own geometry).
  for (size_t c = 0; c < flow_->crossings().size(); ++c)
    if (flow_->crossings()[c].signal >= 0 || c < level.traffic.crossings.size())
      nodes.push_back(Stripes(static_cast<int>(c), flow_->crossings()[c]));
  std::string error;
  if (!InstantiateNodes(nodes, level.file + " walkers", gameObject(), error)) {
    LogError(gameObject().path() + ": no walkers: " + error);
    // Dropping the flow turns Update off, so no unseen walkers are reported to the traffic.
    flow_.reset();
    return;
  }
  for (size_t i = 0; i < flow_->walkers().size(); ++i) {
    Figure f;
    GameObject* body = gameObject().FindChild("Walker" + std::to_string(i));
    if (!body) continue;
    f.body = body->ref();
    if (GameObject* o = body->FindChild("HipL")) f.hipL = o->ref();
    if (GameObject* o = body->FindChild("HipR")) f.hipR = o->ref();
    if (GameObject* o = body->FindChild("ArmL")) f.armL = o->ref();
    if (GameObject* o = body->FindChild("ArmR")) f.armR = o->ref();
    figures_.push_back(f);
  }
  // Poses the bodies at once, since Update leaves them alone until the course runs.
  Show();
}

void Pedestrians::Update() {
  const RoadMap* map = map_.get();
  if (!flow_ || !map) return;
  if (!CourseRunning()) return;  // still through the briefing, a pause and the results
  Traffic* traffic = traffic_.get();
  const RoadUser player = Traffic::Player(world());
  WalkerStep step;
  step.dt = world().time().deltaTime;
  step.clock = map->Clock();
  step.traffic = traffic ? traffic->flow() : nullptr;
  // Points at a local, so it holds only for the Step call below.
  step.player = &player;
  flow_->Step(step);
  // Rebuilt after the step, so the traffic gets this frame's positions and a walker who has left
  // the road drops out.
  onRoad_.clear();
  for (const Walker& w : flow_->walkers())
    if (w.onRoad) onRoad_.push_back(w.position);
  walkersOnRoad = static_cast<int>(onRoad_.size());
  if (traffic) traffic->SetWalkersOnRoad(onRoad_);
  Show();
}

// Needs a live `flow_`; both callers have made sure of it.
void Pedestrians::Show() {
  const std::vector<Walker>& walkers = flow_->walkers();
  for (size_t i = 0; i < walkers.size() && i < figures_.size(); ++i) {
    const Walker& w = walkers[i];
    const Figure& f = figures_[i];
    GameObject* body = f.body.get();
    if (!body) continue;
    const float yaw = glm::degrees(std::atan2(-w.dir.x, -w.dir.y));
    body->transform().SetPositionAndRotation(w.position, QuatFromEulerDegrees({0.0f, yaw, 0.0f}));
    // A standing walker gets 0, which brings the limbs back to straight.
    const float swing = w.walking ? std::sin(w.stride) : 0.0f;
    const auto turn = [](ObjectRef joint, float degrees) {
      if (GameObject* o = joint.get()) o->transform().localRotation = QuatFromEulerDegrees({degrees, 0.0f, 0.0f});
    };
    // Each arm swings against the leg on its own side: at a swing of 1 the left hip turns 28
    // degrees and the left arm -22, with the right side mirrored.
    turn(f.hipL, kLegSwing * swing);
    turn(f.hipR, -kLegSwing * swing);
    turn(f.armL, -kArmSwing * swing);
    turn(f.armR, kArmSwing * swing);
  }
}

}  // namespace ds
