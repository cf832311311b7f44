#pragma once
// Shapes as signed distance functions: negative inside, positive outside, in drawing units.
// The canvas turns the distance into pixel coverage, which is what gives every edge its anti-aliasing.

#include <functional>
#include <initializer_list>
#include <vector>

#include <glm/vec2.hpp>

namespace spritegen {

using glm::vec2;
using Shape = std::function<float(vec2)>;

constexpr float kPi = 3.14159265358979f;

// --- Primitives -----------------------------------------------------------------------------------
Shape Circle(vec2 centre, float radius);
Shape Ellipse(vec2 centre, vec2 radii);
// A ring centred on `radius`, 2 * halfWidth thick.
Shape Ring(vec2 centre, float radius, float halfWidth);
// Part of a ring from angle `from` to `to` (radians, clockwise on screen since y points down), flat ends.
Shape Arc(vec2 centre, float radius, float halfWidth, float from, float to);
Shape Box(vec2 centre, vec2 halfSize, float cornerRadius = 0);
// A straight stroke from a to b with flat ends.
Shape Bar(vec2 a, vec2 b, float halfWidth);
// A straight stroke from a to b with round ends.
Shape Capsule(vec2 a, vec2 b, float halfWidth);
// A round-jointed stroke through the points.
Shape Stroke(std::vector<vec2> points, float halfWidth);
// A filled outline; several contours combine by the non-zero winding rule (so holes work as in fonts).
// More than half a unit outside its bounding box the distance is that to the box: growing, outlining or
// blurring such a shape by half a unit or more would need the exact value.
Shape Polygon(std::vector<vec2> points);
Shape Contours(std::vector<std::vector<vec2>> contours);
Shape RegularPolygon(vec2 centre, float radius, int sides, float rotation = 0);
Shape Star(vec2 centre, float outerRadius, float innerRadius, int points);
// A straight arrow from tail to tip: shaft of 2 * shaftHalfWidth, a triangular head.
Shape Arrow(vec2 tail, vec2 tip, float shaftHalfWidth, float headLength, float headHalfWidth);
// Just the triangular head of an arrow, its tip at `tip`, pointing along `direction`.
Shape ArrowHead(vec2 tip, vec2 direction, float length, float halfWidth);

// --- Combinations -------------------------------------------------------------------------------
Shape Union(std::initializer_list<Shape> shapes);
Shape Union(std::vector<Shape> shapes);
Shape Subtract(Shape from, Shape hole);
Shape Intersect(Shape a, Shape b);
// Grows the shape outward by `amount` (negative shrinks); growing a sharp shape rounds its corners.
Shape Grow(Shape shape, float amount);
// The band of 2 * halfWidth around the shape's edge.
Shape Outline(Shape shape, float halfWidth);

// --- Placement ------------------------------------------------------------------------------------
Shape Move(Shape shape, vec2 offset);
Shape Rotate(Shape shape, float angle, vec2 pivot = {0, 0});
Shape Scale(Shape shape, float factor, vec2 pivot = {0, 0});
Shape MirrorX(Shape shape, float axisX = 0);

// Point helpers for building polygons.
vec2 Polar(float angle, float radius);
vec2 Rotated(vec2 point, float angle);

}  // namespace spritegen
