#pragma once
// Plain types of the physics layer: handles, layers, body and trigger definitions, events and query results.
// Only glm and standard types here; Bullet stays inside the .cpp files of this folder.
//
// [SECTION] Handles
// [SECTION] Collision layers
// [SECTION] Shapes and definitions
// [SECTION] Events
// [SECTION] Queries
#include <compare>
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace ds {

// [SECTION] Handles

// A generation-checked reference to a slot of the world. `{}` is null; a destroyed object's id reads as stale.
template <typename Tag>
struct PhysicsHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 only for the null handle; bumped whenever the slot is freed

  bool IsNull() const { return generation == 0; }
  friend bool operator==(PhysicsHandle, PhysicsHandle) = default;
  friend auto operator<=>(PhysicsHandle, PhysicsHandle) = default;
};

using BodyId = PhysicsHandle<struct BodyTag>;        // a rigid body or a trigger volume
using VehicleId = PhysicsHandle<struct VehicleTag>;  // a raycast wheel rig attached to a chassis body

// [SECTION] Collision layers

// One bit per layer. A pair collides when each one's layer is in the other's mask. On top of the masks, the world
// never pairs a trigger with a trigger or with a static body, nor two bodies that are both static or kinematic.
namespace CollisionLayer {
inline constexpr uint32_t Default = 1u << 0;
inline constexpr uint32_t Static = 1u << 1;  // level geometry, for queries that want the world only
inline constexpr uint32_t Vehicle = 1u << 2;
inline constexpr uint32_t Walker = 1u << 3;
inline constexpr uint32_t Trigger = 1u << 4;
inline constexpr uint32_t All = 0xFFFFu;
inline constexpr uint32_t Solid = All & ~Trigger;  // what queries and movers see unless told otherwise
}  // namespace CollisionLayer

// [SECTION] Shapes and definitions

enum class BodyType : uint8_t { Static, Kinematic, Dynamic };

enum class ShapeType : uint8_t {
  Box,           // halfExtents
  Sphere,        // radius
  Capsule,       // radius, height between the hemisphere centres, along local Y
  ConvexHull,    // points (at least 4)
  TriangleMesh,  // points as vertices + indices, triangles; static bodies only
  Compound,      // boxes; Bullet allocates on every step a compound touches something, so moving bodies use hulls
};

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// One box of a compound shape, placed in the body's frame.
struct BoxPart {
  glm::vec3 halfExtents{0.5f};
  Pose pose;
};

struct ShapeDef {
  ShapeType type = ShapeType::Box;
  glm::vec3 halfExtents{0.5f};
  float radius = 0.5f;
  float height = 1.0f;
  std::vector<glm::vec3> points;
  std::vector<uint32_t> indices;
  std::vector<BoxPart> boxes;
};

// Everything a body is made from. The defaults make a 1 kg dynamic unit box at the origin.
struct BodyDef {
  BodyType type = BodyType::Dynamic;
  ShapeDef shape;
  float mass = 1.0f;  // kg; used by dynamic bodies, must be > 0 for them
  float friction = 0.5f;
  float restitution = 0.0f;      // 0..1
  float linearDamping = 0.0f;    // 0..1
  float angularDamping = 0.05f;  // 0..1
  bool useGravity = true;
  Pose pose;
  uint32_t layer = CollisionLayer::Default;  // exactly one bit
  uint32_t mask = CollisionLayer::All;
  uint64_t userData = 0;  // the owner's own id, handed back in events and hits
};

// A volume that reports what is inside it and pushes nothing: a box, a sphere or a capsule.
struct TriggerDef {
  ShapeDef shape;
  Pose pose;
  uint32_t mask = CollisionLayer::Solid;  // which body layers it reports
  uint64_t userData = 0;
};

struct PhysicsWorldDef {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  float fixedStep = 1.0f / 120.0f;  // seconds per Step()
};

// [SECTION] Events

enum class TriggerPhase : uint8_t { Enter, Stay, Exit };

// One trigger/body overlap change. Events carry ids and values only, so they outlive the step that made them.
struct TriggerEvent {
  TriggerPhase phase = TriggerPhase::Enter;
  BodyId trigger;
  BodyId other;
  uint64_t triggerUserData = 0;
  uint64_t otherUserData = 0;
};

// The first step of a contact episode between two bodies, at least one of them dynamic. An episode lasts while
// they touch and ends once they have been apart for a second, so a car pushing on a wall, or rebounding off it
// and rolling back, is one collision.
struct CollisionEvent {
  BodyId a;
  BodyId b;
  uint64_t userDataA = 0;
  uint64_t userDataB = 0;
  glm::vec3 point{0.0f};     // world position of the deepest contact
  glm::vec3 normal{0.0f};    // world contact normal, pointing from b towards a
  float impactSpeed = 0.0f;  // m/s the two were closing along the normal just before they touched
};

// [SECTION] Queries

struct QueryFilter {
  uint32_t mask = CollisionLayer::Solid;
  BodyId ignore;  // e.g. the caster's own body
};

struct QueryHit {
  bool hit = false;
  BodyId body;
  uint64_t userData = 0;
  float fraction = 1.0f;  // along the cast, 0 at `from`, 1 at `to`
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // facing the caster
};

}  // namespace ds
