#pragma once
// Turns a CarShape into its meshes and its physical record.
//
// Body submeshes, in this fixed order:
//   0 "paint"      body panels; the game swaps this material to repaint the car
//   1 "glass"      windows (no interior behind them: draw opaque and dark, or only slightly see-through)
//   2 "trim"       black plastic: bumpers, grille, mirrors, door lines, sills, underbody
//   3 "lights"     head, tail and reversing lamps in one submesh for one material: head lamp and reversing
//                  lens vertices have uv (0.25, 0.5) and tail lamp vertices uv (0.75, 0.5), so a two-colour
//                  texture (white | red) colours each
//   4 "indicators" the amber indicator lenses, unlit; the blinking glow is the separate indicator meshes
// The indicator meshes ("lamp" submesh) are the left (-X) or right (+X) lenses grown by a few millimetres, in
// body space: placed at the body's transform and shown while lit they cover the unlit lens. The brake and
// reversing lamp meshes do the same for the red tail lamps and the white reversing lenses of both sides.
#include "platform/mesh/car_model.h"
#include "platform/mesh/car_shape.h"
#include "platform/mesh/mesh_data.h"

namespace ds {

enum class CarSide { kLeft, kRight };
enum class RearLamps { kBrake, kReverse };

// How finely a body is made: each wheel arch cut in `archSteps` straight pieces, and `smallTrim` the door shut
// lines, the handles and the arch trims. Plainer bodies stand in for the full one far off.
inline constexpr int kCarArchSteps = 10;
struct CarBodyDetail {
  int archSteps = kCarArchSteps;
  bool smallTrim = true;
};
// The shut lines are only 1.2 cm wide but dark, and show as a line until they are a quarter of a pixel wide: a body
// without small trim counts as straying by four times that.
inline constexpr float kCarSmallTrimError = 0.05f;
MeshData BuildCarBody(const CarShape& shape, CarBodyDetail detail = {});
MeshData BuildCarIndicator(const CarShape& shape, CarSide side);
MeshData BuildCarRearLamps(const CarShape& shape, RearLamps which);
CarModelInfo BuildCarModelInfo(const CarShape& shape);

}  // namespace ds
