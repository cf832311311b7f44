#pragma once
// Following a polyline on the ground: where along it the car is, the point to steer at, and how fast the bends and
// the end ahead let it go. Pure geometry on the XZ plane; the route's points are never changed.
#include <vector>

#include "platform/core/math.h"

namespace ds {

class RouteFollower {
 public:
  // Starts again from the route's first segment.
  void Reset() { segment_ = 0; }
  // Moves the progress on to the segment the car at `at` is driving along. Progress never goes back, so a route
  // that passes over itself (a car park ramp above its ground floor) is followed in order.
  void Advance(const std::vector<Vec3>& route, Vec3 at);
  // The point `distance` metres further along the route than the car's place on it (the route's end at most).
  Vec3 PointAhead(const std::vector<Vec3>& route, Vec3 at, float distance) const;
  // The fastest speed (m/s) from which the car can still slow down, at `deceleration`, for every bend ahead and
  // for `endSpeed` at the end of the route.
  float SafeSpeed(const std::vector<Vec3>& route, Vec3 at, float cruise, float endSpeed, float deceleration) const;
  // The largest heading change (degrees) at a route point within `distance` metres ahead.
  float SharpestBendAhead(const std::vector<Vec3>& route, Vec3 at, float distance) const;
  // Metres left along the route.
  float DistanceToEnd(const std::vector<Vec3>& route, Vec3 at) const;
  int segment() const { return segment_; }

 private:
  // The car's place on the current segment: the distance along it, clamped to the segment.
  float Along(const std::vector<Vec3>& route, Vec3 at) const;
  int segment_ = 0;
};

// The speed (m/s) at which a bend of `degrees` is taken.
float BendSpeed(float degrees, float cruise);

}  // namespace ds
