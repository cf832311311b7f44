// Culling volumes and the shadow fit: plain math, no GPU.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/gfx/frustum.h"
#include "platform/gfx/shadow_fit.h"

namespace ds {
namespace {

TEST(Frustum, KeepsBoxesInViewAndDropsBoxesOutside) {
  // A camera at the origin looking down -Z, 90° field of view, 1 to 100 m.
  const glm::mat4 projection = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);
  const Frustum frustum = FrustumFromMatrix(projection);
  struct Case {
    const char* what;
    glm::vec3 centre;
    bool visible;
  };
  const Case cases[] = {
      {"straight ahead", {0, 0, -10}, true},
      {"behind", {0, 0, 10}, false},
      {"far left, outside the 45° edge", {-20, 0, -10}, false},
      {"touching the left edge", {-10.4f, 0, -10}, true},
      {"above", {0, 30, -10}, false},
      {"beyond the far plane", {0, 0, -102}, false},
      {"straddling the near plane", {0, 0, -0.8f}, true},
  };
  for (const Case& c : cases) {
    const BoundingBox box{c.centre - glm::vec3(0.5f), c.centre + glm::vec3(0.5f)};
    EXPECT_EQ(Intersects(frustum, box), c.visible) << c.what;
  }
}

TEST(Frustum, TransformedBoxContainsTheTransformedCorners) {
  const BoundingBox local{{-1, -0.5f, -2}, {1, 0.5f, 2}};
  const glm::mat4 transform =
      glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), {5, 1, -3}), 0.7f, glm::normalize(glm::vec3(1, 2, 0.5f))),
                 {2, 1, 0.5f});
  const BoundingBox world = TransformBox(local, transform);
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                           (i & 4) ? local.max.z : local.min.z);
    const glm::vec3 p = glm::vec3(transform * glm::vec4(corner, 1.0f));
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(p[axis], world.min[axis] - 1e-4f);
      EXPECT_LE(p[axis], world.max[axis] + 1e-4f);
    }
  }
}

class ShadowFitTest : public ::testing::Test {
 protected:
  static constexpr int kMapSize = 2048;
  const glm::vec3 sun_ = glm::normalize(glm::vec3(-0.4f, -0.75f, -0.5f));
  const glm::mat4 projection_ = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 800.0f);

  ShadowFit Fit(glm::vec3 eye, float yaw) const {
    const glm::vec3 forward(std::sin(yaw), -0.2f, -std::cos(yaw));
    return FitShadowToCamera(glm::lookAt(eye, eye + forward, {0, 1, 0}), projection_, sun_, 50.0f, kMapSize, 80.0f);
  }
};

TEST_F(ShadowFitTest, CoversTheNearViewAndCastersTowardsTheSun) {
  const glm::vec3 eye(10, 2, 30);
  const glm::mat4 view = glm::lookAt(eye, eye + glm::vec3(0.3f, -0.2f, -1.0f), {0, 1, 0});
  const ShadowFit fit = FitShadowToCamera(view, projection_, sun_, 50.0f, kMapSize, 80.0f);
  const glm::mat4 clipToWorld = glm::inverse(projection_ * view);
  // Points across the view at 0.1 m, 20 m and 49 m must all land inside the shadow map.
  for (float depth : {0.1f, 20.0f, 49.0f}) {
    const glm::vec4 clip = projection_ * glm::vec4(0, 0, -depth, 1);
    for (float x : {-1.0f, 0.0f, 1.0f}) {
      for (float y : {-1.0f, 0.0f, 1.0f}) {
        glm::vec4 world = clipToWorld * glm::vec4(x, y, clip.z / clip.w, 1.0f);
        world /= world.w;
        const glm::vec4 inMap = fit.viewProjection * world;
        EXPECT_LE(std::abs(inMap.x), 1.0f) << depth;
        EXPECT_LE(std::abs(inMap.y), 1.0f) << depth;
        EXPECT_GE(inMap.z, -1.0f);
        EXPECT_LE(inMap.z, 1.0f);
        // A roof 30 m up-sun of that point still lies in the map's depth range.
        const glm::vec4 caster = fit.viewProjection * (world - glm::vec4(sun_ * 30.0f, 0.0f));
        EXPECT_GE(caster.z, -1.0f);
      }
    }
  }
}

TEST_F(ShadowFitTest, KeepsItsSizeWhenTheCameraTurnsAndMovesInWholeTexels) {
  const ShadowFit first = Fit({0, 2, 0}, 0.0f);
  const ShadowFit turned = Fit({0, 2, 0}, 1.3f);
  EXPECT_FLOAT_EQ(first.texelSize, turned.texelSize);
  EXPECT_LT(first.texelSize, 0.06f) << "shadows of a 2048 map over 50 m should be finer than 6 cm";
  // Wherever the camera is, the world origin sits on a texel corner, so static shadows do not crawl.
  for (float step : {0.0f, 0.013f, 0.37f, 5.5f}) {
    const ShadowFit moved = Fit({step, 2, -step * 0.6f}, 0.2f);
    const glm::vec4 origin = moved.viewProjection * glm::vec4(0, 0, 0, 1);
    for (int axis = 0; axis < 2; ++axis) {
      const float texels = origin[axis] * kMapSize * 0.5f;
      EXPECT_NEAR(texels, std::round(texels), 0.02f) << "step " << step;
    }
  }
}

TEST_F(ShadowFitTest, OnlyCastersWhoseShadowCanFallInTheViewAreDrawnIntoTheMap) {
  // Looking along -z from 2 m up, shadows out to 50 m; the sun comes from +x, +y, +z (it travels along sun_).
  const glm::vec3 eye(0, 2, 0);
  const ShadowFit fit = FitShadowToCamera(glm::lookAt(eye, eye + glm::vec3(0, -0.1f, -1), {0, 1, 0}), projection_, sun_,
                                          50.0f, kMapSize, 80.0f);
  const auto pole = [](glm::vec3 base, float height) {
    return BoundingBox{base, base + glm::vec3(0.3f, height, 0.3f)};
  };
  struct Case {
    const char* what;
    BoundingBox caster;
    bool casts;
  };
  const Case cases[] = {
      {"in view", pole({0, 0, -20}, 3), true},
      {"behind the camera", pole({0, 0, 15}, 3), false},
      {"beyond the shadow distance", pole({0, 0, -90}, 3), false},
      {"a tower beside the view, up-sun, whose shadow reaches into it", pole({30, 0, -10}, 60), true},
      {"a low box beside the view, up-sun, whose shadow falls short", pole({30, 0, -10}, 1), false},
      {"a tower down-sun of the view, shading only what lies beyond it", pole({-80, 0, -20}, 60), false},
  };
  for (const Case& c : cases) EXPECT_EQ(CastsIntoView(fit, c.caster, sun_, 80.0f, 0.0f), c.casts) << c.what;
  // Without the ground to stop it, the pole behind the camera might still shade something deep below the view.
  EXPECT_TRUE(CastsIntoView(fit, pole({0, 0, 15}, 3), sun_, 80.0f, -INFINITY));
}

}  // namespace
}  // namespace ds
