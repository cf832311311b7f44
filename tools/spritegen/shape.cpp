/*
 * Describes shapes as functions that take a point and return a signed distance: negative inside,
 * zero on the edge, positive outside. Basic forms compute it directly, while the combining and
 * moving functions wrap other shapes and return a new function. When a shape is evaluated, the
 * point travels inwards through the wrappers, each adjusting it, and the distance comes back out
 * through them. The returned functions own copies of their inputs, so they can outlive the call
 * that built them. Some distances are estimates away from the edge, which matters when growing or
 * outlining by a large amount.
 */
#include "shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>

namespace spritegen {
namespace {

// Projects p onto the line and clamps to the ends. A segment of zero length gives the distance to
// `a` instead of dividing by zero.
float SegmentDistance(vec2 p, vec2 a, vec2 b) {
  const vec2 e = b - a;
  const float len2 = glm::dot(e, e);
  const float t = len2 > 0 ? std::clamp(glm::dot(p - a, e) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - a - e * t);
}

}  // namespace

vec2 Polar(float angle, float radius) { return {std::cos(angle) * radius, std::sin(angle) * radius}; }

// Turns +x towards +y, which is clockwise on a canvas with y down.
vec2 Rotated(vec2 p, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

Shape Circle(vec2 centre, float radius) {
  return [=](vec2 p) { return glm::length(p - centre) - radius; };
}

Shape Ellipse(vec2 centre, vec2 radii) {
  // The usual first-order estimate: exact on the axes, close enough near the edge for coverage.
  return [=](vec2 p) {
    const vec2 q = p - centre;
    const float k0 = glm::length(q / radii);
    const float k1 = glm::length(q / (radii * radii));
    // k1 is zero just at the centre, where the quotient is undefined; the nearest edge there is
    // the smaller radius away.
    return k1 > 0 ? k0 * (k0 - 1.0f) / k1 : -std::min(radii.x, radii.y);
  };
}

Shape Ring(vec2 centre, float radius, float halfWidth) {
  return [=](vec2 p) { return std::abs(glm::length(p - centre) - radius) - halfWidth; };
}

Shape Arc(vec2 centre, float radius, float halfWidth, float from, float to) {
  const float span = to - from;
  return [=](vec2 p) {
    const vec2 q = p - centre;
    float t = std::atan2(q.y, q.x) - from;
    // Wraps the angle into one turn from `from`. With `from` at -pi, a point at angle 0 gets t =
    // pi. `to` must not be less than `from`.
    t -= 2 * kPi * std::floor(t / (2 * kPi));
    if (t <= span) return std::abs(glm::length(q) - radius) - halfWidth;
    // Outside the sweep the nearest part is one of the two flat ends, each a radial segment across
    // the band.
    const vec2 d0 = Polar(from, 1), d1 = Polar(to, 1);
    return std::min(SegmentDistance(q, d0 * (radius - halfWidth), d0 * (radius + halfWidth)),
                    SegmentDistance(q, d1 * (radius - halfWidth), d1 * (radius + halfWidth)));
  };
}

Shape Box(vec2 centre, vec2 halfSize, float cornerRadius) {
  return [=](vec2 p) {
    // The corner radius is taken off the half size and given back below, so rounding does not
    // enlarge the box. A half size of 0.2 with radius 0.12 has a core of 0.08.
    const vec2 q = glm::abs(p - centre) - halfSize + cornerRadius;
    // The first term measures points beyond the core, the second is negative within it; at most
    // one of them is nonzero.
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - cornerRadius;
  };
}

// Measures in a frame along the bar. Its ends are flat and stop exactly at a and b, whereas a
// Capsule reaches `halfWidth` further.
Shape Bar(vec2 a, vec2 b, float halfWidth) {
  const float length = glm::length(b - a);
  const vec2 axis = length > 0 ? (b - a) / length : vec2(1, 0);
  const vec2 mid = (a + b) * 0.5f;
  const Shape box = Box({0, 0}, {length * 0.5f, halfWidth});
  return [=](vec2 p) {
    const vec2 q = p - mid;
    return box({glm::dot(q, axis), q.x * -axis.y + q.y * axis.x});
  };
}

Shape Capsule(vec2 a, vec2 b, float halfWidth) {
  return [=](vec2 p) { return SegmentDistance(p, a, b) - halfWidth; };
}

Shape Stroke(std::vector<vec2> points, float halfWidth) {
  return [points = std::move(points), halfWidth](vec2 p) {
    float best = std::numeric_limits<float>::max();
    const size_t n = points.size();
    // Writing i + 1 < n avoids wrapping below zero for an empty list, which then yields a huge
    // distance and covers nothing. A single point becomes a disc.
    for (size_t i = 0; i + 1 < n; ++i) best = std::min(best, SegmentDistance(p, points[i], points[i + 1]));
    if (n == 1) best = glm::length(p - points[0]);
    return best - halfWidth;
  };
}

// Fills by nonzero winding, so an inner contour makes a hole when it runs opposite to the outer
// one. Each contour is closed from its last point to its first.
Shape Contours(std::vector<std::vector<vec2>> contours) {
  struct Edge {
    vec2 a, e;
    float inverseLength2;
  };
  std::vector<Edge> edges;
  vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (const auto& contour : contours) {
    for (size_t i = 0; i < contour.size(); ++i) {
      low = glm::min(low, contour[i]);
      high = glm::max(high, contour[i]);
      const vec2 a = contour[i], b = contour[(i + 1) % contour.size()];
      const vec2 e = b - a;
      const float len2 = glm::dot(e, e);
      // Repeated points give edges without length, which would divide by zero and add nothing to
      // the outline.
      if (len2 > 0) edges.push_back({a, e, 1.0f / len2});
    }
  }
  const vec2 centre = (low + high) * 0.5f, half = glm::max((high - low) * 0.5f, vec2(0));
  return [edges = std::move(edges), centre, half](vec2 p) {
    // Far from the outline's box the distance to the box is close enough (it never overstates), and
    // it spares walking every edge of a long text for each pixel of the canvas.
    constexpr float kFar = 0.5f;
    const vec2 outside = glm::max(glm::abs(p - centre) - half, vec2(0));
    const float boxDistance = glm::length(outside);
    if (boxDistance > kFar) return boxDistance;
    float best = std::numeric_limits<float>::max();
    int winding = 0;
    for (const Edge& edge : edges) {
      const vec2 w = p - edge.a;
      const float t = std::clamp(glm::dot(w, edge.e) * edge.inverseLength2, 0.0f, 1.0f);
      const vec2 d = w - edge.e * t;
      // Compares squared distances, so one square root after the loop is enough.
      best = std::min(best, glm::dot(d, d));
      const float side = edge.e.x * w.y - edge.e.y * w.x;
      const float by = edge.a.y + edge.e.y;
      // One end of the edge counts as level with p and the other does not, so a ray through a
      // shared corner is counted once and not twice.
      if (edge.a.y <= p.y) {
        if (by > p.y && side > 0) ++winding;
      } else if (by <= p.y && side < 0) {
        --winding;
      }
    }
    const float distance = std::sqrt(best);
    return winding != 0 ? -distance : distance;
  };
}

Shape Polygon(std::vector<vec2> points) { return Contours({std::move(points)}); }

// `radius` reaches the corners, so the flat sides lie a little nearer the centre.
Shape RegularPolygon(vec2 centre, float radius, int sides, float rotation) {
  std::vector<vec2> points;
  for (int i = 0; i < sides; ++i) points.push_back(centre + Polar(rotation + 2 * kPi * i / sides, radius));
  return Polygon(std::move(points));
}

Shape Star(vec2 centre, float outerRadius, float innerRadius, int points) {
  std::vector<vec2> outline;
  for (int i = 0; i < points * 2; ++i) {
    // Starts straight up, as y points down, and alternates outer and inner corners: 5 points give
    // 10 corners, 36 degrees apart.
    const float angle = -kPi / 2 + kPi * i / points;
    outline.push_back(centre + Polar(angle, i % 2 == 0 ? outerRadius : innerRadius));
  }
  return Polygon(std::move(outline));
}

// `direction` may have any length except zero, which cannot be normalised. The base lies `length`
// behind the tip.
Shape ArrowHead(vec2 tip, vec2 direction, float length, float halfWidth) {
  const vec2 d = glm::normalize(direction);
  const vec2 side(-d.y, d.x);
  const vec2 base = tip - d * length;
  return Polygon({tip, base + side * halfWidth, base - side * halfWidth});
}

Shape Arrow(vec2 tail, vec2 tip, float shaftHalfWidth, float headLength, float headHalfWidth) {
  const vec2 d = glm::normalize(tip - tail);
  // The shaft reaches a little into the head so the two never leave a seam.
  return Union(
      {Bar(tail, tip - d * (headLength * 0.8f), shaftHalfWidth), ArrowHead(tip, d, headLength, headHalfWidth)});
}

// The nearest shape wins. An empty list gives the largest float everywhere, so it covers nothing.
Shape Union(std::vector<Shape> shapes) {
  return [shapes = std::move(shapes)](vec2 p) {
    float best = std::numeric_limits<float>::max();
    for (const Shape& s : shapes) best = std::min(best, s(p));
    return best;
  };
}

Shape Union(std::initializer_list<Shape> shapes) { return Union(std::vector<Shape>(shapes)); }

// A point 0.3 inside `from` and 0.1 inside `hole` gives max(-0.3, 0.1) = 0.1, which is outside.
Shape Subtract(Shape from, Shape hole) {
  return [from = std::move(from), hole = std::move(hole)](vec2 p) { return std::max(from(p), -hole(p)); };
}

Shape Intersect(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](vec2 p) { return std::max(a(p), b(p)); };
}

// A negative amount shrinks the shape, and holes close as solid parts grow.
Shape Grow(Shape shape, float amount) {
  return [shape = std::move(shape), amount](vec2 p) { return shape(p) - amount; };
}

// The band lies on both sides of the edge, so it reaches `halfWidth` beyond the shape; shrink the
// shape first to keep it within.
Shape Outline(Shape shape, float halfWidth) {
  return [shape = std::move(shape), halfWidth](vec2 p) { return std::abs(shape(p)) - halfWidth; };
}

// Moves the shape by shifting the question the other way, as Rotate does with its negative angle.
Shape Move(Shape shape, vec2 offset) {
  return [shape = std::move(shape), offset](vec2 p) { return shape(p - offset); };
}

Shape Rotate(Shape shape, float angle, vec2 pivot) {
  return [shape = std::move(shape), angle, pivot](vec2 p) { return shape(pivot + Rotated(p - pivot, -angle)); };
}

// Multiplying by the factor turns the result back into canvas units. For a unit circle at half
// size, the point (1, 0) is looked up at (2, 0), gives 1 and returns 0.5. The factor must be
// positive.
Shape Scale(Shape shape, float factor, vec2 pivot) {
  return [shape = std::move(shape), factor, pivot](vec2 p) { return shape(pivot + (p - pivot) / factor) * factor; };
}

// Reflects the point about the axis: with the axis at 0.5, x = 0.2 is looked up at 0.8.
Shape MirrorX(Shape shape, float axisX) {
  return [shape = std::move(shape), axisX](vec2 p) { return shape({2 * axisX - p.x, p.y}); };
}

}  // namespace spritegen
