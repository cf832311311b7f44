// The seven catalogue cars. Each is a side profile (BodyStation: z, sill, top, half width), a glasshouse
// (CabinStation: z, height, tumblehome, glass on top, glass at the sides) and a few details; see car_shape.h.
#include "platform/mesh/car_shape.h"

namespace ds {

// Returns one shared list, built on the first call and unchanged after it, so references to its
// elements stay valid. The push_back calls below set the order, which the model catalogue copies
// into its list of names: moving a block reorders those too.
const std::vector<CarShape>& CarShapes() {
  static const std::vector<CarShape> shapes = [] {
    std::vector<CarShape> cars;

    // Initialisers must keep the order in which CarShape declares its fields; one left out, such
    // as roofRails here, takes its declared default. The axles lie at half the wheelbase, z -1.25
    // and 1.25. The tyre's outer face is at 1.50 / 2 + 0.20 / 2 = 0.85, just inside the 0.875 half
    // width; the other cars keep a similar margin. Glass flags cover the segment from their
    // station to the next, so those of the last station apply to nothing.
    CarShape hatchback{
        .name = "hatchback", .displayName = "Hatchback",
        .wheelbase = 2.50f, .track = 1.50f, .wheelRadius = 0.31f, .wheelWidth = 0.20f,
        .archGap = 0.05f, .groundClearance = 0.15f, .bevelBottom = 0.06f, .bevelTop = 0.08f,
        .body = {{-2.05f, 0.34f, 0.68f, 0.80f}, {-1.96f, 0.28f, 0.80f, 0.86f}, {-1.60f, 0.28f, 0.86f, 0.875f},
                 {-0.85f, 0.28f, 0.92f, 0.875f}, {1.62f, 0.28f, 0.96f, 0.875f}, {1.84f, 0.30f, 0.95f, 0.85f},
                 {1.90f, 0.36f, 0.92f, 0.81f}},
        .cabin = {{-0.85f, 0.00f, 0.00f, true, true}, {-0.05f, 0.52f, 0.13f, false, true},
                  {0.55f, 0.52f, 0.13f, false, true}, {1.45f, 0.49f, 0.15f, true, false},
                  {1.82f, 0.00f, 0.00f, false, false}},
        .headLamps = {0.26f, 0.12f, 0.56f, 0.05f, 0.07f},
        .tailLamps = {0.22f, 0.16f, 0.78f, 0.05f, 0.07f},
        .frontBumperTop = 0.45f, .rearBumperTop = 0.52f,
        .doorLines = {-0.82f, 0.55f, 1.30f},
        .spoiler = Spoiler::kRoof,
        .mass = 1100.0f, .topSpeedKmh = 125.0f, .powerKw = 66.0f};
    cars.push_back(hatchback);

    // The glasshouse ends at z 1.62 while the body runs on to 2.28, which leaves 0.66 m of boot
    // lid. Side glass stops at 1.10, where the rear window segment starts. Three door lines mean
    // two handles a side, just ahead of 0.50 and 1.12.
    CarShape sedan{
        .name = "sedan", .displayName = "Sedan",
        .wheelbase = 2.70f, .track = 1.54f, .wheelRadius = 0.32f, .wheelWidth = 0.21f,
        .archGap = 0.05f, .groundClearance = 0.15f, .bevelBottom = 0.06f, .bevelTop = 0.08f,
        .body = {{-2.32f, 0.34f, 0.68f, 0.82f}, {-2.22f, 0.28f, 0.80f, 0.88f}, {-1.70f, 0.28f, 0.86f, 0.90f},
                 {-0.80f, 0.28f, 0.92f, 0.90f}, {1.70f, 0.28f, 0.99f, 0.90f}, {2.18f, 0.30f, 1.00f, 0.88f},
                 {2.28f, 0.36f, 0.97f, 0.84f}},
        .cabin = {{-0.80f, 0.00f, 0.00f, true, true}, {-0.05f, 0.50f, 0.14f, false, true},
                  {0.50f, 0.50f, 0.14f, false, true}, {1.10f, 0.47f, 0.16f, true, false},
                  {1.62f, 0.00f, 0.00f, false, false}},
        .headLamps = {0.30f, 0.11f, 0.57f, 0.05f, 0.07f},
        .tailLamps = {0.30f, 0.13f, 0.84f, 0.05f, 0.07f},
        .frontBumperTop = 0.45f, .rearBumperTop = 0.55f,
        .doorLines = {-0.92f, 0.50f, 1.12f},
        .mass = 1350.0f, .topSpeedKmh = 135.0f, .powerKw = 96.0f};
    cars.push_back(sedan);

    // The roof is still 0.50 m above the belt at z 2.02 and gone by 2.22, a far steeper rear
    // window than the sedan's 0.47 m over 0.52 m. The station at 1.20 divides the side glass close
    // to the last door line at 1.18.
    CarShape estate{
        .name = "estate", .displayName = "Estate",
        .wheelbase = 2.75f, .track = 1.54f, .wheelRadius = 0.32f, .wheelWidth = 0.21f,
        .archGap = 0.05f, .groundClearance = 0.15f, .bevelBottom = 0.06f, .bevelTop = 0.08f,
        .body = {{-2.33f, 0.34f, 0.68f, 0.82f}, {-2.23f, 0.28f, 0.80f, 0.88f}, {-1.70f, 0.28f, 0.86f, 0.90f},
                 {-0.80f, 0.28f, 0.92f, 0.90f}, {2.10f, 0.28f, 0.98f, 0.90f}, {2.30f, 0.30f, 0.97f, 0.88f},
                 {2.36f, 0.36f, 0.94f, 0.85f}},
        .cabin = {{-0.80f, 0.00f, 0.00f, true, true}, {-0.05f, 0.52f, 0.13f, false, true},
                  {0.52f, 0.52f, 0.13f, false, true}, {1.20f, 0.52f, 0.13f, false, true},
                  {2.02f, 0.50f, 0.15f, true, false}, {2.22f, 0.00f, 0.00f, false, false}},
        .headLamps = {0.30f, 0.11f, 0.57f, 0.05f, 0.07f},
        .tailLamps = {0.18f, 0.20f, 0.80f, 0.05f, 0.07f},
        .frontBumperTop = 0.45f, .rearBumperTop = 0.54f,
        .doorLines = {-0.93f, 0.52f, 1.18f},
        .roofRails = true,
        .mass = 1420.0f, .topSpeedKmh = 130.0f, .powerKw = 90.0f};
    cars.push_back(estate);

    // The wheel centre is at 0.37 and radius plus gap add 0.43, so the arch peaks at 0.80 and its
    // trim at 0.87. That must stay below the body top, at least 1.08 over the axles, when the
    // wheel or the trim grows.
    CarShape suv{
        .name = "suv", .displayName = "SUV",
        .wheelbase = 2.70f, .track = 1.60f, .wheelRadius = 0.37f, .wheelWidth = 0.24f,
        .archGap = 0.06f, .groundClearance = 0.22f, .bevelBottom = 0.06f, .bevelTop = 0.08f,
        .body = {{-2.17f, 0.50f, 0.90f, 0.86f}, {-2.06f, 0.44f, 1.02f, 0.93f}, {-1.50f, 0.44f, 1.08f, 0.94f},
                 {-0.80f, 0.44f, 1.12f, 0.94f}, {1.95f, 0.44f, 1.14f, 0.94f}, {2.08f, 0.46f, 1.12f, 0.92f},
                 {2.14f, 0.50f, 1.09f, 0.89f}},
        .cabin = {{-0.80f, 0.00f, 0.00f, true, true}, {0.02f, 0.58f, 0.11f, false, true},
                  {0.72f, 0.58f, 0.11f, false, true}, {1.42f, 0.58f, 0.11f, false, true},
                  {1.86f, 0.55f, 0.13f, true, false}, {2.04f, 0.00f, 0.00f, false, false}},
        .headLamps = {0.30f, 0.14f, 0.74f, 0.05f, 0.07f},
        .tailLamps = {0.16f, 0.26f, 0.92f, 0.05f, 0.07f},
        .frontBumperTop = 0.64f, .rearBumperTop = 0.66f,
        .doorLines = {-0.86f, 0.72f, 1.44f},
        .archTrimWidth = 0.07f,
        .roofRails = true,
        .mass = 1750.0f, .topSpeedKmh = 120.0f, .powerKw = 120.0f};
    cars.push_back(suv);

    // The body top drops from 1.17 to 0.92 between z 0.64 and 0.66, the step from cab to bed.
    // bedStart repeats that 0.66 and bedTop that 1.17, so change them together. The cabin ends
    // ahead of the step, at 0.58, because its heights are measured from the body top. The tail
    // lamps span 0.83 to 1.13, above the 0.90 body top at the tail, and so rely on the bed walls.
    CarShape pickup{
        .name = "pickup", .displayName = "Pickup",
        .wheelbase = 3.10f, .track = 1.62f, .wheelRadius = 0.38f, .wheelWidth = 0.25f,
        .archGap = 0.06f, .groundClearance = 0.24f, .bevelBottom = 0.06f, .bevelTop = 0.08f,
        .body = {{-2.50f, 0.52f, 0.95f, 0.86f}, {-2.38f, 0.46f, 1.08f, 0.94f}, {-1.70f, 0.46f, 1.14f, 0.95f},
                 {-0.95f, 0.46f, 1.17f, 0.95f}, {0.64f, 0.46f, 1.17f, 0.95f}, {0.66f, 0.46f, 0.92f, 0.95f},
                 {2.58f, 0.46f, 0.92f, 0.95f}, {2.62f, 0.50f, 0.90f, 0.95f}},
        .cabin = {{-0.95f, 0.00f, 0.00f, true, true}, {-0.18f, 0.56f, 0.12f, false, true},
                  {0.50f, 0.56f, 0.12f, true, false}, {0.58f, 0.00f, 0.00f, false, false}},
        .headLamps = {0.30f, 0.16f, 0.78f, 0.05f, 0.07f},
        .tailLamps = {0.12f, 0.30f, 0.98f, 0.02f, 0.07f},
        .frontBumperTop = 0.66f, .rearBumperTop = 0.62f,
        .doorLines = {-1.05f, 0.52f},
        .archTrimWidth = 0.06f,
        .bedStart = 0.66f, .bedTop = 1.17f,
        .mass = 1950.0f, .topSpeedKmh = 115.0f, .powerKw = 130.0f};
    cars.push_back(pickup);

    // Only z 0.30 to 0.80 is solid roof; behind it the rear window falls 0.42 m over a full metre.
    // The glasshouse ends at 1.80, leaving 0.36 m of deck for the spoiler. Two door lines mean one
    // handle a side.
    CarShape coupe{
        .name = "coupe", .displayName = "Sports Coupe",
        .wheelbase = 2.55f, .track = 1.58f, .wheelRadius = 0.32f, .wheelWidth = 0.24f,
        .archGap = 0.04f, .groundClearance = 0.12f, .bevelBottom = 0.05f, .bevelTop = 0.06f,
        .body = {{-2.15f, 0.28f, 0.58f, 0.84f}, {-2.04f, 0.23f, 0.70f, 0.91f}, {-1.40f, 0.23f, 0.81f, 0.925f},
                 {-0.50f, 0.23f, 0.83f, 0.925f}, {1.50f, 0.23f, 0.87f, 0.925f}, {2.06f, 0.25f, 0.88f, 0.90f},
                 {2.16f, 0.30f, 0.84f, 0.85f}},
        .cabin = {{-0.50f, 0.00f, 0.00f, true, true}, {0.30f, 0.43f, 0.17f, false, true},
                  {0.80f, 0.42f, 0.18f, true, false}, {1.80f, 0.00f, 0.00f, false, false}},
        .headLamps = {0.30f, 0.07f, 0.47f, 0.05f, 0.07f},
        .tailLamps = {0.34f, 0.08f, 0.72f, 0.05f, 0.07f},
        .frontBumperTop = 0.40f, .rearBumperTop = 0.45f,
        .doorLines = {-0.86f, 0.78f},
        .spoiler = Spoiler::kDeck,
        .mass = 1400.0f, .topSpeedKmh = 150.0f, .powerKw = 180.0f};
    cars.push_back(coupe);

    // The last two cabin stations share z 2.56, so the rear window is upright and its segment has
    // no length along z: a slope taken per metre of z would divide by zero there. From -0.30 back
    // both flags are false up to that window, which gives the load space closed sides.
    CarShape van{
        .name = "van", .displayName = "Van",
        .wheelbase = 3.00f, .track = 1.66f, .wheelRadius = 0.34f, .wheelWidth = 0.22f,
        .archGap = 0.05f, .groundClearance = 0.18f, .bevelBottom = 0.06f, .bevelTop = 0.08f,
        .body = {{-2.30f, 0.42f, 0.80f, 0.88f}, {-2.18f, 0.38f, 0.92f, 0.95f}, {-1.75f, 0.38f, 1.02f, 0.97f},
                 {2.42f, 0.38f, 1.06f, 0.97f}, {2.56f, 0.42f, 1.04f, 0.95f}},
        .cabin = {{-1.75f, 0.00f, 0.00f, true, true}, {-0.95f, 1.00f, 0.06f, false, true},
                  {-0.30f, 1.02f, 0.06f, false, false}, {2.56f, 1.02f, 0.06f, true, false},
                  {2.56f, 0.00f, 0.00f, false, false}},
        .headLamps = {0.26f, 0.13f, 0.64f, 0.05f, 0.07f},
        .tailLamps = {0.12f, 0.30f, 0.82f, 0.04f, 0.07f},
        .frontBumperTop = 0.55f, .rearBumperTop = 0.58f,
        .doorLines = {-1.02f, -0.30f, 0.62f},
        .rearDoorSplit = true,
        .mass = 1900.0f, .topSpeedKmh = 105.0f, .powerKw = 85.0f};
    cars.push_back(van);

    return cars;
  }();
  return shapes;
}

}  // namespace ds
