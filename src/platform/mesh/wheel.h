#pragma once
// Road wheel along the X axle, centred on the origin.
//   submesh 0 "tyre": tread, shoulders, sidewalls and the rim's inner barrel (the wheel's base material)
//   submesh 1 "rim":  the recessed rim disc with a slight hub bulge on both faces; seen from either side its uvs
//                     map the square rim picture onto the disc (0..1 across its diameter, upright, not mirrored)
// Both faces carry the rim, so the same mesh serves left and right wheels without turning it round.
#include "platform/mesh/mesh_data.h"

namespace ds {

inline constexpr int kWheelSegments = 24;

// `segments` facets round the axle (at least 6; fewer for a wheel seen from afar). Throws std::invalid_argument
// for a non-positive or non-finite radius or width, or too few segments.
MeshData MakeWheel(float radius, float width, int segments = kWheelSegments);

// The same wheel as a plain drum, for far off: a flat tyre face round a flat rim disc, with no shoulders, recess or
// hub. Its surface strays from MakeWheel's by up to the recess (2.5 cm) beyond how round `segments` makes it.
inline constexpr float kDrumWheelRelief = 0.025f;
MeshData MakeDrumWheel(float radius, float width, int segments);

}  // namespace ds
