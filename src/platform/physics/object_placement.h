#pragma once
// An object's place in the world taken from its transform chain: position, rotation and the product of the scales.
// Exact for the scene graphs of this game (no non-uniform scale under a rotated parent) and cheaper than matrices,
// so the physics can compare it every step to find objects that game code moved.
#include "platform/core/game_object.h"

namespace ds {

struct ObjectPlacement {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};
  friend bool operator==(const ObjectPlacement&, const ObjectPlacement&) = default;
};

inline ObjectPlacement ObjectPlacementOf(const GameObject& object) {
  const Transform& t = object.transform();
  ObjectPlacement p{t.localPosition, t.localRotation, t.localScale};
  for (const GameObject* up = object.parent(); up != nullptr; up = up->parent()) {
    const Transform& u = up->transform();
    p.position = u.localPosition + u.localRotation * (u.localScale * p.position);
    p.rotation = u.localRotation * p.rotation;
    p.scale = u.localScale * p.scale;
  }
  return p;
}

}  // namespace ds
