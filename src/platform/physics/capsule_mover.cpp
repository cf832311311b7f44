// The walker's capsule: each move lifts by the step height, slides along what it meets, then settles back down.
// Built on the world's public capsule sweeps; no Bullet type is needed here.
#include "platform/physics/capsule_mover.h"

#include <algorithm>
#include <cmath>

namespace ds {
namespace {

constexpr float kTerminalSpeed = 50.0f;  // m/s; the fastest fall
constexpr int kSlideIterations = 4;
constexpr float kEdgeProbeInset = 0.01f;  // metres past a contact where the ground under it is probed
constexpr float kEdgeProbeDepth = 0.05f;
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

bool Finite(float v) { return std::isfinite(v); }
bool Finite(glm::vec3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }

}  // namespace

struct CapsuleMover::Attempt {
  glm::vec3 centre;
  bool grounded;
};

std::string ValidateCapsuleMoverDef(const CapsuleMoverDef& def) {
  if (!Finite(def.feet)) return "feet must be finite";
  if (!Finite(def.radius) || def.radius < 0.05f) return "radius must be finite and >= 0.05";
  if (!Finite(def.height) || def.height < 2.0f * def.radius) return "height must be at least twice the radius";
  if (!Finite(def.stepHeight) || def.stepHeight < 0.0f || def.stepHeight >= def.height - def.radius) {
    return "stepHeight must be >= 0 and below the top of the capsule's lower half";
  }
  if (!Finite(def.slopeLimitDegrees) || def.slopeLimitDegrees <= 0.0f || def.slopeLimitDegrees >= 90.0f) {
    return "slopeLimitDegrees must be between 0 and 90";
  }
  if (!Finite(def.skinWidth) || def.skinWidth < 0.001f || def.skinWidth > 0.25f * def.radius) {
    return "skinWidth must be between 0.001 and a quarter of the radius";
  }
  if ((def.mask & ~CollisionLayer::All) != 0) return "mask has bits outside the known layers";
  return {};
}

std::unique_ptr<CapsuleMover> CapsuleMover::Create(PhysicsWorld& world, const CapsuleMoverDef& def,
                                                   std::string* error) {
  if (std::string problem = ValidateCapsuleMoverDef(def); !problem.empty()) {
    if (error != nullptr) *error = std::move(problem);
    return nullptr;
  }
  BodyDef body;
  body.type = BodyType::Kinematic;
  body.shape.type = ShapeType::Capsule;
  body.shape.radius = def.radius;
  body.shape.height = def.height - 2.0f * def.radius;
  body.pose.position = def.feet + kUp * (0.5f * def.height);
  body.layer = CollisionLayer::Walker;
  body.userData = def.userData;
  const BodyId id = world.CreateBody(body, error);
  if (id.IsNull()) return nullptr;
  return std::unique_ptr<CapsuleMover>(new CapsuleMover(world, def, id));
}

CapsuleMover::CapsuleMover(PhysicsWorld& world, const CapsuleMoverDef& def, BodyId body)
    : world_(world),
      def_(def),
      body_(body),
      cylinder_(def.height - 2.0f * def.radius),
      minGroundNormalY_(std::cos(glm::radians(def.slopeLimitDegrees))),
      centre_(def.feet + kUp * (0.5f * def.height)) {}

CapsuleMover::~CapsuleMover() { world_.DestroyBody(body_); }

glm::vec3 CapsuleMover::Feet() const { return centre_ - kUp * (0.5f * def_.height); }

void CapsuleMover::Teleport(glm::vec3 feet) {
  if (!Finite(feet)) return;
  centre_ = feet + kUp * (0.5f * def_.height);
  fallSpeed_ = 0.0f;
  grounded_ = false;
  world_.SetPose(body_, {centre_, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)});
}

void CapsuleMover::Move(glm::vec3 velocity, float dt) {
  if (!Finite(velocity) || !Finite(dt) || dt <= 0.0f) return;
  if (grounded_) fallSpeed_ = 0.0f;
  fallSpeed_ = std::max(fallSpeed_ + world_.Gravity().y * dt, -kTerminalSpeed);
  const glm::vec3 horizontal = glm::vec3(velocity.x, 0.0f, velocity.z) * dt;
  const float vertical = (velocity.y + fallSpeed_) * dt;
  const bool stepUp = grounded_ && vertical <= 0.0f && glm::length(horizontal) > 1.0e-6f;
  Attempt attempt = TryMove(horizontal, vertical, stepUp);
  // Lifting onto something that is not walkable ground would climb steep slopes step by step: walk flat instead.
  if (stepUp && !attempt.grounded) attempt = TryMove(horizontal, vertical, false);
  centre_ = attempt.centre;
  grounded_ = attempt.grounded;
  if (grounded_) fallSpeed_ = 0.0f;
  world_.SetPose(body_, {centre_, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)});
}

