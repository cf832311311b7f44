// Driving controls: the control-scheme picker icons and the on-screen controls themselves
// (steering wheel, joystick, pedals, arrow buttons).
//
// [SECTION] Scheme icons
// [SECTION] On-screen controls

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "palette.h"
#include "pictogram.h"
#include "sprite.h"

namespace spritegen {
namespace {

using namespace palette;

// ---------------------------------------------------------------------------------------------------
// [SECTION] Scheme icons

Shape ArrowButtons() {
  // The arrowheads are cut out of the keys, so whatever lies behind the icon shows through them.
  // With the keys centred 0.48 either side of zero and 0.4 in half width, a gap of 0.16 stays
  // between them.
  const Shape key = Box({0, 0}, {0.4f, 0.44f}, 0.12f);
  const Shape leftHead = Grow(Polygon({{-0.2f, 0}, {0.14f, -0.22f}, {0.14f, 0.22f}}), 0.02f);
  return Union({Move(Subtract(key, leftHead), {-0.48f, 0}), Move(Subtract(key, MirrorX(leftHead)), {0.48f, 0})});
}

Shape TiltedPhone() {
  const Shape phone = Subtract(Box({0, 0}, {0.7f, 0.36f}, 0.12f), Box({0.04f, 0}, {0.52f, 0.26f}, 0.03f));
  // Angles grow clockwise on screen because y points down, so -kPi / 2 is straight up and the arc
  // spans 0.6 radians to either side of it.
  const float r = 0.95f, from = -kPi / 2 - 0.6f, to = -kPi / 2 + 0.6f;
  const vec2 c(0, 0.3f);
  // The tangent points towards growing angles, and `sense` -1 turns it round for the head at the
  // starting end. Each tip sits 0.22 past the arc's end but the head is 0.26 long, so the two
  // overlap by 0.04 and leave no seam.
  const auto head = [&](float angle, float sense) {
    const vec2 tangent = vec2(-std::sin(angle), std::cos(angle)) * sense;
    return ArrowHead(c + Polar(angle, r) + tangent * 0.22f, tangent, 0.26f, 0.17f);
  };
  // The phone is tilted while still centred on the origin and moved afterwards; the other way
  // round, the rotation would swing it away from the arc's centre.
  return Union({Move(Rotate(phone, -0.35f), c), Arc(c, r, 0.06f, from, to), head(to, 1), head(from, -1)});
}

// The parts overlap on purpose: the shaft's upper end is about 0.17 from the ball's centre, well
// inside its 0.28 radius.
Shape Joystick() {
  return Union({Box({0, 0.66f}, {0.66f, 0.14f}, 0.08f), Ellipse({0, 0.52f}, {0.34f, 0.12f}),
                Capsule({0, 0.5f}, {0.18f, -0.24f}, 0.08f), Circle({0.22f, -0.4f}, 0.28f)});
}

// Later fills cover earlier ones, so glow and shadow come first and the symbol last. Both states
// place the symbol identically, so it doesn't jump when the selection changes.
void SchemeIcon(Canvas& c, const Shape& symbol, bool selected) {
  const Shape disc = Circle({0, 0}, 0.8f);
  if (selected) {
    c.Fill(Ring({0, 0}, 0.88f, 0.05f), WithAlpha(Hex(0xFFD54A), 0.55f), 6);
    c.Fill(Move(disc, {0, 0.04f}), WithAlpha(kBlack, 0.35f), 4);
    c.Fill(disc, LinearGradient({0, -0.8f}, {0, 0.8f}, Hex(0x4DB0FF), Hex(0x155FCF)));
    c.Fill(Ring({0, 0}, 0.88f, 0.045f), Hex(0xFFD54A));
    c.Fill(Place(symbol, {0, 0.03f}, 0.52f), kWhite);
  } else {
    c.Fill(disc, WithAlpha(Hex(0x262B33), 0.78f));
    c.Fill(Ring({0, 0}, 0.79f, 0.015f), WithAlpha(Hex(0x8C939C), 0.7f));
    c.Fill(Place(symbol, {0, 0.03f}, 0.52f), Hex(0x8C939C));
  }
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] On-screen controls

// Shading of a tube lying along a ring: light from the upper left, a soft highlight on the crown.
Paint TubeShading(float radius, float halfWidth, Color base) {
  const glm::vec3 light = glm::normalize(glm::vec3(-0.45f, -0.65f, 0.65f));
  return [=](vec2 p) {
    const float len = glm::length(p);
    // The exact centre has no direction, so a fixed one avoids dividing by zero.
    const vec2 outward = len > 0 ? p / len : vec2(0, -1);
    // Runs from -1 at the inner edge to 1 at the outer edge. Clamping matters for the grips, which
    // swell beyond `halfWidth`: they take the edge's shading.
    const float t = std::clamp((len - radius) / halfWidth, -1.0f, 1.0f);
    const glm::vec3 normal(outward * t, std::sqrt(std::max(0.0f, 1 - t * t)));
    const float diffuse = std::max(0.0f, glm::dot(normal, light));
    const float highlight = std::pow(diffuse, 24.0f);
    return Mix(Shade(base, 0.55f + 0.75f * diffuse), kWhite, highlight * 0.35f);
  };
}

void SteeringWheelControl(Canvas& c, const Fonts& fonts) {
  const float R = 0.84f, hw = 0.11f;
  // The rim swells into grips at a quarter to three, where the hands go.
  const Shape rim = [=](vec2 p) {
    // The cosine is 1 at the left and right and -1 at the top and bottom. Without the max, the
    // even power would turn those negatives into two more grips. At 22.5 degrees from the side the
    // swelling is already down to 0.707^6, about an eighth.
    const float grip = std::pow(std::max(0.0f, std::cos(2 * std::atan2(p.y, p.x))), 6.0f);
    return std::abs(glm::length(p) - R) - hw - 0.022f * grip;
  };
  // The spokes reach to 0.76, past the rim's inner edge at 0.73, so the rim painted later hides
  // their ends.
  const Shape leftSpoke = Grow(Polygon({{-0.28f, -0.04f}, {-0.76f, 0.0f}, {-0.76f, 0.2f}, {-0.26f, 0.26f}}), 0.03f);
  const Shape spokes = Union({leftSpoke, MirrorX(leftSpoke),
                              Grow(Polygon({{-0.15f, 0.3f}, {0.15f, 0.3f}, {0.08f, 0.76f}, {-0.08f, 0.76f}}), 0.03f)});
  const Shape hub = Box({0, 0.08f}, {0.3f, 0.25f}, 0.16f);
  const Shape whole = Union({rim, spokes, hub});

  // One shadow for the whole union; separate translucent shadows would darken where the parts
  // overlap.
  c.Fill(Move(whole, {0, 0.035f}), WithAlpha(kBlack, 0.45f), 10);
  c.Fill(Grow(spokes, 0.012f), Hex(0x0C0D0F));
  c.Fill(spokes, LinearGradient({0, -0.1f}, {0, 0.7f}, Hex(0x6A7078), Hex(0x2E3237)));
  c.Fill(Outline(Grow(spokes, -0.035f), 0.006f), WithAlpha(Hex(0xC9CED4), 0.5f));
  c.Fill(rim, TubeShading(R, hw, Hex(0x2A2B2E)));
  // Stitching along the inner edge of the leather.
  std::vector<Shape> stitches;
  for (int i = 0; i < 72; ++i) {
    // 72 stitches stand 5 degrees (0.087 radians) apart and each covers 0.045, leaving gaps about
    // as long as the thread.
    const float a = i * 2 * kPi / 72;
    stitches.push_back(Capsule(Polar(a, R - hw + 0.025f), Polar(a + 0.045f, R - hw + 0.025f), 0.006f));
  }
  c.Fill(Union(stitches), WithAlpha(Hex(0x9A9EA4), 0.8f));
  // Intersecting with the rim gives the top marker the rim's curved edges, and using the same
  // shading keeps the light continuous across it.
  c.Fill(Intersect(rim, Box({0, -R}, {0.045f, 0.2f})), TubeShading(R, hw, Hex(0xE8541C)));
  c.Fill(Grow(hub, 0.015f), Hex(0x0C0D0F));
  c.Fill(hub, RadialGradient({-0.08f, -0.06f}, 0.45f, Hex(0x3C4046), Hex(0x1A1C1F)));
  c.Fill(Ring({0, 0.08f}, 0.11f, 0.018f), Hex(0xC8CDD3));
  c.Fill(fonts.bold.Text("DS", {0, 0.08f}, 0.08f), Hex(0xC8CDD3));
}

void JoystickBase(Canvas& c) {
  c.Fill(Circle({0, 0}, 0.96f), WithAlpha(Hex(0x0E1116), 0.55f));
  c.Fill(Ring({0, 0}, 0.945f, 0.018f), WithAlpha(kWhite, 0.45f));
  c.Fill(Circle({0, 0}, 0.56f), RadialGradient({0, 0}, 0.56f, WithAlpha(kBlack, 0.35f), WithAlpha(kBlack, 0.1f)));
  c.Fill(Ring({0, 0}, 0.56f, 0.012f), WithAlpha(kWhite, 0.25f));
  for (int i = 0; i < 4; ++i) {
    const float a = i * kPi / 2;
    // The tips lie at 0.88 and the heads reach back to 0.72, between the inner well and the outer
    // ring.
    c.Fill(ArrowHead(Polar(a, 0.88f), Polar(a, 1), 0.16f, 0.14f), WithAlpha(kWhite, 0.7f));
  }
}

void JoystickKnob(Canvas& c) {
  c.Fill(Circle({0, 0.05f}, 0.9f), WithAlpha(kBlack, 0.4f), 5);
  c.Fill(Circle({0, 0}, 0.9f), Hex(0x5F6770));
  c.Fill(Circle({0, 0}, 0.84f), RadialGradient({-0.3f, -0.35f}, 1.3f, Hex(0xFAFBFC), Hex(0x8F98A2)));
  // The bright spot moves to the lower right, opposite to the surrounding disc, which makes the
  // middle look hollowed.
  c.Fill(Circle({0, 0}, 0.52f), RadialGradient({0.2f, 0.25f}, 0.8f, Hex(0xF0F2F5), Hex(0xA8B0B9)));
  c.Fill(Ring({0, 0}, 0.52f, 0.02f), WithAlpha(Hex(0x6B737C), 0.6f));
}

// A pedal plate of brushed aluminium with black rubber ribs.
void Pedal(Canvas& c, vec2 half, int ribs) {
  const Shape plate = Box({0, 0}, half, 0.26f);
  c.Fill(Move(plate, {0.03f, 0.05f}), WithAlpha(kBlack, 0.45f), 6);
  c.Fill(plate, Hex(0x3A3F45));
  c.Fill(Grow(plate, -0.04f), LinearGradient({-half.x, -half.y}, {half.x, half.y}, Hex(0xE4E8EC), Hex(0x8A939C)));
  const float span = 2 * (half.y - 0.3f);
  // For the gas pedal, 1.9 and 9 ribs give a span of 3.2 and a pitch of about 0.356, with rib
  // centres from -1.42 to 1.42. Each rib fills 60% of its pitch.
  const float pitch = span / ribs;
  for (int i = 0; i < ribs; ++i) {
    const float y = -half.y + 0.3f + pitch * (i + 0.5f);
    const Shape rib = Box({0, y}, {half.x - 0.22f, pitch * 0.3f}, pitch * 0.28f);
    c.Fill(Move(rib, {0, 0.02f}), WithAlpha(kWhite, 0.5f));
    c.Fill(rib, LinearGradient({0, y - pitch * 0.3f}, {0, y + pitch * 0.3f}, Hex(0x3B3F44), Hex(0x16181B)));
  }
}

void ArrowButton(Canvas& c, bool left) {
  const Shape button = Box({0, 0}, {0.88f, 0.88f}, 0.3f);
  c.Fill(button, WithAlpha(Hex(0x0E1116), 0.55f));
  c.Fill(Outline(Grow(button, -0.03f), 0.025f), WithAlpha(kWhite, 0.7f));
  const Shape arrow = Grow(Polygon({{-0.46f, 0}, {0.3f, -0.5f}, {0.3f, 0.5f}}), 0.07f);
  // The triangle's centroid is 0.047 off centre towards its base, so the 0.04 shift towards the
  // tip balances it in the button.
  c.Fill(Move(left ? arrow : MirrorX(arrow), {left ? -0.04f : 0.04f, 0}), kWhite);
}

}  // namespace

// The painters run later, from the list. The wheel's painter holds `fonts` by reference, so the
// fonts must outlive the list's use, while each scheme icon keeps its own symbol because the array
// is local.
void AddControls(SpriteList& list, const Fonts& fonts) {
  const struct {
    const char* name;
    Shape symbol;
  } schemes[] = {{"scheme_buttons", ArrowButtons()},
                 {"scheme_tilt", TiltedPhone()},
                 {"scheme_wheel", SteeringWheel()},
                 {"scheme_joystick", Joystick()}};
  for (const auto& scheme : schemes) {
    for (bool selected : {true, false}) {
      list.push_back({std::string(scheme.name) + (selected ? "_selected" : "_unselected"),
                      192,
                      192,
                      {},
                      [symbol = scheme.symbol, selected](Canvas& c) { SchemeIcon(c, symbol, selected); }});
    }
  }
  list.push_back({"steering_wheel", 512, 512, {}, [&fonts](Canvas& c) { SteeringWheelControl(c, fonts); }});
  list.push_back({"joystick_base", 256, 256, {}, JoystickBase});
  list.push_back({"joystick_knob", 128, 128, {}, JoystickKnob});
  list.push_back({"pedal_gas", 128, 256, {}, [](Canvas& c) { Pedal(c, {0.86f, 1.9f}, 9); }});
  list.push_back({"pedal_brake", 192, 256, {}, [](Canvas& c) { Pedal(c, {0.92f, 1.2f}, 6); }});
  list.push_back({"arrow_left", 192, 192, {}, [](Canvas& c) { ArrowButton(c, true); }});
  list.push_back({"arrow_right", 192, 192, {}, [](Canvas& c) { ArrowButton(c, false); }});
}

}  // namespace spritegen
