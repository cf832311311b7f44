// Street props: cones, barriers, bollards, signs, lamps, traffic lights, pillars and bay markings.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/mesh/lathe.h"
#include "platform/mesh/mesh_builder.h"
#include "platform/mesh/parts.h"
#include "platform/mesh/primitives.h"
#include "platform/mesh/props.h"
#include "platform/mesh/validate.h"

namespace ds {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A flat quad at height y facing up, uvs 0..1 with v along +Z.
void AddGroundQuad(MeshBuilder& b, glm::vec2 lo, glm::vec2 hi, float y) {
  // The vec2 corners hold X and Z. Going along +Z first and then +X winds the quad so that it
  // faces up.
  const std::array<glm::vec3, 4> p = {glm::vec3(lo.x, y, lo.y), glm::vec3(lo.x, y, hi.y), glm::vec3(hi.x, y, hi.y),
                                      glm::vec3(hi.x, y, lo.y)};
  const std::array<glm::vec2, 4> uv = {glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(1, 0)};
  b.AddPolygon(p, uv);
}

}  // namespace

MeshData MakeTrafficCone(int segments) {
  RequireCount("MakeTrafficCone", "segments", segments, 4, 256);
  MeshBuilder b("prop/cone", {"body", "band", "base"});
  constexpr float kFoot = 0.03f, kTop = 0.70f, kBottomRadius = kTrafficConeRadius, kTopRadius = 0.03f;
  // One straight taper from foot to top serves every piece, so neighbours meet with equal radii.
  // At y = 0.32 the radius is about 0.104 m.
  auto radiusAt = [&](float y) { return std::lerp(kBottomRadius, kTopRadius, (y - kFoot) / (kTop - kFoot)); };
  const std::array<float, 6> cuts = {kFoot, 0.22f, 0.32f, 0.42f, 0.52f, kTop};
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    // The six cuts make five pieces. Odd ones are bands, at 0.22 to 0.32 m and 0.42 to 0.52 m, so
    // the cone begins and ends in body colour.
    b.UseSubmesh(i % 2 == 0 ? "body" : "band");
    AddFrustum(b, {0.0f, cuts[i], 0.0f}, radiusAt(cuts[i]), radiusAt(cuts[i + 1]), cuts[i + 1] - cuts[i], segments,
               false);
  }
  b.UseSubmesh("body");
  // The frustums leave the top open. The disc is built at height 0 in a mesh of its own so that
  // AddPart can lift it to the cone's top.
  AddPart(
      b,
      [segments] {
        MeshBuilder top("top");
        AddDisc(top, kTopRadius, 0.0f, true, segments);
        return top.Finish();
      }(),
      At({0.0f, kTop, 0.0f}));
  b.UseSubmesh("base");
  // 16 segments give 2 steps; 4 would give 0, so at least 1 is used.
  const int corners = std::max(1, segments / 8);  // the base as finely rounded as the cone is round
  AddPart(b, MakeRoundedBox({0.40f, kFoot, 0.40f}, 0.012f, corners), At({0.0f, 0.5f * kFoot, 0.0f}));
  return b.Finish();
}

