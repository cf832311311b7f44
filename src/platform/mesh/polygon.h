#pragma once
// Flat convex polygon helpers shared by the builders.
#include <span>
#include <vector>

#include <glm/vec3.hpp>

namespace ds {

// Area-weighted normal (Newell's method); its length is twice the area, zero for a degenerate polygon.
glm::vec3 PolygonNormal(std::span<const glm::vec3> points);

// The points without consecutive repeats closer than a millimetre (collapsed edges make slivers).
std::vector<glm::vec3> WithoutRepeats(std::span<const glm::vec3> points);

// Moves every edge of a convex polygon, counter-clockwise around unit `normal`, inwards by `distance`.
// Returns an empty list when the polygon is too small or too sharp to keep its shape.
std::vector<glm::vec3> InsetPolygon(std::span<const glm::vec3> points, glm::vec3 normal, float distance);

}  // namespace ds
