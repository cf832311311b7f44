// The 29 road signs the courses teach, drawn after the Vienna-convention designs:
// red-ringed prohibitions, blue mandatory discs, blue information squares, red-bordered warning triangles.
//
// [SECTION] Frames      the sign plates, each leaving a white or blue field for the symbol
// [SECTION] Symbols     what is painted on the field, per sign
// [SECTION] Table       sign tags and the drawing of each

#include <cmath>

#include "palette.h"
#include "pictogram.h"
#include "sprite.h"

namespace spritegen {
namespace {

using namespace palette;

// Builds the sprite entries for the road signs and paints each one as a stack of opaque fills on a
// square canvas. AddSigns walks the table and stores a drawing callable per sign, so nothing is
// painted until that callable runs. A table entry usually paints a plate first, then the symbol,
// then for some prohibitions the red stroke. Later fills cover earlier ones, so the order of calls
// is part of the picture. Coordinates are centred on the origin with y pointing down, and the
// plates stay just inside -1..1.
constexpr int kSignSize = 256;

// ---------------------------------------------------------------------------------------------------
// [SECTION] Frames

// A triangle standing on its base, centred on its centroid, corners rounded by `corner`.
Shape RoundedTriangle(vec2 centroid, float inradius, float corner) {
  // An equilateral triangle's circumradius is twice its inradius. The core is made smaller by
  // `corner` because Grow adds that much back, so the flat sides end up exactly `inradius` from
  // the centroid. For 0.56 and 0.1 the core has r = 0.92 and the rounded tips reach 1.02. `corner`
  // must stay below `inradius`, or the core collapses or flips.
  const float r = 2 * (inradius - corner);  // circumradius of the unrounded core
  return Grow(Polygon({centroid + Polar(-kPi / 2, r), centroid + Polar(kPi / 6, r), centroid + Polar(5 * kPi / 6, r)}),
              corner);
}

// The warning triangle's symbol field is centred here and about this wide at its middle.
constexpr vec2 kWarningCentre{0, 0.26f};
// Measured from the centroid to a flat side. With the centre at y 0.26 the base lies at 0.82 and
// the rounded tip at 0.26 - 1.02 = -0.76, so changing either value moves the sign within its
// canvas.
constexpr float kWarningInradius = 0.56f;
// Red width along the sides. It is wider at the tips, where red reaches 1.02 and white only 0.79,
// because the white triangle has the smaller corner rounding.
constexpr float kWarningBorder = 0.15f;

void WarningFrame(Canvas& c) {
  // Inradius and corner both gain 0.015, which leaves the same core as the red triangle (0.575 -
  // 0.115 = 0.56 - 0.1). The edge line is therefore evenly 0.015 wide, corners included.
  c.Fill(RoundedTriangle(kWarningCentre, kWarningInradius + 0.015f, 0.115f), kSignEdge);
  c.Fill(RoundedTriangle(kWarningCentre, kWarningInradius, 0.1f), kSignRed);
  c.Fill(RoundedTriangle(kWarningCentre, kWarningInradius - kWarningBorder, 0.03f), kSignWhite);
}

// Shared by the frame and the stroke, so that the stroke still meets the ring if this radius
// changes.
constexpr float kRingInner = 0.73f;

// Nested discs leave a red ring from 0.73 to 0.93. `field` colours only the innermost disc; the
// thin band outside the red stays white.
void ProhibitionFrame(Canvas& c, Color field = kSignWhite) {
  c.Fill(Circle({0, 0}, 0.975f), kSignEdge);
  c.Fill(Circle({0, 0}, 0.96f), kSignWhite);
  c.Fill(Circle({0, 0}, 0.93f), kSignRed);
  c.Fill(Circle({0, 0}, kRingInner), field);
}

// The red stroke of a prohibition, from top left to bottom right, painted over the symbol.
void ProhibitionBar(Canvas& c) {
  // The bar runs out to radius 1 and is cut by a circle, giving its ends the ring's curve. The cut
  // lies 0.02 beyond the ring's inner edge, so red overlaps red and no field colour shows through
  // at the joint.
  c.Fill(Intersect(Bar(Polar(-3 * kPi / 4, 1), Polar(kPi / 4, 1), 0.075f), Circle({0, 0}, kRingInner + 0.02f)),
         kSignRed);
}

void MandatoryFrame(Canvas& c) {
  c.Fill(Circle({0, 0}, 0.975f), kSignEdge);
  c.Fill(Circle({0, 0}, 0.96f), kSignWhite);
  c.Fill(Circle({0, 0}, 0.9f), kSignBlue);
}

void InformationFrame(Canvas& c) {
  // The corner radii shrink roughly with the insets (0.17, 0.16, 0.1), which keeps the bands about
  // as wide around the corners as along the sides.
  c.Fill(Box({0, 0}, {0.965f, 0.965f}, 0.17f), kSignEdge);
  c.Fill(Box({0, 0}, {0.95f, 0.95f}, 0.16f), kSignWhite);
  c.Fill(Box({0, 0}, {0.88f, 0.88f}, 0.1f), kSignBlue);
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] Symbols

// A road climbing (or falling) to the right with a car on it, and the gradient written above.
void Slope(Canvas& c, const Fonts& fonts, bool climbing) {
  // The hill is drawn far steeper than its caption: 0.38 up over a width of 1. y grows downward,
  // so the high end is at base - rise = 0.19.
  const float base = 0.57f, rise = 0.38f, half = 0.5f;
  const vec2 left(-half, climbing ? base : base - rise), right(half, climbing ? base - rise : base);
  // The third corner is whichever surface end is raised, so one polygon serves both directions.
  c.Fill(Polygon({{-half, base}, {half, base}, climbing ? right : left}), kSignBlack);
  // `along` has unit length, so offsets along `up` are in drawing units. `up` is `along` turned a
  // quarter: for a level road (1, 0) it gives (0, -1), which is upward on screen.
  const vec2 along = (right - left) / std::hypot(right.x - left.x, right.y - left.y), up(along.y, -along.x);
  // The car sits on the road surface towards the top of the hill, with a white gap against the black road.
  const vec2 seat = left + (right - left) * (climbing ? 0.76f : 0.24f) + up * 0.14f;
  // The angle follows the surface, about -0.36 radians when climbing and +0.36 when falling.
  const Shape car = Place(CarSide(), seat, 0.22f, std::atan2(along.y, along.x));
  // The enlarged white copy must come before the black car, or it would cover it.
  c.Fill(Grow(car, 0.035f), kSignWhite);
  c.Fill(car, kSignBlack);
  // The gradient stands in the open field above the low end, well clear of the car.
  c.Fill(fonts.bold.Text("10%", {climbing ? -0.29f : 0.29f, 0.29f}, 0.14f), kSignBlack);
}

void TrafficLight(Canvas& c) {
  // The lamps below are placed relative to this point, so the housing and lamps move together. At
  // 0.26 apart with radius 0.1, they leave 0.06 of black between them.
  const vec2 at = kWarningCentre + vec2(0, 0.02f);
  c.Fill(Box(at, {0.17f, 0.4f}, 0.08f), kSignBlack);
  c.Fill(Circle(at + vec2(0, -0.26f), 0.1f), kSignRed);
  c.Fill(Circle(at, 0.1f), kSignAmber);
  c.Fill(Circle(at + vec2(0, 0.26f), 0.1f), kSignGreen);
}

// Parking bays under a P, two of them taken.
void ParkingLane(Canvas& c, const Fonts& fonts) {
  c.Fill(fonts.bold.Text("P", {0, -0.36f}, 0.72f), kSignWhite);
  const float top = 0.2f, bottom = 0.74f, bay = 0.38f;
  // Four bays need five dividers, at x from -0.76 to 0.76 in steps of 0.38.
  for (int i = 0; i <= 4; ++i) {
    const float x = -2 * bay + i * bay;
    // Bars have flat ends, so the divider continues by the closing line's half width to reach its
    // lower edge. The closing line is lengthened by the same 0.03 at both ends, which makes the
    // outer corners square.
    c.Fill(Bar({x, bottom + 0.03f}, {x, top}, 0.03f), kSignWhite);
  }
  c.Fill(Bar({-2 * bay - 0.03f, bottom}, {2 * bay + 0.03f, bottom}, 0.03f), kSignWhite);
  // Bay centres lie half a bay from the dividers: i = 0 gives x = -0.57 and i = 2 gives 0.19, the
  // first and third bays.
  for (int i : {0, 2}) c.Fill(Place(CarTop(), {-1.5f * bay + i * bay, 0.46f}, 0.26f), kSignWhite);
}

// Paints its own plate, so its table entry calls no frame function.
void ParkingZone(Canvas& c, const Fonts& fonts) {
  c.Fill(Box({0, 0}, {0.965f, 0.965f}, 0.12f), kSignEdge);
  c.Fill(Box({0, 0}, {0.95f, 0.95f}, 0.11f), kSignWhite);
  // Outline straddles the box edge, so the blue line covers 0.845 to 0.895 from the centre.
  c.Fill(Outline(Box({0, 0}, {0.87f, 0.87f}, 0.07f), 0.025f), kSignBlue);
  c.Fill(fonts.bold.Text("ZONE", {0, -0.6f}, 0.28f, 1.3f), kSignBlack);
  c.Fill(Box({0, 0.2f}, {0.5f, 0.5f}, 0.07f), kSignBlue);
  c.Fill(fonts.bold.Text("P", {0, 0.2f}, 0.7f), kSignWhite);
}

// Dashed lane lines with an arrow in each lane: keep to your lane.
void LaneDiscipline(Canvas& c) {
  for (float x : {-0.3f, 0.3f}) {
    for (int i = 0; i < 4; ++i) {
      // Dashes are 0.26 long with gaps of 0.2. The last starts at 0.58 and ends at 0.84, still
      // inside the blue field that stops at 0.88.
      const float y = -0.8f + i * 0.46f;
      c.Fill(Bar({x, y}, {x, y + 0.26f}, 0.035f), kSignWhite);
    }
  }
  for (float x : {-0.6f, 0.0f, 0.6f}) c.Fill(Arrow({x, 0.62f}, {x, -0.62f}, 0.06f, 0.3f, 0.17f), kSignWhite);
}

void CarWash(Canvas& c) {
  c.Fill(Place(CarSide(), {0, 0.32f}, 0.62f), kSignWhite);
  // Water falling from a spray bar.
  c.Fill(Capsule({-0.6f, -0.62f}, {0.6f, -0.62f}, 0.05f), kSignWhite);
  for (int i = 0; i < 5; ++i) {
    const float x = -0.5f + i * 0.25f;
    for (int k = 0; k < 2; ++k) {
      // The upper row is at y -0.42. Its pointed tops reach -0.54, just clear of the spray bar's
      // lower edge at -0.57.
      const vec2 drop(x, -0.42f + k * 0.22f);
      // The triangle's lower corners are about 0.049 from the drop's centre, just inside the
      // circle of 0.05, so the outline joins without a step.
      c.Fill(Union({Circle(drop, 0.05f),
                    Polygon({drop + vec2(-0.047f, -0.015f), drop + vec2(0.047f, -0.015f), drop + vec2(0, -0.12f)})}),
             kSignWhite);
    }
  }
}

void BusStop(Canvas& c, const Fonts& fonts) {
  c.Fill(Place(Bus(), {0, -0.14f}, 0.7f), kSignWhite);
  c.Fill(fonts.bold.Text("BUS STOP", {0, 0.58f}, 0.22f, 1.5f), kSignWhite);
}

void Hospital(Canvas& c, const Fonts& fonts) { c.Fill(fonts.bold.Text("H", {0, 0}, 1.1f), kSignWhite); }

void PetrolPump(Canvas& c) {
  c.Fill(Box({0, 0.05f}, {0.62f, 0.72f}, 0.06f), kSignWhite);
  c.Fill(Place(FuelPump(), {0.02f, 0.06f}, 0.62f), kSignBlack);
}

// The zebra crossing sign: a person walking over stripes inside a white triangle.
void PedestrianCrossing(Canvas& c) {
  c.Fill(RoundedTriangle({0, 0.14f}, 0.48f, 0.05f), kSignWhite);
  // Same centroid as the white triangle but 0.08 smaller, so clipping the stripes to it keeps a
  // white margin. The stripes extend down to y 0.58 and are cut at the field's base, 0.14 + 0.4 =
  // 0.54.
  const Shape field = RoundedTriangle({0, 0.14f}, 0.4f, 0.02f);
  for (int i = 0; i < 5; ++i) {
    const float x = -0.52f + i * 0.26f;
    // Each stripe is 0.13 wide at the bottom and 0.10 at the top, which suggests perspective.
    c.Fill(Intersect(Polygon({{x - 0.06f, 0.58f}, {x + 0.07f, 0.58f}, {x + 0.05f, 0.44f}, {x - 0.05f, 0.44f}}), field),
           kSignBlack);
  }
  c.Fill(Place(Walker(), {0.0f, 0.02f}, 0.4f), kSignBlack);
}

void Arrows(Canvas& c, bool straight) {
  const float hw = 0.095f, r = 0.28f;
  if (straight) {  // ahead, or turn right
    const float x = -0.2f;
    c.Fill(Arrow({x, 0.72f}, {x, -0.74f}, hw, 0.34f, 0.25f), kSignWhite);
    // The quarter arc leaves the shaft at its left end (-0.2, 0.22) and finishes at its top (0.08,
    // -0.06), the height of the side arrow.
    c.Fill(Arc({x + r, 0.22f}, r, hw, kPi, 1.5f * kPi), kSignWhite);
    // Starts 0.01 before the arc ends, so the two flat ends overlap instead of showing a hairline
    // gap.
    c.Fill(Arrow({x + r - 0.01f, 0.22f - r}, {0.74f, 0.22f - r}, hw, 0.34f, 0.25f), kSignWhite);
    return;
  }
  // turn left or right
  const float y = 0.0f;
  c.Fill(Bar({0, 0.74f}, {0, y + r}, hw), kSignWhite);
  // Both arcs touch the stem's top at (0, 0.28) and curve out to y = 0 at x = 0.28 and -0.28,
  // where the arrows take over.
  c.Fill(Arc({r, y + r}, r, hw, kPi, 1.5f * kPi), kSignWhite);
  c.Fill(Arc({-r, y + r}, r, hw, 1.5f * kPi, 2 * kPi), kSignWhite);
  c.Fill(Arrow({r - 0.01f, y}, {0.76f, y}, hw, 0.34f, 0.25f), kSignWhite);
  c.Fill(Arrow({-r + 0.01f, y}, {-0.76f, y}, hw, 0.34f, 0.25f), kSignWhite);
}

void TwoWayTraffic(Canvas& c) {
  const float top = -0.08f, bottom = 0.6f;
  c.Fill(Arrow({-0.17f, top}, {-0.17f, bottom}, 0.06f, 0.22f, 0.14f), kSignBlack);
  c.Fill(Arrow({0.17f, bottom}, {0.17f, top}, 0.06f, 0.22f, 0.14f), kSignBlack);
}

void Crossroads(Canvas& c) {
  c.Fill(Union({Bar({0, -0.2f}, {0, 0.62f}, 0.085f), Bar({-0.4f, 0.24f}, {0.4f, 0.24f}, 0.085f)}), kSignBlack);
}

void Stop(Canvas& c, const Fonts& fonts) {
  // Half of the 45 degree step between an octagon's corners.
  const float flat = kPi / 8;
  c.Fill(Grow(RegularPolygon({0, 0}, 0.93f, 8, flat), 0.05f), kSignEdge);
  c.Fill(Grow(RegularPolygon({0, 0}, 0.92f, 8, flat), 0.04f), kSignWhite);
  c.Fill(Grow(RegularPolygon({0, 0}, 0.86f, 8, flat), 0.03f), kSignRed);
  c.Fill(fonts.bold.Text("STOP", {0, 0}, 0.5f, 1.36f), kSignWhite);
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] Table

struct SignArt {
  // Completes the sprite name after "sign_", so "stop" becomes "sign_stop"; renaming a tag renames
  // the sprite.
  const char* tag;
  std::function<void(Canvas&, const Fonts&)> draw;
};

std::vector<SignArt> SignTable() {
  // The lambdas capture this local by value because they run after the function has returned.
  const vec2 w = kWarningCentre;
  return {
      {"parkinglane",
       [](Canvas& c, const Fonts& f) {
         InformationFrame(c);
         ParkingLane(c, f);
       }},
      {"steepahead",
       [](Canvas& c, const Fonts& f) {
         WarningFrame(c);
         Slope(c, f, true);
       }},
      {"steepbelow",
       [](Canvas& c, const Fonts& f) {
         WarningFrame(c);
         Slope(c, f, false);
       }},
      {"slow",
       [w](Canvas& c, const Fonts& f) {
         WarningFrame(c);
         c.Fill(f.bold.Text("SLOW", w + vec2(0, 0.12f), 0.24f, 0.86f), kSignBlack);
       }},
      {"carwash",
       [](Canvas& c, const Fonts&) {
         InformationFrame(c);
         CarWash(c);
       }},
      {"noparking",
       [](Canvas& c, const Fonts&) {
         // This sign has no symbol: the blue field and the red stroke are the whole picture.
         ProhibitionFrame(c, kSignBlue);
         ProhibitionBar(c);
       }},
      {"busstop",
       [](Canvas& c, const Fonts& f) {
         InformationFrame(c);
         BusStop(c, f);
       }},
      {"atwork",
       [w](Canvas& c, const Fonts&) {
         WarningFrame(c);
         c.Fill(Place(Worker(), w + vec2(0.0f, 0.0f), 0.46f), kSignBlack);
       }},
      {"parkingzone", [](Canvas& c, const Fonts& f) { ParkingZone(c, f); }},
      {"dangerzone",
       [w](Canvas& c, const Fonts&) {
         WarningFrame(c);
         c.Fill(Place(Exclamation(), w + vec2(0, 0.02f), 0.44f), kSignBlack);
       }},
      {"nophone",
       [](Canvas& c, const Fonts&) {
         ProhibitionFrame(c);
         c.Fill(Place(MobilePhone(), {0, 0}, 0.62f), kSignBlack);
         ProhibitionBar(c);
       }},
      {"nosmoking",
       [](Canvas& c, const Fonts&) {
         ProhibitionFrame(c);
         c.Fill(Place(Cigarette(), {0.04f, 0.06f}, 0.7f), kSignBlack);
         ProhibitionBar(c);
       }},
      {"speedlimit",
       [](Canvas& c, const Fonts& f) {
         ProhibitionFrame(c);
         c.Fill(f.bold.Text("50", {0, 0}, 0.66f, 1.1f), kSignBlack);
       }},
      {"trafficlight",
       [](Canvas& c, const Fonts&) {
         WarningFrame(c);
         TrafficLight(c);
       }},
      {"hospital",
       [](Canvas& c, const Fonts& f) {
         InformationFrame(c);
         Hospital(c, f);
       }},
      {"uturn",
       [](Canvas& c, const Fonts&) {
         MandatoryFrame(c);
         c.Fill(Place(UTurnArrow(0.1f), {0, 0}, 0.78f), kSignWhite);
       }},
      {"pedestrianwalk",
       [](Canvas& c, const Fonts&) {
         InformationFrame(c);
         PedestrianCrossing(c);
       }},
      {"lanediscipline",
       [](Canvas& c, const Fonts&) {
         InformationFrame(c);
         LaneDiscipline(c);
       }},
      {"nohorn",
       [](Canvas& c, const Fonts&) {
         ProhibitionFrame(c);
         c.Fill(Place(BulbHorn(), {0.02f, 0}, 0.6f), kSignBlack);
         ProhibitionBar(c);
       }},
      {"noentry",
       [](Canvas& c, const Fonts&) {
         // The same outer discs as ProhibitionFrame but without the inner field, so the red stays
         // solid behind the white bar.
         c.Fill(Circle({0, 0}, 0.975f), kSignEdge);
         c.Fill(Circle({0, 0}, 0.96f), kSignWhite);
         c.Fill(Circle({0, 0}, 0.93f), kSignRed);
         c.Fill(Box({0, 0}, {0.62f, 0.15f}, 0.02f), kSignWhite);
       }},
      {"noovertake",
       [](Canvas& c, const Fonts&) {
         ProhibitionFrame(c);
         c.Fill(Place(CarRear(), {-0.33f, 0.04f}, 0.35f), kSignRed);
         c.Fill(Place(CarRear(), {0.33f, 0.04f}, 0.35f), kSignBlack);
       }},
      {"nouturn",
       [](Canvas& c, const Fonts&) {
         ProhibitionFrame(c);
         c.Fill(Place(UTurnArrow(0.1f), {0, 0}, 0.62f), kSignBlack);
         ProhibitionBar(c);
       }},
      {"fourwayroad",
       [](Canvas& c, const Fonts&) {
         WarningFrame(c);
         Crossroads(c);
       }},
      {"nocycle",
       [](Canvas& c, const Fonts&) {
         ProhibitionFrame(c);
         c.Fill(Place(Bicycle(), {0, 0.0f}, 0.6f), kSignBlack);
       }},
      {"petrolpump",
       [](Canvas& c, const Fonts&) {
         InformationFrame(c);
         PetrolPump(c);
       }},
      {"rightleftroad",
       [](Canvas& c, const Fonts&) {
         MandatoryFrame(c);
         Arrows(c, false);
       }},
      {"straightrightroad",
       [](Canvas& c, const Fonts&) {
         MandatoryFrame(c);
         Arrows(c, true);
       }},
      {"twowayroad",
       [](Canvas& c, const Fonts&) {
         WarningFrame(c);
         TwoWayTraffic(c);
       }},
      {"stop", [](Canvas& c, const Fonts& f) { Stop(c, f); }},
  };
}

}  // namespace

void AddSigns(SpriteList& list, const Fonts& fonts) {
  // The table is a temporary that lives for the whole loop. The non-const reference lets each
  // drawing function be moved out rather than copied.
  for (SignArt& sign : SignTable()) {
    // `fonts` is captured by reference and must stay alive until the last draw call. The empty
    // braces leave the 9-slice border at zero.
    list.push_back(
        {std::string("sign_") + sign.tag, kSignSize, kSignSize, {}, [&fonts, draw = std::move(sign.draw)](Canvas& c) {
           draw(c, fonts);
         }});
  }
}

}  // namespace spritegen