MeshData MakeRoadBarrier() {
  MeshBuilder b("prop/barrier", {"red", "white", "frame"});
  constexpr int kStripes = 8;
  constexpr float kLength = 1.6f, kStripe = kLength / kStripes;
  for (int i = 0; i < kStripes; ++i) {
    b.UseSubmesh(i % 2 == 0 ? "red" : "white");
    // Stripes are 0.2 m wide and run from x = -0.8, beginning red and ending white.
    const float x0 = -0.5f * kLength + i * kStripe;
    AddBlock(b, {x0, 0.75f, -0.02f}, {x0 + kStripe, 0.97f, 0.02f});
  }
  b.UseSubmesh("frame");
  for (float x : {-0.65f, 0.65f}) {
    const float spread = 0.35f, height = 0.80f;
    // Each leg is the slanted side of a right triangle 0.35 m wide and 0.80 m high, which gives a
    // length of about 0.873 m and a lean of about 23.6 degrees.
    const float lean = glm::degrees(std::atan2(spread, height));
    const float length = std::hypot(spread, height);
    for (float side : {-1.0f, 1.0f}) {
      // The leg is placed by its middle, so half the spread and half the height put its top near z
      // = 0 and its foot at the full spread. The sign of `side` mirrors the lean, and the 0.02 m
      // lift ends the foot inside the floor bar.
      AddPart(b, MakeBox({0.04f, length, 0.04f}),
              At({x, 0.5f * height + 0.02f, 0.5f * side * spread}, {1, 0, 0}, -side * lean));
    }
    AddBlock(b, {x - 0.025f, 0.0f, -spread - 0.05f}, {x + 0.025f, 0.03f, spread + 0.05f});
  }
  return b.Finish();
}

MeshData MakeBollard(int segments) {
  RequireCount("MakeBollard", "segments", segments, 4, 256);
  MeshBuilder b("prop/bollard", {"body", "band"});
  constexpr float r = kBollardRadius;
  AddFrustum(b, {0, 0, 0}, r, r, 0.72f, segments, false);
  b.UseSubmesh("band");
  // The post is stacked from three lengths meeting at 0.72 and 0.80 m, and the dome must begin
  // where the last one ends, at 0.86 m.
  AddFrustum(b, {0, 0.72f, 0}, r, r, 0.08f, segments, false);
  b.UseSubmesh("body");
  AddFrustum(b, {0, 0.80f, 0}, r, r, 0.06f, segments, false);
  std::vector<LatheRing> dome;
  const int steps = std::max(2, segments / 4);  // the dome as finely curved as the post is round
  for (int i = 0; i <= steps; ++i) {
    // The angle runs from 0 at the post's edge to 90 degrees at the top, where the radius shrinks
    // to zero. The dome is flattened to 0.6 of its radius, which makes it 0.054 m high.
    const float a = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(steps);
    dome.push_back({r * std::cos(a), 0.86f + 0.6f * r * std::sin(a),
                    glm::normalize(glm::vec2(std::cos(a), std::sin(a) / 0.6f)), 0.0f});
  }
  AddLathe(b, dome, segments);
  return b.Finish();
}

MeshData MakeJerseyBarrier() {
  MeshBuilder b("prop/jersey_barrier", {"concrete"});
  constexpr float kHalfLength = 1.0f;
  // Cross-section (z, y): wide foot, the steep safety-shape slope, narrow top.
  const std::array<glm::vec2, 8> profile = {
      glm::vec2(0.30f, 0.0f),   glm::vec2(0.30f, 0.08f),  glm::vec2(0.20f, 0.33f),  glm::vec2(0.08f, 0.81f),
      glm::vec2(-0.08f, 0.81f), glm::vec2(-0.20f, 0.33f), glm::vec2(-0.30f, 0.08f), glm::vec2(-0.30f, 0.0f)};
  // A point inside the section: from here to an edge's middle gives a direction on that edge's
  // outer side. The bottom edge, for example, yields (0, -0.4), straight down.
  const glm::vec2 centre(0.0f, 0.4f);
  for (size_t k = 0; k < profile.size(); ++k) {
    // The modulo joins the last point to the first, and that closing edge is the underside.
    const glm::vec2 a = profile[k], c = profile[(k + 1) % profile.size()];
    const std::array<glm::vec3, 4> quad = {glm::vec3(-kHalfLength, a.y, a.x), glm::vec3(kHalfLength, a.y, a.x),
                                           glm::vec3(kHalfLength, c.y, c.x), glm::vec3(-kHalfLength, c.y, c.x)};
    const glm::vec2 out = 0.5f * (a + c) - centre;
    b.AddPolygonFacing(quad, {0.0f, out.y, out.x});
  }
  for (float x : {-kHalfLength, kHalfLength}) {
    std::vector<glm::vec3> cap;
    for (const glm::vec2& p : profile) cap.emplace_back(x, p.y, p.x);
    // Both ends list their points in the same order, so the sign of x is what tells them which way
    // to face.
    b.AddPolygonFacing(cap, {x, 0.0f, 0.0f});
  }
  return b.Finish();
}

