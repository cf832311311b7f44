#pragma once
// Fits the sun's orthographic shadow view around the near part of the camera's frustum.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/gfx/frustum.h"

namespace ds {

struct ShadowFit {
  glm::mat4 viewProjection{1.0f};  // world to the shadow map's clip space
  float texelSize = 0.0f;          // world size of one shadow-map texel
  Frustum receivers{};             // the view from its near plane to the shadow distance: where shadows are seen
  float lowestReceiver = 0.0f;     // the height of the lowest point of that view
};

// Covers the camera frustum from its near plane to `distance` metres with a square map of `mapSize` texels, and
// reaches `casterReach` metres further towards the sun so that tall things outside the view still cast into it.
// The fit is a sphere, so it does not change size as the camera turns, and it moves in whole texels, so shadow
// edges do not crawl as the camera drives.
ShadowFit FitShadowToCamera(const glm::mat4& view, const glm::mat4& projection, glm::vec3 sunDirection, float distance,
                            int mapSize, float casterReach);

// Whether the shadow `caster` throws along `sunDirection` can fall inside the fit's receivers: the box swept down
// the sun's rays to the lowest receiver (no lower than `lowestSurface`, the bottom of whatever is in view, and at
// most `casterReach` metres) must touch them. Most of what the map's square holds (behind the camera, beside the
// view) fails, and is not drawn into the map.
bool CastsIntoView(const ShadowFit& fit, const BoundingBox& caster, glm::vec3 sunDirection, float casterReach,
                   float lowestSurface);

// Whether every sun ray through `caster` meets the underside of `slab` (a solid box filling its bounds, such as a car
// park's deck) above it. Such a caster adds nothing to the map: wherever its shadow falls, the slab's falls too, and
// the slab is nearer the sun.
bool InShadowOfSlab(const BoundingBox& caster, const BoundingBox& slab, glm::vec3 sunDirection);

}  // namespace ds
