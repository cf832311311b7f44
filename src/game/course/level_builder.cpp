#include "game/course/level_builder.h"

#include <algorithm>
#include <cmath>

#include "game/course/level_pieces.h"
#include "game/signs/sign_boards.h"
#include "platform/mesh/car_model.h"

namespace ds {
namespace {

using Json = nlohmann::json;

constexpr float kRoadThickness = 0.2f;
constexpr float kKerbWidth = 0.3f;
constexpr float kKerbHeight = 0.12f;
constexpr float kLineWidth = 0.15f;
constexpr float kArrowEvery = 12.0f;  // metres between the arrows painted on a one-way road
constexpr float kZebraPitch = 1.0f;   // metres from one zebra stripe to the next, across the road
constexpr float kDeckThickness = 0.3f;
constexpr float kWallThickness = 0.3f;
constexpr float kGroundMargin = 40.0f;
constexpr float kGroundTop = -0.05f;     // just under the roads, so the two never fight for the same pixels
constexpr float kStartLift = 0.05f;      // the car settles onto its wheels from just above the road
constexpr float kTurnThreshold = 0.05f;  // sine of the smallest bend that gets a corner square (about 3 degrees)
constexpr float kLowGateScale = 0.6f;    // gates and the arch fit under a car park's next deck
constexpr float kOnTheGround = 0.05f;    // a surface whose top is no higher lies on the ground

Json V(Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// Surfaces lying on the ground or painted on a road pass `castsShadow` false: nothing under them could be shaded,
// and the sun's shadow map is spared drawing the whole level's area every frame.
Json Renderer(std::string_view mesh, std::initializer_list<std::string_view> materials, bool castsShadow = true) {
  Json list = Json::array();
  for (std::string_view m : materials)
    if (!m.empty()) list.push_back(std::string(m));
  Json renderer = {{"type", "MeshRenderer"}, {"mesh", std::string(mesh)}, {"materials", list}};
  if (!castsShadow) renderer["castShadows"] = false;
  return renderer;
}

Json Renderer(const PieceLook& look) {
  Json list = Json::array();
  for (std::string_view m : look.materials)
    if (!m.empty()) list.push_back(std::string(m));
  return {{"type", "MeshRenderer"}, {"mesh", std::string(look.mesh)}, {"materials", list}};
}

Json SolidBox(Vec3 size, Vec3 center) { return {{"type", "BoxCollider"}, {"size", V(size)}, {"center", V(center)}}; }

// Default placement values are left out: the level objects are many, and every key costs load time.
Json Node(const std::string& name, Vec3 position, Vec3 rotation, Vec3 scale, Json components) {
  Json node = {{"name", name}, {"components", std::move(components)}};
  if (position != Vec3(0.0f)) node["position"] = V(position);
  if (rotation != Vec3(0.0f)) node["rotation"] = V(rotation);
  if (scale != Vec3(1.0f)) node["scale"] = V(scale);
  return node;
}

Json Group(const std::string& name, Json children) { return {{"name", name}, {"children", std::move(children)}}; }

// A straight piece from a to b: its orientation (local +Z along the piece) and its frame.
struct Span {
  Vec3 a, b;
  float length;
  Vec3 rotation;  // Euler degrees: pitch, yaw
  Vec3 along, right, up;

  Span(Vec3 from, Vec3 to) : a(from), b(to) {
    const Vec3 d = to - from;
    length = glm::length(d);
    const float horizontal = std::hypot(d.x, d.z);
    rotation = {-glm::degrees(std::atan2(d.y, horizontal)), glm::degrees(std::atan2(d.x, d.z)), 0.0f};
    const Quat q = QuatFromEulerDegrees(rotation);
    along = q * Vec3(0, 0, 1);
    right = q * Vec3(1, 0, 0);
    up = q * Vec3(0, 1, 0);
  }
  // The point `s` metres along the top line, moved sideways and up in the piece's frame.
  Vec3 At(float s, float side = 0.0f, float lift = 0.0f) const { return a + along * s + right * side + up * lift; }
};

// A box lying along a span between s0 and s1, `width` across and `height` above (negative: below) the line.
Json SpanBox(const std::string& name, const Span& span, float s0, float s1, float side, float width, float height,
             std::string_view material, bool solid, bool castsShadow = true) {
  Json components = Json::array({Renderer("box", {material}, castsShadow)});
  if (solid) components.push_back({{"type", "BoxCollider"}});
  return Node(name, span.At(0.5f * (s0 + s1), side, 0.5f * height), span.rotation, {width, std::fabs(height), s1 - s0},
              std::move(components));
}

float Cross(Vec3 a, Vec3 b) {
  const Vec2 p = glm::normalize(Vec2(a.x, a.z)), q = glm::normalize(Vec2(b.x, b.z));
  return p.x * q.y - p.y * q.x;
}

struct Looks {
  std::string_view ground, road, line;
};

Looks AreaLooks(const std::string& area) {
  if (area == "carpark") return {"course_ground_lot", "course_deck", "course_line_yellow"};
  if (area == "ground") return {"course_grass", "course_asphalt", "course_line_white"};
  return {"course_pavement", "course_asphalt", "course_line_white"};
}

// A one-way road's arrows, pointing the way it is driven: a shaft and a two-bar head lying on the road.
void AddArrows(const Span& span, float s0, float s1, const std::string& id, std::string_view material, Json& track) {
  constexpr float kHead = 1.2f, kSplay = 35.0f;
  int n = 0;
  for (float s = s0 + 0.5f * kArrowEvery; s + 2.0f < s1; s += kArrowEvery, ++n) {
    const std::string arrow = id + "Arrow" + std::to_string(n);
    track.push_back(SpanBox(arrow, span, s - 1.5f, s + 1.4f, 0.0f, 0.3f, 0.03f, material, false, false));
    const float back = 0.5f * kHead * std::cos(glm::radians(kSplay)),
                out = 0.5f * kHead * std::sin(glm::radians(kSplay));
    for (float side : {-1.0f, 1.0f})
      track.push_back(Node(arrow + (side < 0 ? "L" : "R"), span.At(s + 1.5f - back, side * out, 0.015f),
                           span.rotation - Vec3(0.0f, side * kSplay, 0.0f), {0.3f, 0.03f, kHead},
                           Json::array({Renderer("box", {material}, false)})));
  }
}

void AddRoad(const RoadDef& road, size_t r, const Looks& looks, Json& track) {
  const size_t n = road.points.size();
  auto bends = [&](size_t i) {  // an interior point where the road turns
    return i > 0 && i + 1 < n &&
           std::fabs(Cross(road.points[i] - road.points[i - 1], road.points[i + 1] - road.points[i])) > kTurnThreshold;
  };
  const float half = 0.5f * road.width;
  const std::string base = "Road" + std::to_string(r) + "_";
  for (size_t i = 0; i + 1 < n; ++i) {
    const Span span(road.points[i], road.points[i + 1]);
    const std::string id = base + std::to_string(i);
    const bool raised = std::max(span.a.y, span.b.y) > kOnTheGround;  // a ramp or deck road shades what is below
    track.push_back(SpanBox(id, span, 0.0f, span.length, 0.0f, road.width, -kRoadThickness, looks.road, true, raised));
    // Kerbs and lines stop where a bend's corner square begins.
    const float s0 = bends(i) ? half : 0.0f;
    const float s1 = span.length - (bends(i + 1) ? half : 0.0f);
    if (road.kerbs && s1 - s0 > 0.5f)
      for (float side : {-1.0f, 1.0f})
        track.push_back(SpanBox(id + (side < 0 ? "KerbL" : "KerbR"), span, s0, s1, side * (half + 0.5f * kKerbWidth),
                                kKerbWidth, kKerbHeight, "course_kerb", true));
    if (road.lines && s1 - s0 > 3.0f)
      track.push_back(
          SpanBox(id + "Line", span, s0 + 1.0f, s1 - 1.0f, 0.0f, kLineWidth, 0.02f, looks.line, false, false));
    if (road.oneWay) AddArrows(span, s0, s1, id, looks.line, track);
    if (bends(i + 1)) {
      const Vec3 corner = road.points[i + 1];
      track.push_back(
          Node(base + "Corner" + std::to_string(i + 1), corner - Vec3(0, 0.5f * kRoadThickness, 0),
               {0.0f, span.rotation.y, 0.0f}, {road.width, kRoadThickness, road.width},
               Json::array({Renderer("box", {looks.road}, corner.y > kOnTheGround), {{"type", "BoxCollider"}}})));
    }
  }
}

// The zebra of a pedestrian-crossing board: white stripes across the road where its crossing lies.
void AddZebra(const SignDef& sign, size_t i, Json& track) {
  const float h = glm::radians(sign.heading);
  const Vec3 ahead{-std::sin(h), 0.0f, -std::cos(h)}, across{std::cos(h), 0.0f, -std::sin(h)};
  const Vec3 centre = sign.at + ahead * kCrossingPastBoard + Vec3(0.0f, 0.0125f, 0.0f);
  const int stripes = static_cast<int>(sign.width / kZebraPitch);
  for (int k = 0; k < stripes; ++k)
    track.push_back(
        Node("Zebra" + std::to_string(i) + "_" + std::to_string(k),
             centre + across * ((static_cast<float>(k) - 0.5f * static_cast<float>(stripes - 1)) * kZebraPitch),
             {0.0f, sign.heading, 0.0f}, {0.5f, 0.025f, 3.0f},
             Json::array({Renderer("box", {"course_line_white"}, false)})));
}

Json Piece(const std::string& name, const PieceLook& look, const PieceDef& piece, bool obstacle) {
  Json components = Json::array({Renderer(look)});
  if (look.colliderSize.x > 0.0f) components.push_back(SolidBox(look.colliderSize, look.colliderCenter));
  if (obstacle) components.push_back({{"type", "HurdlesDetection"}});
  return Node(name, piece.at, {0.0f, piece.heading, 0.0f}, Vec3(1.0f), std::move(components));
}

constexpr std::string_view kParkedPaints[] = {"course_parked_red",   "course_parked_blue",  "course_parked_silver",
                                              "course_parked_white", "course_parked_green", "course_parked_black"};

// Level files name only known car models.
Json ParkedCar(const std::string& name, const PieceDef& piece, size_t i) {
  const CarModelInfo& carInfo = GetCarModelInfo(piece.model);
  const std::string mesh = "car/" + carInfo.name;
  const std::string_view paint = kParkedPaints[i % std::size(kParkedPaints)];
  Json car = Node(name, piece.at, {0.0f, piece.heading, 0.0f}, Vec3(1.0f),
                  Json::array({Renderer(mesh, {paint, "course_car_glass", "course_car_trim", "course_car_lights",
                                               "course_car_indicator"}),
                               SolidBox(carInfo.bodySize, carInfo.colliderCenter),
                               {{"type", "HurdlesDetection"}}}));
  static constexpr const char* kWheels[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  Json wheels = Json::array();
  for (int w = 0; w < 4; ++w)
    wheels.push_back(Node(kWheels[w], carInfo.wheelPositions[w], Vec3(0.0f), Vec3(1.0f),
                          Json::array({Renderer(mesh + "/wheel", {"course_tyre", "course_rim"})})));
  car["children"] = std::move(wheels);
  return car;
}

// The span of everything placed, for the ground under it.
struct Bounds {
  Vec2 lo{1e9f}, hi{-1e9f};
  void Add(Vec3 p, float pad = 0.0f) {
    lo = glm::min(lo, Vec2(p.x, p.z) - pad);
    hi = glm::max(hi, Vec2(p.x, p.z) + pad);
  }
};

Bounds LevelBounds(const LevelDef& level) {
  Bounds b;
  b.Add(level.start);
  b.Add(level.finish.at);
  for (const RoadDef& r : level.roads)
    for (Vec3 p : r.points) b.Add(p, r.width);
  for (const DeckDef& d : level.decks) b.Add(d.at, 0.5f * std::max(d.size.x, d.size.y));
  for (const PieceDef& p : level.scenery) b.Add(p.at, 8.0f);
  return b;
}

constexpr float kSignScale = 1.8f;    // the post's 0.6 m plate becomes 1.1 m: large enough to read on the way
constexpr float kSignSetBack = 1.2f;  // metres from the road's edge to the post
constexpr float kSignLead = 8.0f;     // the trigger starts this far before the board, so the panel shows while
                                      // the board is still ahead and on screen
constexpr float kSignReach = 2.0f;    // ...and ends this far past it
constexpr float kTriggerHeight = 3.0f;

// The board: a trigger across the road carrying the sign's tag and TrafficBoardsGuidance, its post beside the road
// with the plate facing the oncoming car (the mesh's plate faces +Z; a heading of 0 drives towards -Z).
Json Board(const std::string& name, const SignDef& sign) {
  const SignBoard* known = FindSignBoard(sign.tag);  // never null: ParseLevel refuses unknown tags
  const float side = (sign.leftSide ? -1.0f : 1.0f) * (0.5f * sign.width + kSignSetBack);
  Json post = Node(
      "Post", {side, 0.0f, 0.0f}, Vec3(0.0f), Vec3(kSignScale),
      Json::array({Renderer(known->plate, {"guidance_sign_post", "guidance_sign_" + sign.tag, "guidance_sign_back"}),
                   SolidBox({0.15f, 2.1f, 0.15f}, {0.0f, 1.05f, 0.0f})}));
  Json board = Node(name, sign.at, {0.0f, sign.heading, 0.0f}, Vec3(1.0f),
                    Json::array({{{"type", "BoxCollider"},
                                  {"isTrigger", true},
                                  {"size", V({sign.width, kTriggerHeight, kSignLead + kSignReach})},
                                  {"center", V({0.0f, 0.5f * kTriggerHeight, 0.5f * (kSignLead - kSignReach)})}},
                                 {{"type", "TrafficBoardsGuidance"}}}));
  board["tag"] = sign.tag;
  board["children"] = Json::array({std::move(post)});
  return board;
}

// The zone: an invisible trigger before a turn, tagged with the indicator it asks for.
Json IndicatorZone(const std::string& name, const ZoneDef& zone) {
  Json node = Node(name, zone.at, {0.0f, zone.heading, 0.0f}, Vec3(1.0f),
                   Json::array({{{"type", "BoxCollider"},
                                 {"isTrigger", true},
                                 {"size", V({zone.width, kTriggerHeight, zone.length})},
                                 {"center", V({0.0f, 0.5f * kTriggerHeight, 0.0f})}},
                                {{"type", "Instructions"}}}));
  node["tag"] = zone.right ? "RightIndicator" : "LeftIndicator";
  return node;
}

}  // namespace

Json BuildLevelNode(const LevelDef& level, const std::filesystem::path& levelsDir) {
  Json children = Json::array();
  const float gateHeight = level.area == "carpark" ? kLowGateScale : 1.0f;
  if (!level.checkpoints.empty()) {
    Json gates = Json::array();
    Json paths = Json::array();
    for (size_t i = 0; i < level.checkpoints.size(); ++i) {
      const GateDef& g = level.checkpoints[i];
      const std::string name = "CP" + std::to_string(i);
      Json gate = Node(
          name, g.at, {0.0f, g.heading, 0.0f}, {g.width / 8.0f, gateHeight, 1.0f},
          Json::array(
              {Renderer("prop/checkpoint", {"course_gate_post", "course_gate_banner"}),
               {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", V({8, 3, 1.2f})}, {"center", V({0, 1.5f, 0})}},
               {{"type", "CheckPoints"}},
               {{"type", "ThemedMaterials"},
                {"safe", Json::array({"course_gate_post_safe", "course_gate_banner_safe"})}}}));
      gate["active"] = i == 0;  // the manager shows one at a time; the rest start hidden and cost nothing
      gates.push_back(std::move(gate));
      paths.push_back(name);
    }
    Json group = Group("Checkpoints", std::move(gates));
    group["components"] = Json::array({{{"type", "CheckPointManager"}, {"checkPoints", std::move(paths)}}});
    children.push_back(std::move(group));
  }

  const GateDef& f = level.finish;
  Json finish = Node("Finish", f.at, {0.0f, f.heading, 0.0f}, Vec3(1.0f),
                     Json::array({{{"type", "BoxCollider"},
                                   {"isTrigger", true},
                                   {"size", V({f.width, 3 * gateHeight, 1.5f})},
                                   {"center", V({0, 1.5f * gateHeight, 0})}},
                                  {{"type", "FinishGame"}}}));
  finish["children"] =
      Json::array({Node("Arch", Vec3(0.0f), Vec3(0.0f), {f.width / 10.0f, gateHeight, 1.0f},
                        Json::array({Renderer("prop/finish_arch",
                                              {"course_arch_frame", "course_chequer_light", "course_chequer_dark"})})),
                   Node("Line", {0, 0.01f, 0}, Vec3(0.0f), {f.width, 0.02f, 0.8f},
                        Json::array({Renderer("box", {"course_finish_line"}, false)}))});
  children.push_back(std::move(finish));

  for (size_t i = 0; i < level.signs.size(); ++i) children.push_back(Board("Sign" + std::to_string(i), level.signs[i]));
  for (size_t i = 0; i < level.indicators.size(); ++i)
    children.push_back(IndicatorZone("Zone" + std::to_string(i), level.indicators[i]));

  // The route rides on the level object, so whatever drives the shown level finds the one it needs.
  Json route = Json::array();
  for (Vec3 p : level.route) route.push_back(V(p));
  return {{"name", "Level" + std::to_string(level.index)},
          {"active", false},
          {"components", Json::array({{{"type", "DrivingRoute"}, {"points", std::move(route)}},
                                      {{"type", "LevelGeometry"},
                                       {"levels", levelsDir.string()},
                                       {"chapter", level.chapter},
                                       {"index", level.index}},
                                      {{"type", "RoadMap"}},
                                      {{"type", "Traffic"}},
                                      {{"type", "Pedestrians"}}})},
          {"children", std::move(children)}};
}

Json BuildLevelGeometry(const LevelDef& level) {
  const Looks looks = AreaLooks(level.area);
  const Bounds bounds = LevelBounds(level);
  const Vec2 size = bounds.hi - bounds.lo + 2.0f * kGroundMargin;
  const Vec2 mid = 0.5f * (bounds.lo + bounds.hi);
  Json pieces = Json::array();
  pieces.push_back(Node("Ground", {mid.x, kGroundTop - 0.5f, mid.y}, Vec3(0.0f), {size.x, 1.0f, size.y},
                        Json::array({Renderer("box", {looks.ground}, false), {{"type", "BoxCollider"}}})));

  // Pieces sit directly under the level object, not in groups: every level of nesting costs load time.
  for (size_t r = 0; r < level.roads.size(); ++r) AddRoad(level.roads[r], r, looks, pieces);
  for (size_t i = 0; i < level.signs.size(); ++i)
    if (level.signs[i].tag == "pedestrianwalk") AddZebra(level.signs[i], i, pieces);
  for (size_t d = 0; d < level.decks.size(); ++d) {
    const DeckDef& deck = level.decks[d];
    pieces.push_back(
        Node("Deck" + std::to_string(d), deck.at - Vec3(0, 0.5f * kDeckThickness, 0), Vec3(0.0f),
             {deck.size.x, kDeckThickness, deck.size.y},
             Json::array({Renderer("box", {"course_deck"}, deck.at.y > kOnTheGround), {{"type", "BoxCollider"}}})));
  }
  for (size_t w = 0; w < level.walls.size(); ++w) {
    const WallDef& wall = level.walls[w];
    const Span span(wall.from, wall.to);
    pieces.push_back(SpanBox("Wall" + std::to_string(w), span, 0.0f, span.length, 0.0f, kWallThickness, wall.height,
                             "course_wall", true));
  }
  int heads = 0;  // the road map numbers the signal heads in scenery order
  for (size_t i = 0; i < level.scenery.size(); ++i) {
    const PieceDef& p = level.scenery[i];
    if (p.kind == "traffic_light") {
      // A piece's heading is where its front looks; the light's lamps are on its mesh's +Z side, so it turns round.
      PieceDef light = p;
      light.heading += 180.0f;
      pieces.push_back(Piece(p.kind + std::to_string(i), *FindScenery(p.kind), light, false));
      pieces.back()["components"].push_back({{"type", "SignalLamps"}, {"head", heads++}});
      continue;
    }
    pieces.push_back(Piece(p.kind + std::to_string(i), *FindScenery(p.kind), p, false));
  }
  for (size_t i = 0; i < level.bays.size(); ++i)
    pieces.push_back(Piece("Bay" + std::to_string(i), BayLook(), level.bays[i], false));
  for (size_t i = 0; i < level.obstacles.size(); ++i) {
    const PieceDef& p = level.obstacles[i];
    const std::string name = p.kind + std::to_string(i);
    pieces.push_back(p.kind == "car" ? ParkedCar(name, p, i) : Piece(name, *FindObstacle(p.kind), p, true));
  }
  return pieces;
}

Json StartPlacement(const LevelDef& level) {
  return {{"position", V(level.start + Vec3(0, kStartLift, 0))}, {"rotation", V({0.0f, level.startHeading, 0.0f})}};
}

}  // namespace ds