namespace {

// The outline of a sign plate, counter-clockwise seen from the front, in the picture's units: -1..1 across, +y up.
// The triangle and the octagon follow the outer edge the sign pictures paint (tools/spritegen/signs.cpp).
std::vector<glm::vec2> PlateOutline(SignPlate shape) {
  std::vector<glm::vec2> outline;
  auto roundedCorners = [&](std::span<const glm::vec2> corners, float radius, int steps) {
    // Each corner becomes an arc of steps + 1 points centred on the corner itself. The outline
    // therefore grows outwards by `radius`, and the straight edges form between the end of one arc
    // and the start of the next.
    for (size_t i = 0; i < corners.size(); ++i) {
      const glm::vec2 c = corners[i], prev = corners[(i + corners.size() - 1) % corners.size()],
                      next = corners[(i + 1) % corners.size()];
      auto outwardAngle = [](glm::vec2 from, glm::vec2 to) {
        const glm::vec2 d = to - from;
        return std::atan2(-d.x, d.y);  // the right of a counter-clockwise edge is outside
      };
      const float a0 = outwardAngle(prev, c);
      float a1 = outwardAngle(c, next);
      // The arc must turn counter-clockwise, but atan2 wraps at 180 degrees. At the triangle's
      // lower left the angles are 150 and -90; adding a full turn gives 270 and the intended 120
      // degree arc instead of a backward sweep.
      if (a1 < a0) a1 += 2.0f * kPi;
      for (int k = 0; k <= steps; ++k) {
        const float a = a0 + (a1 - a0) * k / steps;
        outline.push_back(c + radius * glm::vec2(std::cos(a), std::sin(a)));
      }
    }
  };
  switch (shape) {
    case SignPlate::kRound:
      for (int i = 0; i < 28; ++i) {
        const float a = 2.0f * kPi * i / 28;
        outline.emplace_back(std::cos(a), std::sin(a));
      }
      break;
    case SignPlate::kSquare: outline = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}}; break;
    case SignPlate::kTriangle: {
      // Centroid 0.26 below the middle, circumradius 0.92 before the 0.115 rounding.
      const glm::vec2 centroid(0.0f, -0.26f);
      const float r = 0.92f;
      // The corners go top, lower left, lower right, which is the counter-clockwise order the
      // rounding depends on.
      const glm::vec2 corners[] = {centroid + r * glm::vec2(0, 1), centroid + r * glm::vec2(-0.8660254f, -0.5f),
                                   centroid + r * glm::vec2(0.8660254f, -0.5f)};
      roundedCorners(corners, 0.115f, 4);
      break;
    }
    case SignPlate::kOctagon: {
      glm::vec2 corners[8];
      for (int i = 0; i < 8; ++i) {
        // Starting at 22.5 degrees puts corners on either side of each axis. The flat top then
        // lies at 0.93 * cos(22.5) + 0.05, about 0.91.
        const float a = kPi / 8 + i * kPi / 4;  // flat top and sides
        corners[i] = 0.93f * glm::vec2(std::cos(a), std::sin(a));
      }
      roundedCorners(corners, 0.05f, 2);
      break;
    }
  }
  return outline;
}

}  // namespace

