/*
 * Converts Euler angles in degrees to a quaternion and back; the angles that come back may be
 * others for the same turn.
 */
#include "platform/core/math.h"

#include <cmath>

namespace ds {

Quat QuatFromEulerDegrees(Vec3 euler) {
  const Vec3 r = glm::radians(euler);
  return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) * glm::angleAxis(r.z, Vec3(0, 0, 1));
}

Vec3 EulerDegreesFromQuat(Quat q) {
  // Inverse of yaw * pitch * roll (Y-X-Z intrinsic).
  const Mat4 m = glm::mat4_cast(glm::normalize(q));
  const float sinPitch = -m[2][1];
  float pitch, yaw, roll;
  // Near straight up or down yaw and roll turn about one axis, so roll is set to 0 and yaw takes
  // both: (90, 30, 10) comes back as (90, 20, 0).
  if (std::fabs(sinPitch) > 0.9999f) {
    pitch = std::copysign(glm::half_pi<float>(), sinPitch);
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0;
  } else {
    pitch = std::asin(sinPitch);
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  }
  return glm::degrees(Vec3(pitch, yaw, roll));
}

}  // namespace ds
