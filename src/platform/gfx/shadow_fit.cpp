#include "platform/gfx/shadow_fit.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

namespace ds {
namespace {

// The clip-space depth (-1..1) of a point `distance` metres in front of the camera.
float DepthOfDistance(const glm::mat4& projection, float distance) {
  const glm::vec4 clip = projection * glm::vec4(0.0f, 0.0f, -distance, 1.0f);
  return std::clamp(clip.z / clip.w, -1.0f, 1.0f);
}

}  // namespace

ShadowFit FitShadowToCamera(const glm::mat4& view, const glm::mat4& projection, glm::vec3 sunDirection, float distance,
                            int mapSize, float casterReach) {
  const glm::mat4 clipToWorld = glm::inverse(projection * view);
  const auto toWorld = [&](float x, float y, float depth) {
    const glm::vec4 world = clipToWorld * glm::vec4(x, y, depth, 1.0f);
    return glm::vec3(world) / world.w;
  };
  // The smallest sphere around the slice has its centre on the view axis, where the near and far corners are
  // equally far away (or at the far end, when the far corners are that much wider).
  const float farDepth = DepthOfDistance(projection, distance);
  const glm::vec3 nearCentre = toWorld(0.0f, 0.0f, -1.0f), farCentre = toWorld(0.0f, 0.0f, farDepth);
  float nearReach = 0.0f, farReach = 0.0f;
  for (float x : {-1.0f, 1.0f}) {
    for (float y : {-1.0f, 1.0f}) {
      nearReach = std::max(nearReach, glm::length(toWorld(x, y, -1.0f) - nearCentre));
      farReach = std::max(farReach, glm::length(toWorld(x, y, farDepth) - farCentre));
    }
  }
  const float length = glm::length(farCentre - nearCentre);
  const float along =
      length > 0.0f
          ? std::clamp((length * length + farReach * farReach - nearReach * nearReach) / (2.0f * length), 0.0f, length)
          : 0.0f;
  const glm::vec3 centre = nearCentre + (length > 0.0f ? (farCentre - nearCentre) / length : glm::vec3(0.0f)) * along;
  float radius = std::max(std::hypot(along, nearReach), std::hypot(length - along, farReach));
  radius = std::ceil(radius * 16.0f) / 16.0f;  // rounding hides float noise that would make the size flicker

  const glm::vec3 towardsGround = glm::normalize(sunDirection);
  const glm::vec3 up = std::abs(towardsGround.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::vec3 eye = centre - towardsGround * (radius + casterReach);
  const glm::mat4 lightView = glm::lookAt(eye, centre, up);
  glm::mat4 lightProjection = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + casterReach);

  // Move the map by the fraction of a texel that puts the world origin on a texel corner.
  const glm::vec4 origin = lightProjection * lightView * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  const glm::vec2 texels = glm::vec2(origin) * (static_cast<float>(mapSize) * 0.5f);
  const glm::vec2 offset = (glm::round(texels) - texels) * (2.0f / static_cast<float>(mapSize));
  lightProjection[3][0] += offset.x;
  lightProjection[3][1] += offset.y;

  ShadowFit fit{lightProjection * lightView, 2.0f * radius / static_cast<float>(mapSize)};
  fit.receivers = FrustumFromMatrix(projection * view);
  const glm::vec3 eyeAt = glm::vec3(glm::inverse(view)[3]);
  const glm::vec3 forward = glm::normalize(farCentre - nearCentre);
  fit.receivers.planes[5] = glm::vec4(-forward, glm::dot(forward, eyeAt) + distance);  // the far plane at `distance`
  fit.lowestReceiver = INFINITY;
  for (float depth : {-1.0f, farDepth}) {
    for (float x : {-1.0f, 1.0f}) {
      for (float y : {-1.0f, 1.0f}) fit.lowestReceiver = std::min(fit.lowestReceiver, toWorld(x, y, depth).y);
    }
  }
  return fit;
}

bool CastsIntoView(const ShadowFit& fit, const BoundingBox& caster, glm::vec3 sunDirection, float casterReach,
                   float lowestSurface) {
  const glm::vec3 down = glm::normalize(sunDirection);
  const float lowest = std::max(fit.lowestReceiver, lowestSurface);
  float length = casterReach;
  if (down.y < -0.05f) length = std::clamp((caster.max.y - lowest) / -down.y, 0.0f, casterReach);
  const glm::vec3 sweep = down * length;
  const BoundingBox swept{glm::min(caster.min, caster.min + sweep), glm::max(caster.max, caster.max + sweep)};
  return Intersects(fit.receivers, swept);
}

bool InShadowOfSlab(const BoundingBox& caster, const BoundingBox& slab, glm::vec3 sunDirection) {
  const glm::vec3 up = -glm::normalize(sunDirection);
  if (!(up.y > 0.05f) || caster.max.y > slab.min.y) return false;
  // Where the rays from the caster's lowest and highest points cross the slab's underside, sideways of them.
  const float h = slab.min.y;
  for (const int axis : {0, 2}) {
    const float slope = up[axis] / up.y;
    const float a = slope * (h - caster.min.y), b = slope * (h - caster.max.y);
    if (caster.min[axis] + std::min(a, b) < slab.min[axis] || caster.max[axis] + std::max(a, b) > slab.max[axis]) {
      return false;
    }
  }
  return true;
}

}  // namespace ds