MeshData MakeSignPost(SignPlate shape) {
  // Indexed by the enum's value, so the names must stay in the order SignPlate declares its
  // shapes.
  static constexpr const char* kNames[] = {"prop/sign_round", "prop/sign_square", "prop/sign_triangle",
                                           "prop/sign_octagon"};
  MeshBuilder b(kNames[static_cast<int>(shape)], {"post", "plate", "back"});
  constexpr float kPostRadius = 0.035f, kPlate = 0.6f, kCentreY = 2.0f, kThick = 0.025f;
  // The post stops behind the plate's middle, so no plate shape shows it above its edge.
  AddFrustum(b, {0, 0, 0}, kPostRadius, kPostRadius, kCentreY + 0.1f, 12, true);
  // The plate's rear lies at z = 0.045, 1 cm clear of the post, and its front at 0.07.
  const float front = kPostRadius + 0.01f + kThick, rear = front - kThick;
  std::vector<glm::vec2> outline = PlateOutline(shape);
  // Scales the outline from -1..1 to metres, so a full-width shape reaches 0.3 m from the centre.
  for (glm::vec2& p : outline) p *= 0.5f * kPlate;
  std::vector<glm::vec3> face, back;
  std::vector<glm::vec2> uvs;
  for (const glm::vec2& p : outline) {
    face.emplace_back(p.x, kCentreY + p.y, front);
    back.emplace_back(p.x, kCentreY + p.y, rear);
    // Uvs come from the position on the full 0.6 m square, not from the shape's own bounds, so a
    // triangle cuts the picture without stretching it. v is flipped because it grows downwards.
    uvs.emplace_back(0.5f + p.x / kPlate, 0.5f - p.y / kPlate);
  }
  b.UseSubmesh("plate");
  b.AddPolygon(face, uvs);
  b.UseSubmesh("back");
  b.AddPolygonFacing(back, {0, 0, -1});
  // One quad per outline edge closes the rim between front and back. The outline surrounds the
  // origin, so an edge's midpoint also serves as its outward direction.
  for (size_t k = 0; k < outline.size(); ++k) {
    const size_t k1 = (k + 1) % outline.size();
    const std::array<glm::vec3, 4> edge = {face[k], back[k], back[k1], face[k1]};
    const glm::vec2 out = 0.5f * (outline[k] + outline[k1]);
    b.AddPolygonFacing(edge, {out.x, out.y, 0.0f});
  }
  // A clamp band holding the plate to the post.
  AddBlock(b, {-0.05f, kCentreY - 0.03f, -kPostRadius - 0.005f}, {0.05f, kCentreY + 0.03f, rear});
  return b.Finish();
}

MeshData MakeLampPost() {
  MeshBuilder b("prop/lamp_post", {"pole", "lamp"});
  AddFrustum(b, {0, 0, 0}, 0.14f, 0.11f, 0.5f, 12, true);
  AddFrustum(b, {0, 0.5f, 0}, 0.08f, 0.05f, 5.5f, 12, true);
  AddBlock(b, {-0.03f, 5.86f, -1.25f}, {0.03f, 5.94f, 0.04f});
  // The head begins at z = -1.15 and the arm runs on to -1.25, so the two overlap by 0.1 m and no
  // gap shows.
  AddBlock(b, {-0.15f, 5.80f, -1.70f}, {0.15f, 5.96f, -1.15f});
  b.UseSubmesh("lamp");
  // The lens hangs 5 mm below the head's underside at 5.80 m, since sharing that plane would make
  // the two surfaces flicker.
  const std::array<glm::vec3, 4> lens = {glm::vec3(-0.12f, 5.795f, -1.67f), glm::vec3(0.12f, 5.795f, -1.67f),
                                         glm::vec3(0.12f, 5.795f, -1.18f), glm::vec3(-0.12f, 5.795f, -1.18f)};
  b.AddPolygonFacing(lens, {0, -1, 0});
  return b.Finish();
}

