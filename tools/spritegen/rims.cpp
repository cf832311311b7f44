// Eight alloy wheel faces. Each fills the disc to its edge (transparent outside) because the same
// picture is the shop's thumbnail and the texture on the wheel's rim disc.
//
// Every rim is a lip, the dark barrel seen between the spokes, its own spoke pattern in metal, and a hub.

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "palette.h"
#include "sprite.h"

namespace spritegen {
namespace {

using namespace palette;

constexpr float kLipOuter = 0.99f;
constexpr float kLipInner = 0.86f;
constexpr float kHub = 0.27f;

// Polished metal: a broad light from the upper left plus the radial streaks of a turned surface.
Paint Metal(Color base, float gloss = 1) {
  return [=](vec2 p) {
    const float angle = std::atan2(p.y, p.x);
    const float sheen = 0.5f + 0.5f * std::cos(2 * (angle + 2.3f));
    const float light = std::clamp(0.5f - 0.35f * (p.x + p.y), 0.0f, 1.0f);
    return Shade(base, 0.7f + gloss * (0.28f * sheen + 0.3f * light - 0.1f));
  };
}

// A spoke from under the hub into the lip at `angle`, with half widths `rootWidth` and `tipWidth`.
Shape Spoke(float angle, float rootWidth, float tipWidth) {
  const float from = kHub - 0.04f, to = kLipInner + 0.02f;
  const Shape s = Grow(Polygon({{from, -rootWidth}, {to, -tipWidth}, {to, tipWidth}, {from, rootWidth}}), 0.015f);
  return Rotate(s, angle);
}

std::vector<Shape> Around(int count, const std::function<Shape(float angle)>& one, float offset = -kPi / 2) {
  std::vector<Shape> shapes;
  for (int i = 0; i < count; ++i) shapes.push_back(one(offset + i * 2 * kPi / count));
  return shapes;
}

struct RimStyle {
  Color metal;   // spokes and hub
  Color lip;     // outer lip
  Color barrel;  // what shows between the spokes
  float gloss = 1;
};

void Base(Canvas& c, const RimStyle& style) {
  c.Fill(Circle({0, 0}, kLipOuter), RadialGradient({0, 0}, kLipInner, Shade(style.barrel, 0.6f), style.barrel));
  // Brake disc glimpsed behind the spokes.
  c.Fill(Ring({0, 0}, 0.6f, 0.18f), WithAlpha(Hex(0x55585C), 0.55f));
  c.Fill(Ring({0, 0}, kLipInner + 0.01f, 0.03f), WithAlpha(kBlack, 0.5f), 3);
}

void Lip(Canvas& c, const RimStyle& style) {
  c.Fill(Ring({0, 0}, (kLipOuter + kLipInner) * 0.5f, (kLipOuter - kLipInner) * 0.5f), Metal(style.lip, 1.2f));
  c.Fill(Ring({0, 0}, kLipOuter - 0.018f, 0.008f), WithAlpha(kWhite, 0.45f));
  c.Fill(Ring({0, 0}, kLipInner + 0.004f, 0.01f), WithAlpha(kBlack, 0.4f));
}

void Spokes(Canvas& c, const Shape& spokes, const RimStyle& style) {
  c.Fill(Intersect(Move(spokes, {0.025f, 0.04f}), Circle({0, 0}, kLipInner)), WithAlpha(kBlack, 0.55f), 4);
  c.Fill(spokes, Shade(style.metal, 0.45f));
  c.Fill(Grow(spokes, -0.012f), Metal(style.metal, style.gloss));
}

void Hub(Canvas& c, const RimStyle& style) {
  constexpr int kLugs = 5;
  c.Fill(Circle({0, 0.015f}, kHub), WithAlpha(kBlack, 0.45f), 3);
  c.Fill(Circle({0, 0}, kHub), Shade(style.metal, 0.5f));
  c.Fill(Circle({0, 0}, kHub - 0.015f), Metal(style.metal, style.gloss));
  for (int i = 0; i < kLugs; ++i) {
    const vec2 at = Polar(-kPi / 2 + i * 2 * kPi / kLugs, 0.17f);
    c.Fill(Circle(at, 0.05f), Hex(0x1C1D1F));
    c.Fill(RegularPolygon(at, 0.036f, 6), Metal(Hex(0xB8BDC3)));
  }
  c.Fill(Circle({0, 0}, 0.09f), Shade(style.metal, 0.4f));
  c.Fill(Circle({0, 0}, 0.08f), RadialGradient({-0.03f, -0.03f}, 0.12f, Hex(0xF2F4F6), Hex(0x8E959C)));
  c.Fill(Star({0, 0}, 0.05f, 0.022f, 5), Hex(0x2A2D31));
}

void DrawRim(Canvas& c, const RimStyle& style, const Shape& spokes) {
  Base(c, style);
  Spokes(c, spokes, style);
  Lip(c, style);
  Hub(c, style);
}

Shape FiveSpoke() {
  return Union(Around(5, [](float a) { return Spoke(a, 0.1f, 0.2f); }));
}

Shape TenSpoke() {
  return Union(Around(10, [](float a) { return Spoke(a, 0.045f, 0.07f); }));
}

// Crossing thin bars with a ring through the middle: the classic cross-laced mesh.
Shape Mesh() {
  std::vector<Shape> parts;
  for (int i = 0; i < 12; ++i) {
    const float a = -kPi / 2 + i * 2 * kPi / 12;
    for (float lean : {-0.42f, 0.42f})
      parts.push_back(Capsule(Polar(a, kHub - 0.02f), Polar(a + lean, kLipInner + 0.02f), 0.024f));
  }
  parts.push_back(Ring({0, 0}, 0.56f, 0.028f));
  return Union(parts);
}

Shape MultiSpoke() {
  return Union(Around(20, [](float a) { return Spoke(a, 0.022f, 0.03f); }));
}

// Blades sweeping round like a turbine, each widening towards the lip.
Shape Turbine() {
  return Union(Around(12, [](float a) {
    std::vector<vec2> left, right;
    const int steps = 14;
    for (int i = 0; i <= steps; ++i) {
      const float t = i / float(steps), r = kHub - 0.03f + (kLipInner + 0.05f - kHub) * t;
      const float centre = a + 0.75f * t * t, half = (0.025f + 0.075f * t) / r;
      left.push_back(Polar(centre - half, r));
      right.push_back(Polar(centre + half, r));
    }
    left.insert(left.end(), right.rbegin(), right.rend());
    return Polygon(left);
  }));
}

// A pressed steel wheel: a solid dished face with a ring of vent holes.
Shape SteelFace() {
  std::vector<Shape> vents = Around(
      8,
      [](float a) {
        return Rotate(Ellipse({0.6f, 0}, {0.13f, 0.085f}), a);
      },
      -kPi / 2 + kPi / 8);
  return Subtract(Circle({0, 0}, kLipInner + 0.02f), Union(vents));
}

// Five pairs of slim spokes that part on their way to the lip.
Shape SplitSpoke() {
  return Union(Around(5, [](float a) {
    return Union({Rotate(Capsule(Polar(0, kHub - 0.02f), Polar(-0.16f, kLipInner + 0.03f), 0.05f), a),
                  Rotate(Capsule(Polar(0, kHub - 0.02f), Polar(0.16f, kLipInner + 0.03f), 0.05f), a)});
  }));
}

// Three broad spokes, each lightened by a slot.
Shape ThreeSpoke() {
  return Union(Around(3, [](float a) {
    const Shape slot =
        Rotate(Grow(Polygon({{0.4f, -0.05f}, {0.72f, -0.12f}, {0.72f, 0.12f}, {0.4f, 0.05f}}), 0.04f), a);
    return Subtract(Spoke(a, 0.2f, 0.34f), slot);
  }));
}

}  // namespace

void AddRims(SpriteList& list) {
  const Color silver = Hex(0xC4C9CF), bright = Hex(0xDCE0E4), gunmetal = Hex(0x5E646B), black = Hex(0x2A2C2F);
  const Color gold = Hex(0xD1A63C), bronze = Hex(0xA8742C), barrel = Hex(0x1A1B1D);
  const struct {
    RimStyle style;
    Shape spokes;
  } rims[] = {
      {{silver, silver, barrel}, FiveSpoke()},
      {{bright, bright, barrel}, TenSpoke()},
      {{gold, silver, barrel}, Mesh()},
      {{gunmetal, gunmetal, barrel, 0.8f}, MultiSpoke()},
      {{bright, silver, barrel}, Turbine()},
      {{black, black, barrel, 0.6f}, SteelFace()},
      {{Hex(0x474B52), bright, barrel}, SplitSpoke()},
      {{bronze, black, barrel}, ThreeSpoke()},
  };
  int index = 0;
  for (const auto& rim : rims) {
    list.push_back(
        {"rim_" + std::to_string(index++), 256, 256, {}, [style = rim.style, spokes = rim.spokes](Canvas& c) {
           DrawRim(c, style, spokes);
         }});
  }
}

}  // namespace spritegen
