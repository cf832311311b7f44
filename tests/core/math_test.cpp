/*
 * Checks that Euler angles turned into a quaternion and back give the same rotation, and that the
 * link check refuses other schemes and malformed addresses.
 */
#include <gtest/gtest.h>

#include "platform/core/math.h"
#include "platform/core/platform.h"

namespace ds {
namespace {

TEST(MathTest, EulerRoundTripsAndFollowsYawPitchRoll) {
  for (Vec3 e : {Vec3(0, 90, 0), Vec3(30, -45, 10), Vec3(-60, 170, -20), Vec3(0, 0, 0)}) {
    const Vec3 back = EulerDegreesFromQuat(QuatFromEulerDegrees(e));
    const Quat a = QuatFromEulerDegrees(e), b = QuatFromEulerDegrees(back);
    // Rotations are compared, not angles, since different angles can describe one rotation. The
    // absolute value is needed because q and -q turn alike.
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
  // Yaw 90 turns forward (-Z) towards -X.
  const Vec3 f = Forward(QuatFromEulerDegrees({0, 90, 0}));
  EXPECT_NEAR(f.x, -1.0f, 1e-5f);
  EXPECT_NEAR(f.z, 0.0f, 1e-5f);
}

TEST(PlatformTest, OnlyWebAndStoreLinksCanBeOpened) {
  EXPECT_TRUE(IsOpenableUrl("https://example.org/privacy"));
  EXPECT_TRUE(IsOpenableUrl("market://details?id=game"));
  for (const char* bad :
       {"", "file:///etc/passwd", "https://a b", "javascript:alert(1)", "https://x\n;rm -rf", "-https://x", "https://"})
    EXPECT_FALSE(IsOpenableUrl(bad)) << bad;
}

}  // namespace
}  // namespace ds