CapsuleMover::Attempt CapsuleMover::TryMove(glm::vec3 horizontal, float vertical, bool stepUp) const {
  const float skin = def_.skinWidth;
  glm::vec3 pos = centre_;

  const float rise = stepUp ? def_.stepHeight : std::max(vertical, 0.0f);
  float lifted = 0.0f;
  if (rise > 0.0f) {
    const QueryHit ceiling = Sweep(pos, pos + kUp * rise);
    lifted = ceiling.hit ? std::max(0.0f, ceiling.fraction * rise - skin) : rise;
    pos.y += lifted;
  }

  pos = Slide(pos, horizontal, true);

  // Down: undo the lift, fall, and while walking stick to ground up to a step below.
  const float drop = (stepUp ? lifted : 0.0f) + std::max(-vertical, 0.0f);
  const float snap = grounded_ && vertical <= 0.0f ? def_.stepHeight : 0.0f;
  if (drop + snap <= 0.0f) return {pos, false};
  const float reach = drop + snap + skin;
  const QueryHit ground = Sweep(pos, pos - kUp * reach);
  if (!ground.hit) return {pos - kUp * drop, false};
  const float gap = std::max(0.0f, ground.fraction * reach - skin);
  // An edge counts as ground only within stepping reach: the side of the capsule also touches higher edges.
  const bool edgeInReach = ground.point.y <= centre_.y - 0.5f * def_.height + def_.stepHeight + skin;
  if (Walkable(ground.normal) || (edgeInReach && WalkableBeyond(ground.point, pos))) return {pos - kUp * gap, true};
  if (gap > drop) return {pos - kUp * drop, false};  // steep ground below, only within snapping reach
  // Steep ground: slide down along it with what is left of the drop.
  pos -= kUp * gap;
  const glm::vec3 rest = -kUp * (drop - gap);
  return {Slide(pos, rest - ground.normal * glm::dot(rest, ground.normal), false), false};
}

glm::vec3 CapsuleMover::Slide(glm::vec3 pos, glm::vec3 motion, bool wallsOnly) const {
  for (int i = 0; i < kSlideIterations; ++i) {
    const float length = glm::length(motion);
    if (length < 1.0e-5f) break;
    const QueryHit hit = Sweep(pos, pos + motion);
    if (!hit.hit) return pos + motion;
    const glm::vec3 direction = motion / length;
    const float travel = std::max(0.0f, hit.fraction * length - def_.skinWidth);
    pos += direction * travel;
    glm::vec3 normal = hit.normal;
    // Walking treats steep surfaces as upright walls, so sliding along them never lifts the walker.
    if (wallsOnly && !Walkable(normal)) {
      normal.y = 0.0f;
      if (glm::length(normal) < 1.0e-4f) break;
      normal = glm::normalize(normal);
    }
    const glm::vec3 rest = direction * (length - travel);
    motion = rest - normal * glm::dot(rest, normal);
  }
  return pos;
}

// A capsule landing on the edge of a step gets the edge's slanted normal. The surface just beyond the contact,
// away from the capsule's axis, tells a step (flat top: walkable) from a steep slope (more of the same slope).
bool CapsuleMover::WalkableBeyond(glm::vec3 contact, glm::vec3 centre) const {
  glm::vec3 outward(contact.x - centre.x, 0.0f, contact.z - centre.z);
  if (glm::length(outward) > 1.0e-5f) outward = glm::normalize(outward) * kEdgeProbeInset;
  const glm::vec3 top = contact + outward + kUp * kEdgeProbeDepth;
  const QueryHit below = world_.Raycast(top, top - kUp * (2.0f * kEdgeProbeDepth), {def_.mask, body_});
  return below.hit && Walkable(below.normal);
}

QueryHit CapsuleMover::Sweep(glm::vec3 from, glm::vec3 to) const {
  return world_.CastCapsule(from, to, def_.radius, cylinder_, {def_.mask, body_});
}

}  // namespace ds
