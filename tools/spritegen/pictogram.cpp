/*
 * Builds each symbol as one Shape by joining simple parts and cutting others out, so a single fill
 * paints the whole symbol. The order of those steps matters: holes are cut from the body first,
 * and parts that stand inside a gap, such as wheels, are joined afterwards. Limbs, tubes and
 * frames share end points so that their strokes meet without seams. The results stay in the local
 * frame until Place sizes, turns and positions them on a canvas.
 */
#include "pictogram.h"

#include <cmath>

namespace spritegen {

// Scales and turns while the symbol is still about its own origin, and moves it last. Moving first
// would scale and swing the offset as well. With y down, a positive angle turns clockwise.
Shape Place(Shape symbol, vec2 centre, float size, float angle) {
  return Move(Rotate(Scale(std::move(symbol), size), angle), centre);
}

// Seen through the windows and round the wheels is whatever was painted before, because these are
// holes and not a second colour.
Shape CarSide() {
  const Shape body = Union({
      Box({0, 0.22f}, {0.95f, 0.2f}, 0.12f),
      Grow(Polygon({{-0.55f, 0.1f}, {-0.36f, -0.3f}, {0.3f, -0.3f}, {0.58f, 0.1f}}), 0.06f),
  });
  const Shape windows = Union({
      Polygon({{-0.44f, 0.04f}, {-0.3f, -0.22f}, {-0.05f, -0.22f}, {-0.05f, 0.04f}}),
      Polygon({{0.03f, 0.04f}, {0.03f, -0.22f}, {0.26f, -0.22f}, {0.45f, 0.04f}}),
  });
  const vec2 rear(-0.56f, 0.42f), front(0.56f, 0.42f);
  // The gaps exceed the wheels by 0.07, which leaves a clear ring between tyre and body.
  const Shape wheelGaps = Union({Circle(rear, 0.27f), Circle(front, 0.27f)});
  const Shape wheels = Union({Circle(rear, 0.2f), Circle(front, 0.2f)});
  // The wheels join last; cut after joining, the wider gaps would erase them.
  return Union({Subtract(Subtract(body, windows), wheelGaps), wheels});
}

// Two small boxes below the body serve as tyres and reach down to y = 0.66, the lowest point,
// which matters when standing the car on a road.
Shape CarRear() {
  const Shape cabin = Grow(Polygon({{-0.6f, 0.0f}, {-0.44f, -0.46f}, {0.44f, -0.46f}, {0.6f, 0.0f}}), 0.06f);
  const Shape body = Union({cabin, Box({0, 0.18f}, {0.86f, 0.26f}, 0.12f), Box({-0.58f, 0.5f}, {0.16f, 0.16f}, 0.05f),
                            Box({0.58f, 0.5f}, {0.16f, 0.16f}, 0.05f)});
  // Growing the polygon by a little rounds its corners.
  const Shape window = Grow(Polygon({{-0.46f, -0.06f}, {-0.34f, -0.36f}, {0.34f, -0.36f}, {0.46f, -0.06f}}), 0.02f);
  const Shape lights = Union({Box({-0.62f, 0.12f}, {0.13f, 0.06f}, 0.03f), Box({0.62f, 0.12f}, {0.13f, 0.06f}, 0.03f),
                              Box({0, 0.24f}, {0.26f, 0.06f}, 0.02f)});
  return Subtract(Subtract(body, window), lights);
}

// The wider glass at negative y is the windscreen, as the front points up; the narrower one lies
// near the tail.
Shape CarTop() {
  const Shape body = Box({0, 0}, {0.46f, 0.92f}, 0.28f);
  const Shape glass = Union({Grow(Polygon({{-0.3f, -0.2f}, {0.3f, -0.2f}, {0.26f, -0.42f}, {-0.26f, -0.42f}}), 0.03f),
                             Grow(Polygon({{-0.28f, 0.42f}, {0.28f, 0.42f}, {0.24f, 0.58f}, {-0.24f, 0.58f}}), 0.03f)});
  return Subtract(body, glass);
}

Shape Bus() {
  const Shape body = Box({0, -0.05f}, {0.98f, 0.45f}, 0.14f);
  std::vector<Shape> openings;
  // Centres run from -0.74 to 0.34 in steps of 0.36. Windows 0.28 wide leave posts of 0.08, and
  // the last one ends at 0.48, short of the windscreen at 0.58.
  for (int i = 0; i < 4; ++i) openings.push_back(Box({-0.74f + i * 0.36f, -0.2f}, {0.14f, 0.16f}, 0.03f));
  openings.push_back(Polygon({{0.58f, -0.36f}, {0.84f, -0.36f}, {0.9f, 0.02f}, {0.58f, 0.02f}}));  // windscreen
  openings.push_back(Box({0.68f, 0.22f}, {0.08f, 0.03f}));                                         // door step line
  const vec2 rear(-0.56f, 0.4f), front(0.56f, 0.4f);
  // As in CarSide, the wheels are added after these gaps are cut and stand 0.07 clear of the body.
  const Shape wheelGaps = Union({Circle(rear, 0.25f), Circle(front, 0.25f)});
  return Union({Subtract(Subtract(body, Union(openings)), wheelGaps), Circle(rear, 0.18f), Circle(front, 0.18f)});
}

// Both arms start at one shoulder point and both legs at the hip where the torso ends, so a moved
// joint must be changed in each stroke that uses it.
Shape Walker() {
  const float limb = 0.095f;
  return Union({
      Circle({0.12f, -0.8f}, 0.16f),
      Capsule({0.06f, -0.52f}, {-0.02f, 0.0f}, 0.14f),
      Stroke({{0.0f, -0.42f}, {0.24f, -0.16f}, {0.4f, 0.06f}}, limb),     // front arm
      Stroke({{0.0f, -0.42f}, {-0.22f, -0.18f}, {-0.38f, 0.06f}}, limb),  // back arm
      Stroke({{-0.02f, 0.0f}, {0.22f, 0.4f}, {0.32f, 0.86f}}, limb + 0.01f),
      Stroke({{-0.02f, 0.0f}, {-0.2f, 0.44f}, {-0.46f, 0.82f}}, limb + 0.01f),
  });
}

Shape Worker() {
  const float limb = 0.085f;
  const vec2 shoulder(0.26f, -0.36f), hip(0.46f, 0.12f);
  const vec2 shaftTop(0.12f, -0.26f), shaftEnd(-0.36f, 0.5f);
  // Unit vector down the shaft, about (-0.53, 0.85), which is an angle of about 122 degrees. It
  // turns the blade to match and sets its centre 0.1 past the shaft's end; with a half length of
  // 0.15 the blade overlaps the shaft by 0.05.
  const vec2 along = (shaftEnd - shaftTop) / std::hypot(shaftEnd.x - shaftTop.x, shaftEnd.y - shaftTop.y);
  const float shaftAngle = std::atan2(along.y, along.x);
  // The box ends at y = 0.86, the ellipse's centre, so just the upper half remains, with a flat
  // base level with the ends of the leg strokes.
  const Shape heap = Intersect(Ellipse({-0.58f, 0.86f}, {0.44f, 0.36f}), Box({-0.58f, 0.6f}, {0.5f, 0.26f}));
  return Union({
      Circle({0.3f, -0.64f}, 0.15f),
      Capsule(shoulder, hip, 0.13f),
      Stroke({hip, {0.34f, 0.46f}, {0.22f, 0.86f}}, limb + 0.01f),
      Stroke({hip, {0.64f, 0.46f}, {0.7f, 0.86f}}, limb + 0.01f),
      Stroke({shoulder, {0.16f, -0.06f}, {0.02f, -0.06f}}, limb),
      Stroke({shoulder, {0.1f, 0.08f}, {-0.1f, 0.12f}}, limb),
      Capsule(shaftTop, shaftEnd, 0.04f),
      Move(Rotate(Box({0, 0}, {0.15f, 0.1f}, 0.03f), shaftAngle), shaftEnd + along * 0.1f),  // blade
      heap,
  });
}

Shape Bicycle() {
  // The joints of the frame. The tubes are drawn between these named points, so moving one keeps
  // the frame connected.
  const vec2 rear(-0.56f, 0.3f), front(0.56f, 0.3f), crank(-0.06f, 0.3f), seat(-0.24f, -0.2f), head(0.36f, -0.22f);
  const float tube = 0.055f;
  return Union({
      Ring(rear, 0.36f, 0.065f),
      Ring(front, 0.36f, 0.065f),
      Stroke({rear, crank, seat, rear}, tube),
      Stroke({seat, head, crank}, tube),
      Capsule(head, front, tube),
      Capsule(seat, {-0.28f, -0.34f}, tube),
      Capsule({-0.42f, -0.36f}, {-0.16f, -0.36f}, 0.06f),
      Stroke({head, {0.3f, -0.42f}, {0.5f, -0.46f}}, tube),
      Capsule(crank, {0.06f, 0.46f}, 0.045f),
      Circle(crank, 0.09f),
  });
}

// Screen, earpiece and button are holes, so the phone reads as an outline on any background.
Shape MobilePhone() {
  return Subtract(Box({0, 0}, {0.4f, 0.76f}, 0.14f),
                  Union({Box({0, -0.04f}, {0.31f, 0.54f}, 0.03f), Capsule({-0.1f, -0.66f}, {0.1f, -0.66f}, 0.03f),
                         Circle({0, 0.66f}, 0.065f)}));
}

Shape Cigarette() {
  std::vector<vec2> smokeA, smokeB;
  // Seventeen points trace 0.7 of a sine cycle while rising. The second wisp is shorter and
  // shifted by 1.5 radians, so the two do not run parallel.
  for (int i = 0; i <= 16; ++i) {
    const float t = i / 16.0f;
    smokeA.push_back({0.46f + 0.07f * std::sin(t * 1.4f * kPi), 0.06f - t * 0.66f});
    smokeB.push_back({0.28f + 0.06f * std::sin(t * 1.4f * kPi + 1.5f), 0.02f - t * 0.48f});
  }
  // The cutter's half height of 0.14 exceeds the paper's 0.12, so the gap goes right through.
  const Shape paper = Subtract(Box({-0.17f, 0.26f}, {0.55f, 0.12f}, 0.02f), Box({-0.44f, 0.26f}, {0.02f, 0.14f}));
  return Union({
      paper,                                      // filter and paper, a thin gap between
      Box({0.5f, 0.26f}, {0.07f, 0.12f}, 0.02f),  // glowing end, apart from the paper
      Stroke(smokeA, 0.04f),
      Stroke(smokeB, 0.04f),
  });
}

// The outline runs along the upper edge to the mouth and returns along the lower edge. Walking
// both edges the same way would make the polygon cross itself.
Shape BulbHorn() {
  std::vector<vec2> bell;
  const int steps = 16;
  for (int i = 0; i <= steps; ++i) {
    const float t = i / float(steps);
    // The cube keeps the throat slim and flares late: the half height is 0.08 at the start, about
    // 0.13 halfway and 0.5 at the mouth.
    bell.push_back({-0.2f + 0.8f * t, -(0.08f + 0.42f * t * t * t)});
  }
  for (int i = steps; i >= 0; --i) {
    const float t = i / float(steps);
    bell.push_back({-0.2f + 0.8f * t, 0.08f + 0.42f * t * t * t});
  }
  return Union({
      Ellipse({-0.68f, 0}, {0.26f, 0.24f}), Box({-0.36f, 0}, {0.2f, 0.07f}), Polygon(bell),
      Box({0.62f, 0}, {0.05f, 0.52f}, 0.03f),  // rolled rim of the bell
  });
}

// The hose is one stroke that starts on the body's right edge at x = 0.24 and ends where the
// nozzle begins.
Shape FuelPump() {
  const Shape body = Subtract(Box({-0.14f, 0.0f}, {0.38f, 0.72f}, 0.08f), Box({-0.14f, -0.4f}, {0.25f, 0.18f}, 0.03f));
  return Union({
      body, Box({-0.14f, 0.76f}, {0.5f, 0.08f}, 0.03f),
      Stroke({{0.24f, -0.1f},
              {0.42f, -0.1f},
              {0.5f, 0.06f},
              {0.5f, 0.36f},
              {0.64f, 0.42f},
              {0.72f, 0.3f},
              {0.72f, -0.44f},
              {0.56f, -0.62f}},
             0.05f),
      Capsule({0.56f, -0.62f}, {0.46f, -0.72f}, 0.07f),  // nozzle on its hook
  });
}

// The bar ends at y = 0.35 after growing and the dot starts at 0.49, leaving a gap of 0.14.
Shape Exclamation() {
  return Union({Grow(Polygon({{-0.1f, -0.7f}, {0.1f, -0.7f}, {0.05f, 0.3f}, {-0.05f, 0.3f}}), 0.05f),
                Circle({0, 0.62f}, 0.13f)});
}

// The head's base lies at 0.72 - 0.56 = 0.16 and the left bar runs on to 0.2, so they overlap. The
// head is 2.9 times as wide as the line, so it stays clear of the right leg while `halfWidth` is
// below about 0.17 (0.68 / 3.9).
Shape UTurnArrow(float halfWidth) {
  const float r = 0.34f, top = -0.2f;
  return Union({
      Bar({r, 0.78f}, {r, top}, halfWidth),
      Arc({0, top}, r, halfWidth, -kPi, 0),
      Bar({-r, top}, {-r, 0.2f}, halfWidth),
      ArrowHead({-r, 0.72f}, {0, 1}, 0.56f, halfWidth * 2.9f),
  });
}

// The spokes start at 0.7, inside the rim's band from 0.65 to 0.91, and run to the centre, so no
// seam shows at either end.
Shape SteeringWheel() {
  return Union({
      Ring({0, 0}, 0.78f, 0.13f),
      Circle({0, 0}, 0.24f),
      Bar({-0.7f, 0.04f}, {0, 0.04f}, 0.1f),
      Bar({0.7f, 0.04f}, {0, 0.04f}, 0.1f),
      Bar({0, 0.7f}, {0, 0}, 0.11f),
  });
}

}  // namespace spritegen