MeshData MakeTrafficLight(int lampSegments) {
  RequireCount("MakeTrafficLight", "lampSegments", lampSegments, 4, 256);
  MeshBuilder b("prop/traffic_light", {"housing", "red", "amber", "green"});
  constexpr float kCentreY = 2.9f, kSpacing = 0.31f, kFront = 0.12f;
  AddFrustum(b, {0, 0, 0}, 0.06f, 0.06f, 2.42f, 12, true);
  AddBlock(b, {-0.17f, kCentreY - 0.5f, -kFront}, {0.17f, kCentreY + 0.5f, kFront});
  // A wider plate set behind the housing, standing out 0.08 m beyond it on each side.
  AddBlock(b, {-0.25f, kCentreY - 0.58f, -kFront - 0.02f}, {0.25f, kCentreY + 0.58f, -kFront});
  const std::array<const char*, 3> lamps = {"red", "amber", "green"};
  for (int i = 0; i < 3; ++i) {
    // Lamps go from top to bottom: red at 3.21 m, amber at 2.90 and green at 2.59.
    const float y = kCentreY + (1 - i) * kSpacing;
    // The previous pass left a lamp submesh selected, so each hood has to select the housing
    // again.
    b.UseSubmesh("housing");
    AddBlock(b, {-0.13f, y + 0.115f, kFront}, {0.13f, y + 0.135f, kFront + 0.13f});
    b.UseSubmesh(lamps[i]);
    // The cylinder stands along Y, and a quarter turn about X points its top cap at +Z. Half its
    // 0.02 m thickness is added to z so that its rear rests on the housing.
    AddPart(b, MakeCylinder(kTrafficLampRadius, 0.02f, lampSegments), At({0.0f, y, kFront + 0.01f}, {1, 0, 0}, 90.0f));
  }
  return b.Finish();
}

MeshData MakeCarParkPillar() {
  MeshBuilder b("prop/pillar", {"concrete", "yellow", "black"});
  AddPart(b, MakeBox({0.6f, 3.0f, 0.6f}, 0.5f), At({0, 1.5f, 0}));
  constexpr float kBand = 0.15f;
  for (int i = 0; i < 6; ++i) {
    b.UseSubmesh(i % 2 == 0 ? "black" : "yellow");
    // The bands are 6 mm proud of the 0.3 m half-width, so they cover the concrete instead of
    // sharing its surface. Six of them reach 0.9 m, starting black at the ground.
    AddBlock(b, {-0.306f, i * kBand, -0.306f}, {0.306f, (i + 1) * kBand, 0.306f});
  }
  return b.Finish();
}

MeshData MakeBayLines(glm::vec2 baySize, float lineWidth) {
  RequirePositive("MakeBayLines", "baySize.x", baySize.x);
  RequirePositive("MakeBayLines", "baySize.y", baySize.y);
  RequirePositive("MakeBayLines", "lineWidth", lineWidth);
  // At this limit the two side lines would touch and leave no open floor between them.
  if (lineWidth * 2.0f >= std::min(baySize.x, baySize.y)) {
    throw std::invalid_argument("MakeBayLines: lineWidth must be under half the bay's width and length");
  }
  MeshBuilder b("prop/bay_lines", {"paint"});
  constexpr float kLift = 0.005f;  // above the ground, below any kerb
  const float hx = 0.5f * baySize.x, hz = 0.5f * baySize.y, hw = 0.5f * lineWidth;
  // Side lines are centred on the bay's edges, so bays set baySize.x apart put their shared line
  // in the same place. A 2.5 by 5 m bay with 0.1 m lines has its left line at x -1.3 to -1.2 and z
  // -2.55 to 2.5.
  AddGroundQuad(b, {-hx - hw, -hz - hw}, {-hx + hw, hz}, kLift);
  AddGroundQuad(b, {hx - hw, -hz - hw}, {hx + hw, hz}, kLift);
  // The back line fills just the space between the side lines, which already cover the corners, so
  // no paint overlaps.
  AddGroundQuad(b, {-hx + hw, -hz - hw}, {hx - hw, -hz + hw}, kLift);
  return b.Finish();
}

}  // namespace ds
