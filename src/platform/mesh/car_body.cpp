// Car bodies from CarShape data.
//
// [SECTION] Profile: lower-body cross-sections with the wheel arches cut in
// [SECTION] Lofting: lower body and glasshouse
// [SECTION] Details: lamps, bumpers, mirrors and trim
// [SECTION] Public builders
#include "platform/mesh/car_body.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/mesh/mesh_builder.h"
#include "platform/mesh/parts.h"
#include "platform/mesh/polygon.h"
#include "platform/mesh/primitives.h"

namespace ds {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBeltLedge = 0.03f;       // the glasshouse stands this far in from the shoulder
constexpr float kWindowFrame = 0.055f;    // painted frame around each window; two of them make a pillar
constexpr float kIndicatorGrow = 0.003f;  // lit indicator over its lens, enough to win the depth test
constexpr float kReversingShare = 0.35f;  // the inboard part of each tail lamp is the white reversing lens
constexpr float kBonnetEyeAhead = 0.12f;  // the bonnet camera stands this far ahead of the windscreen ...
constexpr float kBonnetEyeHeight = 0.3f;  // ... and this far above the bonnet
// One texture point per lamp colour: head lamps and the white reversing lenses share the first,
// red tail lamps use the second.
const glm::vec2 kHeadLampUv(0.25f, 0.5f);
const glm::vec2 kTailLampUv(0.75f, 0.5f);

// Mirroring reverses the way a face's corners run, so mirrored faces are added with an outward
// direction of their own.
glm::vec3 MirrorX(glm::vec3 v) { return {-v.x, v.y, v.z}; }

//-----------------------------------------------------------------------------
// [SECTION] Profile
//-----------------------------------------------------------------------------

struct Section {
  // Both bevels are cut at 45 degrees: each takes the same amount off the side as off the top or
  // bottom.
  float z, yBottom, yTop, halfWidth, bevelBottom, bevelTop;
};

// A circle around the wheel centre, cut off where it meets the sill. Angles run from front to
// rear, from startAngle to pi - startAngle.
struct Arch {
  float axleZ;
  float radius;      // of the cut-out
  float halfSpan;    // half its length at the sill
  float startAngle;  // 0 when the arch meets the sill at wheel-centre height or below
};

// Linear between neighbouring stations and constant beyond the two ends. The body needs at least
// one station, and the stations must be in order of rising z. With yTop 0.8 at z = -1 and 1.0 at z
// = 0, asking for z = -0.25 gives t = 0.75 and yTop 0.95.
BodyStation InterpolateBody(const std::vector<BodyStation>& body, float z) {
  if (z <= body.front().z) return body.front();
  for (size_t i = 0; i + 1 < body.size(); ++i) {
    const BodyStation& a = body[i];
    const BodyStation& b = body[i + 1];
    if (z <= b.z) {
      const float t = b.z > a.z ? (z - a.z) / (b.z - a.z) : 1.0f;
      return {z, std::lerp(a.yBottom, b.yBottom, t), std::lerp(a.yTop, b.yTop, t),
              std::lerp(a.halfWidth, b.halfWidth, t)};
    }
  }
  return body.back();
}

// The lower body with both wheel arches cut into its underside. The constructor works out the
// arches, then samples cross-sections at the places where the shape bends. The builders walk
// Sections() to loft the body and call At(z) to seat details on it. It holds a reference to the
// CarShape, which must outlive it.
class Profile {
 public:
  // `archSteps`: the straight pieces each wheel arch is cut in.
  explicit Profile(const CarShape& shape, int archSteps) : shape_(shape), archSteps_(archSteps) {
    for (int i = 0; i < 2; ++i) {
      const float axle = (i == 0 ? -0.5f : 0.5f) * shape.wheelbase;
      const float radius = shape.wheelRadius + shape.archGap;
      const float sill = InterpolateBody(shape.body, axle).yBottom;
      // The angle at which the circle rises through the sill. With wheel radius 0.3, gap 0.05 and
      // sill 0.4 the sine is 0.1 / 0.35, so the start is about 0.29 rad and halfSpan about 0.335.
      // A sill at or below the wheel centre clamps to 0 and gives a full half circle; the 0.95 cap
      // keeps the opening from shrinking to nothing under a high sill.
      const float start = std::asin(std::clamp((sill - shape.wheelRadius) / radius, 0.0f, 0.95f));
      arches_[i] = {axle, radius, radius * std::cos(start), start};
    }
    std::vector<float> zs;
    for (const BodyStation& s : shape.body) zs.push_back(s.z);
    for (const Arch& a : arches_) {
      // Equal steps in angle rather than in z, so the straight pieces have equal length and the
      // steep ends are not left coarse. The first and last points fall at halfSpan either side of
      // the axle.
      for (int k = 0; k <= archSteps; ++k) {
        const float angle = a.startAngle + (kPi - 2.0f * a.startAngle) * k / archSteps;
        zs.push_back(a.axleZ - a.radius * std::cos(angle));
      }
      // Just outside each end, so the step from sill to arch stays a clean edge.
      zs.push_back(a.axleZ - a.halfSpan - 0.003f);
      zs.push_back(a.axleZ + a.halfSpan + 0.003f);
    }
    std::sort(zs.begin(), zs.end());
    // Arch points beyond the ends of the body are dropped, as are points almost on top of the last
    // one kept, which would give sliver faces. The 0.003 offsets above are well over that 0.0001
    // limit, so they survive next to the arch ends.
    for (float z : zs) {
      if (z < FrontZ() || z > RearZ()) continue;
      if (!sections_.empty() && z - sections_.back().z < 1e-4f) continue;
      sections_.push_back(At(z));
    }
  }

  // The cross-section at z, arches included; bevels shrink where the section is thin.
  Section At(float z) const {
    const BodyStation s = InterpolateBody(shape_.body, z);
    // The arch can only raise the underside. Away from the arches ArchBottom is minus infinity, so
    // the body's own value wins.
    Section out{z, std::max(s.yBottom, ArchBottom(z)), s.yTop, s.halfWidth, 0.0f, 0.0f};
    const float height = out.yTop - out.yBottom;
    // The top bevel may take 45% of the height and the bottom one half of what is left, so they
    // cannot meet on the side. A section 0.1 high with large bevels gets 0.045 and 0.0275. The
    // limit of 0.3 of the half-width keeps a flat strip along the top and bottom.
    out.bevelTop = std::min({shape_.bevelTop, 0.45f * height, 0.3f * out.halfWidth});
    out.bevelBottom = std::min({shape_.bevelBottom, 0.5f * (height - out.bevelTop), 0.3f * out.halfWidth});
    return out;
  }

  const std::vector<Section>& Sections() const { return sections_; }
  int ArchSteps() const { return archSteps_; }
  const Arch& FrontArch() const { return arches_[0]; }
  const Arch& RearArch() const { return arches_[1]; }
  float FrontZ() const { return shape_.body.front().z; }
  float RearZ() const { return shape_.body.back().z; }

 private:
  float ArchBottom(float z) const {
    for (const Arch& a : arches_) {
      const float dz = z - a.axleZ;
      // The tolerance takes in arch end points that rounding has put just past halfSpan. There the
      // term under the root may fall slightly below zero, hence the max.
      if (std::abs(dz) <= a.halfSpan + 1e-5f) {
        return shape_.wheelRadius + std::sqrt(std::max(0.0f, a.radius * a.radius - dz * dz));
      }
    }
    return -std::numeric_limits<float>::infinity();
  }

  const CarShape& shape_;
  int archSteps_;
  std::array<Arch, 2> arches_{};
  std::vector<Section> sections_;
};

// Glasshouse cross-section: right-hand belt and roof corners (the left is mirrored).
struct CabinRing {
  glm::vec3 belt, roof;
};

// The belt corner sits on top of the body, in from the side by the bevel and the ledge; the roof
// corner goes in further by roofInset. With half-width 0.85, bevel 0.05 and inset 0.15, the belt
// is at x = 0.77 and the roof at 0.62.
CabinRing CabinAt(const Profile& profile, const CabinStation& c) {
  const Section s = profile.At(c.z);
  const float beltHalf = s.halfWidth - s.bevelTop - kBeltLedge;
  return {{beltHalf, s.yTop, c.z}, {beltHalf - c.roofInset, s.yTop + c.height, c.z}};
}

// Roof height along the car, for details that sit on it.
float RoofY(const CarShape& shape, const Profile& profile, float z) {
  const auto& c = shape.cabin;
  for (size_t i = 0; i + 1 < c.size(); ++i) {
    if (z <= c[i + 1].z) {
      // Ahead of the first station the clamp holds t at 0, giving that station's height; behind
      // the last one, the return below gives the last height.
      const float t = c[i + 1].z > c[i].z ? std::clamp((z - c[i].z) / (c[i + 1].z - c[i].z), 0.0f, 1.0f) : 0.0f;
      return std::lerp(CabinAt(profile, c[i]).roof.y, CabinAt(profile, c[i + 1]).roof.y, t);
    }
  }
  return CabinAt(profile, c.back()).roof.y;
}

//-----------------------------------------------------------------------------
// [SECTION] Lofting
//-----------------------------------------------------------------------------

// Cross-section outline, counter-clockwise seen from the front: bottom, right side, top, left side, with bevels.
std::array<glm::vec2, 8> Outline(const Section& s) {
  const float w = s.halfWidth, bb = s.bevelBottom, bt = s.bevelTop;
  return {glm::vec2(-w + bb, s.yBottom), glm::vec2(w - bb, s.yBottom), glm::vec2(w, s.yBottom + bb),
          glm::vec2(w, s.yTop - bt),     glm::vec2(w - bt, s.yTop),    glm::vec2(-w + bt, s.yTop),
          glm::vec2(-w, s.yTop - bt),    glm::vec2(-w, s.yBottom + bb)};
}

// Joins neighbouring sections with one quad per outline edge, then closes both ends. This relies
// on Outline listing its corners in the same order for each section, so that corner k meets corner
// k.
void AddLowerBody(MeshBuilder& b, const Profile& profile) {
  b.UseSubmesh("paint");
  const std::vector<Section>& sections = profile.Sections();
  for (size_t i = 0; i + 1 < sections.size(); ++i) {
    const Section& s0 = sections[i];
    const Section& s1 = sections[i + 1];
    const auto o0 = Outline(s0), o1 = Outline(s1);
    const glm::vec2 centre(0.0f, 0.5f * (s0.yBottom + s0.yTop));
    for (size_t k = 0; k < o0.size(); ++k) {
      const size_t k1 = (k + 1) % o0.size();
      const std::array<glm::vec3, 4> quad = {glm::vec3(o0[k], s0.z), glm::vec3(o0[k1], s0.z), glm::vec3(o1[k1], s1.z),
                                             glm::vec3(o1[k], s1.z)};
      // The outline is convex, so the line from its centre to the middle of an edge points
      // outward. The slope along z is left out, as it does not affect which side is out.
      const glm::vec2 outward = 0.5f * (o0[k] + o0[k1]) - centre;
      b.AddPolygonFacing(quad, glm::vec3(outward, 0.0f));
    }
  }
  // The front of the car is at the low end of z, so its cap faces -z.
  for (const Section* s : {&sections.front(), &sections.back()}) {
    std::vector<glm::vec3> cap;
    for (const glm::vec2& p : Outline(*s)) cap.emplace_back(p, s->z);
    b.AddPolygonFacing(cap, {0.0f, 0.0f, s == &sections.front() ? -1.0f : 1.0f});
  }
}

// A flat convex panel; as a window (glass inside a painted frame) when asked and big enough for one.
void AddPanel(MeshBuilder& b, std::span<const glm::vec3> points, glm::vec3 outward, bool window) {
  // A cabin station may have its belt and roof corners in one place, which turns a quad into a
  // triangle or into nothing. Repeated points are removed, and a panel without area adds no faces.
  std::vector<glm::vec3> pts = WithoutRepeats(points);
  if (pts.size() < 3) return;
  glm::vec3 n = PolygonNormal(pts);
  if (glm::length(n) < 1e-8f) return;
  // The winding is settled before the inset, so that `pts`, `inner` and `n` agree in the faces
  // below.
  if (glm::dot(n, outward) < 0.0f) {
    std::reverse(pts.begin(), pts.end());
    n = -n;
  }
  n = glm::normalize(n);
  const std::vector<glm::vec3> inner = window ? InsetPolygon(pts, n, kWindowFrame) : std::vector<glm::vec3>{};
  b.UseSubmesh("paint");
  // Empty both when no window was asked for and when the frame leaves no room for glass; either
  // way the panel is one painted face.
  if (inner.empty()) {
    b.AddPolygonFacing(pts, n);
    return;
  }
  // One quad per edge between the outer and inner outlines. This needs `inner` to have the corners
  // of `pts` in the same number and order.
  for (size_t k = 0; k < pts.size(); ++k) {
    const size_t k1 = (k + 1) % pts.size();
    const std::array<glm::vec3, 4> frame = {pts[k], pts[k1], inner[k1], inner[k]};
    b.AddPolygonFacing(frame, n);
  }
  b.UseSubmesh("glass");
  b.AddPolygonFacing(inner, n);
}

// Each pair of neighbouring stations gets a right, a left and a top panel, glazed by the flags of
// the front station of the pair. Windscreen and rear window are top panels too, sloping because
// the roof height changes between their stations.
void AddGlasshouse(MeshBuilder& b, const CarShape& shape, const Profile& profile) {
  const auto& cabin = shape.cabin;
  std::vector<CabinRing> rings;
  float maxHeight = 0.0f;
  for (const CabinStation& c : cabin) {
    rings.push_back(CabinAt(profile, c));
    maxHeight = std::max(maxHeight, c.height);
  }
  // Faces are turned away from a point inside the glasshouse; it is convex, so that is always outward.
  const glm::vec3 inside(0.0f, rings.front().belt.y + 0.4f * maxHeight, 0.5f * (cabin.front().z + cabin.back().z));
  for (size_t i = 0; i + 1 < cabin.size(); ++i) {
    const CabinRing& a = rings[i];
    const CabinRing& c = rings[i + 1];
    const std::array<glm::vec3, 4> right = {a.belt, c.belt, c.roof, a.roof};
    AddPanel(b, right, {1.0f, 0.0f, 0.0f}, cabin[i].sideGlass);
    const std::array<glm::vec3, 4> left = {MirrorX(a.belt), MirrorX(c.belt), MirrorX(c.roof), MirrorX(a.roof)};
    AddPanel(b, left, {-1.0f, 0.0f, 0.0f}, cabin[i].sideGlass);
    const std::array<glm::vec3, 4> top = {a.roof, c.roof, MirrorX(c.roof), MirrorX(a.roof)};
    // The top panels turn from windscreen through roof to rear window, so no fixed direction would
    // suit them all as it does the sides.
    const glm::vec3 centroid = 0.25f * (top[0] + top[1] + top[2] + top[3]);
    AddPanel(b, top, centroid - inside, cabin[i].topGlass);
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Details
//-----------------------------------------------------------------------------

// A lamp block whose every vertex carries `uv`, so one texture lookup picks its colour.
void AddLamp(MeshBuilder& b, glm::vec3 lo, glm::vec3 hi, glm::vec2 uv) {
  // The floor on the size keeps a lamp with no extent along an axis from becoming a flat box.
  MeshData box = MakeBox(glm::max(hi - lo, glm::vec3(1e-3f)));
  for (MeshVertex& v : box.vertices) v.uv = uv;
  AddPart(b, box, At(0.5f * (lo + hi)));
}

struct Lens {
  glm::vec3 lo, hi;
  CarSide side;
};

// Lamp cluster layout across a face: the indicator outboard, the lamp next to it. Returns right-hand x ranges.
struct ClusterX {
  float indicatorOuter, indicatorInner, lampOuter, lampInner;
};

ClusterX LayOut(const LampCluster& c, float halfWidth) {
  const float outer = halfWidth - c.sideMargin;
  const float lampOuter = outer - c.indicatorWidth - 0.01f;
  return {outer, outer - c.indicatorWidth, lampOuter, lampOuter - c.width};
}

void AddRightAndLeft(std::vector<Lens>& out, glm::vec3 lo, glm::vec3 hi) {
  out.push_back({lo, hi, CarSide::kRight});
  // The negated x bounds trade places so that lo stays below hi: 0.65 to 0.75 becomes -0.75 to
  // -0.65.
  out.push_back({{-hi.x, lo.y, lo.z}, {-lo.x, hi.y, hi.z}, CarSide::kLeft});
}

// The single source of indicator positions: the body places its unlit lenses here, and
// BuildCarIndicator grows the same boxes for the lit ones, so the two stay aligned.
std::vector<Lens> IndicatorLenses(const CarShape& shape, const Profile& profile) {
  std::vector<Lens> lenses;
  const Section& front = profile.Sections().front();
  const Section& rear = profile.Sections().back();
  const ClusterX fx = LayOut(shape.headLamps, front.halfWidth);
  const float fh = 0.5f * shape.headLamps.height;
  // The box stands 0.012 proud of the front face and reaches 0.02 into the body, so no gap shows
  // behind it.
  AddRightAndLeft(lenses, {fx.indicatorInner, shape.headLamps.yCentre - fh, front.z - 0.012f},
                  {fx.indicatorOuter, shape.headLamps.yCentre + fh, front.z + 0.02f});
  const ClusterX rx = LayOut(shape.tailLamps, rear.halfWidth);
  const float rh = 0.5f * shape.tailLamps.height;
  AddRightAndLeft(lenses, {rx.indicatorInner, shape.tailLamps.yCentre - rh, rear.z - 0.02f},
                  {rx.indicatorOuter, shape.tailLamps.yCentre + rh, rear.z + 0.012f});
  // Side repeaters on the front wings, just behind the arches.
  const Arch& arch = profile.FrontArch();
  const float z = arch.axleZ + arch.halfSpan + 0.12f;
  const Section s = profile.At(z);
  // Measured down from the foot of the top bevel, so that the repeater lies on the upright part of
  // the side.
  const float y = s.yTop - s.bevelTop - 0.07f;
  AddRightAndLeft(lenses, {s.halfWidth - 0.01f, y - 0.018f, z - 0.04f}, {s.halfWidth + 0.008f, y + 0.018f, z + 0.04f});
  return lenses;
}

// The tail lamps of both sides split across the rear face: the red lamp outboard, the white reversing lens
// inboard of it.
struct TailLenses {
  std::vector<Lens> red, white;
};

TailLenses TailLampLenses(const CarShape& shape, const Profile& profile) {
  const Section& rear = profile.Sections().back();
  const ClusterX rx = LayOut(shape.tailLamps, rear.halfWidth);
  const float rh = 0.5f * shape.tailLamps.height, y = shape.tailLamps.yCentre;
  // Measured from the inboard edge. For a lamp from 0.34 to 0.64 the split is at 0.34 + 0.35 * 0.3
  // = 0.445: white inboard of it, red outboard.
  const float split = rx.lampInner + kReversingShare * (rx.lampOuter - rx.lampInner);
  TailLenses lenses;
  AddRightAndLeft(lenses.red, {split, y - rh, rear.z - 0.02f}, {rx.lampOuter, y + rh, rear.z + 0.012f});
  AddRightAndLeft(lenses.white, {rx.lampInner, y - rh, rear.z - 0.02f}, {split, y + rh, rear.z + 0.012f});
  return lenses;
}

// A UseSubmesh call holds for the parts added after it, so a block moved across one of these calls
// changes material.
void AddLampsAndFaces(MeshBuilder& b, const CarShape& shape, const Profile& profile) {
  const Section& front = profile.Sections().front();
  const Section& rear = profile.Sections().back();
  const ClusterX fx = LayOut(shape.headLamps, front.halfWidth);
  const float fh = 0.5f * shape.headLamps.height;
  const float headY = shape.headLamps.yCentre;

  b.UseSubmesh("lights");
  for (float sx : {1.0f, -1.0f}) {
    // On the left side the negated inner edge becomes the larger x, so min and max sort the bounds
    // again.
    const float a = sx * fx.lampInner, c = sx * fx.lampOuter;
    AddLamp(b, {std::min(a, c), headY - fh, front.z - 0.012f}, {std::max(a, c), headY + fh, front.z + 0.02f},
            kHeadLampUv);
  }
  const TailLenses tail = TailLampLenses(shape, profile);
  for (const Lens& lens : tail.red) AddLamp(b, lens.lo, lens.hi, kTailLampUv);
  for (const Lens& lens : tail.white) AddLamp(b, lens.lo, lens.hi, kHeadLampUv);
  b.UseSubmesh("indicators");
  for (const Lens& lens : IndicatorLenses(shape, profile)) AddBlock(b, lens.lo, lens.hi);

  b.UseSubmesh("trim");
  const float grille = fx.lampInner - 0.03f;
  // `grille` is half the width between the head lamps, less a small gap. Below 0.1 in total there
  // is no room and the grille is left out.
  if (grille > 0.05f) {
    AddBlock(b, {-grille, shape.frontBumperTop, front.z - 0.008f}, {grille, headY + fh, front.z + 0.02f});
  }
  // Bumpers wrap the corners up to the arches.
  const float frontEnd = std::min(front.z + 0.30f, profile.FrontArch().axleZ - profile.FrontArch().halfSpan - 0.03f);
  const float rearStart = std::max(rear.z - 0.30f, profile.RearArch().axleZ + profile.RearArch().halfSpan + 0.03f);
  float frontHalf = 0.0f, frontBottom = front.yBottom, rearHalf = 0.0f, rearBottom = rear.yBottom;
  // The body may widen or drop behind its end face, so each bumper takes the widest and lowest
  // section along its own length. Sized from the end section alone, it could let the paint poke
  // through.
  for (const Section& s : profile.Sections()) {
    if (s.z <= frontEnd) {
      frontHalf = std::max(frontHalf, s.halfWidth);
      frontBottom = std::min(frontBottom, s.yBottom);
    }
    if (s.z >= rearStart) {
      rearHalf = std::max(rearHalf, s.halfWidth);
      rearBottom = std::min(rearBottom, s.yBottom);
    }
  }
  AddBlock(b, {-frontHalf - 0.015f, frontBottom - 0.02f, front.z - 0.035f},
           {frontHalf + 0.015f, shape.frontBumperTop, frontEnd});
  AddBlock(b, {-rearHalf - 0.015f, rearBottom - 0.02f, rearStart},
           {rearHalf + 0.015f, shape.rearBumperTop, rear.z + 0.035f});
  if (shape.rearDoorSplit) {
    AddBlock(b, {-0.006f, shape.rearBumperTop, rear.z - 0.01f},
             {0.006f, RoofY(shape, profile, rear.z) - 0.06f, rear.z + 0.004f});
  }
}

void AddSideDetails(MeshBuilder& b, const CarShape& shape, const Profile& profile, bool smallTrim) {
  b.UseSubmesh("trim");
  const auto& cabin = shape.cabin;
  // Mirrors on the doors, near the foot of the windscreen pillars.
  {
    const float z = cabin[0].z + 0.3f * (cabin[1].z - cabin[0].z);
    const Section s = profile.At(z);
    // The same sum as the belt in CabinAt, so the mirror's foot starts 0.02 inside the base of the
    // glasshouse. The two have to change together.
    const float belt = s.halfWidth - s.bevelTop - kBeltLedge;
    AddMirroredBlock(b, {belt - 0.02f, s.yTop + 0.02f, z - 0.05f}, {s.halfWidth + 0.11f, s.yTop + 0.14f, z + 0.05f});
  }
  // Door shut lines and handles: small trim.
  const size_t doorLines = smallTrim ? shape.doorLines.size() : 0;
  for (size_t i = 0; i < doorLines; ++i) {
    const float z = shape.doorLines[i];
    const Section s = profile.At(z);
    AddMirroredBlock(b, {s.halfWidth - 0.004f, s.yBottom + s.bevelBottom + 0.03f, z - 0.006f},
                     {s.halfWidth + 0.005f, s.yTop - s.bevelTop - 0.01f, z + 0.006f});
    // A handle sits 0.20 ahead of the line that closes its door. The first line has no door ahead
    // of it and gets none, which takes the list to run from front to rear.
    if (i == 0) continue;
    const float hz = z - 0.20f;
    const Section h = profile.At(hz);
    const float hy = h.yTop - h.bevelTop - 0.06f;
    AddMirroredBlock(b, {h.halfWidth - 0.005f, hy - 0.03f, hz - 0.07f}, {h.halfWidth + 0.018f, hy, hz + 0.07f});
  }
  // Sills between the arches.
  {
    const float z0 = profile.FrontArch().axleZ + profile.FrontArch().halfSpan + 0.02f;
    const float z1 = profile.RearArch().axleZ - profile.RearArch().halfSpan - 0.02f;
    // One section halfway along stands for the whole sill, which is therefore a straight block
    // from arch to arch.
    const Section s = profile.At(0.5f * (z0 + z1));
    AddMirroredBlock(b, {s.halfWidth - 0.03f, s.yBottom - 0.01f, z0},
                     {s.halfWidth + 0.012f, s.yBottom + s.bevelBottom + 0.05f, z1});
  }
  if (shape.archTrimWidth > 0.0f && smallTrim) {
    // The same step count and angles as the cut-out in Profile, so the inner corners of the trim
    // fall on the corners of the arch.
    const int steps = profile.ArchSteps();
    for (const Arch* arch : {&profile.FrontArch(), &profile.RearArch()}) {
      for (int k = 0; k < steps; ++k) {
        std::array<glm::vec3, 4> band;
        for (int j = 0; j < 2; ++j) {
          const float angle = arch->startAngle + (kPi - 2.0f * arch->startAngle) * (k + j) / steps;
          const glm::vec2 dir(-std::cos(angle), std::sin(angle));
          for (int r = 0; r < 2; ++r) {
            const float radius = arch->radius + r * shape.archTrimWidth;
            const float z = arch->axleZ + dir.x * radius;
            // Follows the width of the body at each corner, so the band bends with the side and
            // stays 0.006 clear of it.
            const float x = profile.At(z).halfWidth + 0.006f;
            // Fills the corners in ring order: inner and outer at the first angle go to 0 and 3,
            // at the second to 1 and 2. Plain order would give a crossed quad.
            band[j == 0 ? (r == 0 ? 0 : 3) : (r == 0 ? 1 : 2)] = {x, shape.wheelRadius + dir.y * radius, z};
          }
        }
        b.AddPolygonFacing(band, {1.0f, 0.0f, 0.0f});
        const std::array<glm::vec3, 4> mirrored = {MirrorX(band[0]), MirrorX(band[1]), MirrorX(band[2]),
                                                   MirrorX(band[3])};
        b.AddPolygonFacing(mirrored, {-1.0f, 0.0f, 0.0f});
      }
    }
  }
  // Underbody between the wheels: hides the road through the arches.
  {
    // Half the track less half a wheel is the inner face of the tyre, and 0.03 is clearance: track
    // 1.5 and wheel width 0.2 give 0.62.
    const float halfX = 0.5f * shape.track - 0.5f * shape.wheelWidth - 0.03f;
    const float z0 = profile.FrontArch().axleZ - profile.FrontArch().radius - 0.05f;
    const float z1 = profile.RearArch().axleZ + profile.RearArch().radius + 0.05f;
    float top = shape.wheelRadius + profile.FrontArch().radius + 0.02f;
    for (const Section& s : profile.Sections()) {
      // Lowered to stay 0.05 under the lowest stretch of body top along the block, so that it does
      // not come up through a low bonnet or rear deck.
      if (s.z >= z0 && s.z <= z1) top = std::min(top, s.yTop - 0.05f);
    }
    AddBlock(b, {-halfX, shape.groundClearance, z0}, {halfX, top, z1});
  }
}

void AddRoofDetails(MeshBuilder& b, const CarShape& shape, const Profile& profile) {
  b.UseSubmesh("trim");
  const auto& cabin = shape.cabin;
  // Needs a cabin of at least two stations, as the subtraction is unsigned and would wrap below
  // that.
  const size_t lastRoof = cabin.size() - 2;  // the station where the roof meets the rear window
  if (shape.roofRails) {
    const float z0 = cabin[1].z + 0.05f, z1 = cabin[lastRoof].z - 0.05f;
    const CabinRing ring = CabinAt(profile, cabin[1]);
    const float x = ring.roof.x - 0.07f;
    float top = 0.0f;
    // A rail is one level bar, so its height comes from the highest roof station it passes.
    for (size_t i = 1; i <= lastRoof; ++i) top = std::max(top, CabinAt(profile, cabin[i]).roof.y);
    AddMirroredBlock(b, {x - 0.02f, top + 0.05f, z0}, {x + 0.02f, top + 0.085f, z1});
    for (float z : {z0 + 0.05f, z1 - 0.05f}) {
      // Each foot runs from just inside the roof at its own z to top + 0.06, which is 0.01 into
      // the bar, so both ends are joined even where the roof falls away.
      AddMirroredBlock(b, {x - 0.02f, RoofY(shape, profile, z) - 0.01f, z - 0.03f},
                       {x + 0.02f, top + 0.06f, z + 0.03f});
    }
  }
  if (shape.spoiler == Spoiler::kRoof) {
    const CabinRing ring = CabinAt(profile, cabin[lastRoof]);
    AddBlock(b, {-ring.roof.x + 0.03f, ring.roof.y - 0.01f, ring.roof.z - 0.05f},
             {ring.roof.x - 0.03f, ring.roof.y + 0.035f, ring.roof.z + 0.14f});
  }
  if (shape.spoiler == Spoiler::kDeck) {
    const float z1 = profile.RearZ();
    const Section s = profile.At(z1 - 0.18f);
    AddBlock(b, {-s.halfWidth + 0.08f, s.yTop + 0.13f, z1 - 0.30f}, {s.halfWidth - 0.08f, s.yTop + 0.16f, z1 - 0.08f});
    // The posts start 0.01 inside the deck and end 0.005 inside the blade, whose underside is at
    // 0.13, so neither joint shows a gap.
    AddMirroredBlock(b, {0.48f, s.yTop - 0.01f, z1 - 0.22f}, {0.52f, s.yTop + 0.135f, z1 - 0.15f});
  }
}

// Pickup load bed: painted walls and tailgate on the low rear deck, black rail caps and liner.
void AddBed(MeshBuilder& b, const CarShape& shape, const Profile& profile) {
  // Zero or less means there is no bed, so a bed can only start behind z = 0, the middle of the
  // wheelbase.
  if (shape.bedStart <= 0.0f) return;
  const float z0 = shape.bedStart, z1 = profile.RearZ();
  const Section s = profile.At(0.5f * (z0 + z1));
  // The walls start at the foot of the top bevel, not at the deck, so they cover the bevel and
  // carry on the side of the body without a groove.
  const float wall = 0.06f, inner = s.halfWidth - wall, bottom = s.yTop - s.bevelTop;
  b.UseSubmesh("paint");
  AddMirroredBlock(b, {inner, bottom, z0}, {s.halfWidth, shape.bedTop, z1});
  AddBlock(b, {-inner, bottom, z1 - wall}, {inner, shape.bedTop - 0.01f, z1});
  b.UseSubmesh("trim");
  AddMirroredBlock(b, {inner - 0.01f, shape.bedTop, z0}, {s.halfWidth + 0.005f, shape.bedTop + 0.025f, z1 + 0.005f});
  AddBlock(b, {-inner, s.yTop, z0 + 0.01f}, {inner, s.yTop + 0.01f, z1 - wall});
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Public builders
//-----------------------------------------------------------------------------

MeshData BuildCarBody(const CarShape& shape, CarBodyDetail detail) {
  // One Profile serves all the steps, so panels, lamps and trim are placed against the same arches
  // and sections.
  const Profile profile(shape, detail.archSteps);
  // The Add functions select their submeshes by these names, so a new material has to be listed
  // here too.
  MeshBuilder b("car/" + shape.name, {"paint", "glass", "trim", "lights", "indicators"});
  AddLowerBody(b, profile);
  AddGlasshouse(b, shape, profile);
  AddBed(b, shape, profile);
  AddLampsAndFaces(b, shape, profile);
  AddSideDetails(b, shape, profile, detail.smallTrim);
  AddRoofDetails(b, shape, profile);
  return b.Finish();
}

MeshData BuildCarIndicator(const CarShape& shape, CarSide side) {
  // The step count need not match the body's detail level: lenses are placed from the arch span
  // and the cross-sections, not from the pieces the arch is cut in.
  const Profile profile(shape, kCarArchSteps);
  MeshBuilder b("car/" + shape.name + (side == CarSide::kLeft ? "/indicator_left" : "/indicator_right"), {"lamp"});
  const glm::vec3 grow(kIndicatorGrow);
  for (const Lens& lens : IndicatorLenses(shape, profile)) {
    // Growing the box on all sides puts its faces just outside the unlit lens in the body. Drawn
    // at the same size, the two would fight for the same depth.
    if (lens.side == side) AddBlock(b, lens.lo - grow, lens.hi + grow);
  }
  return b.Finish();
}

MeshData BuildCarRearLamps(const CarShape& shape, RearLamps which) {
  const Profile profile(shape, kCarArchSteps);
  const bool brake = which == RearLamps::kBrake;
  MeshBuilder b("car/" + shape.name + (brake ? "/brake_lights" : "/reverse_lights"), {"lamp"});
  const TailLenses tail = TailLampLenses(shape, profile);
  const glm::vec3 grow(kIndicatorGrow);
  // Takes the lenses of both sides in one mesh, unlike the indicators, and the same boxes the body
  // uses for its tail lamps.
  for (const Lens& lens : brake ? tail.red : tail.white) AddBlock(b, lens.lo - grow, lens.hi + grow);
  return b.Finish();
}

CarModelInfo BuildCarModelInfo(const CarShape& shape) {
  const Profile profile(shape, kCarArchSteps);
  // The box covers the lower body and glasshouse only; bumpers, mirrors, rails and spoilers are
  // not counted.
  float halfWidth = 0.0f, bottom = shape.body.front().yBottom, top = 0.0f;
  for (const BodyStation& s : shape.body) {
    halfWidth = std::max(halfWidth, s.halfWidth);
    bottom = std::min(bottom, s.yBottom);
    top = std::max(top, s.yTop);
  }
  for (const CabinStation& c : shape.cabin) top = std::max(top, CabinAt(profile, c).roof.y);

  CarModelInfo carInfo;
  carInfo.name = shape.name;
  carInfo.displayName = shape.displayName;
  // The height runs from the underside of the body, not from the ground. With bottom 0.2 and top
  // 1.45 it is 1.25, and the collider centre below sits at y = 0.825.
  carInfo.bodySize = {2.0f * halfWidth, top - bottom, profile.RearZ() - profile.FrontZ()};
  carInfo.colliderCenter = {0.0f, 0.5f * (top + bottom), 0.5f * (profile.FrontZ() + profile.RearZ())};
  carInfo.wheelRadius = shape.wheelRadius;
  carInfo.wheelWidth = shape.wheelWidth;
  // Wheel centres are one radius up, so the tyres touch y = 0. The front axle takes the negative
  // z.
  const float x = 0.5f * shape.track, z = 0.5f * shape.wheelbase, y = shape.wheelRadius;
  carInfo.wheelPositions[kWheelFrontLeft] = {-x, y, -z};
  carInfo.wheelPositions[kWheelFrontRight] = {x, y, -z};
  carInfo.wheelPositions[kWheelRearLeft] = {-x, y, z};
  carInfo.wheelPositions[kWheelRearRight] = {x, y, z};
  // On the bonnet's centre line just ahead of the windscreen: the door mirrors stand behind it, out of view, and
  // only the bonnet's last stretch shows at the foot of the picture.
  const float eyeZ = shape.cabin[0].z - kBonnetEyeAhead;
  carInfo.bonnetEye = {0.0f, profile.At(eyeZ).yTop + kBonnetEyeHeight, eyeZ};
  carInfo.mass = shape.mass;
  carInfo.topSpeedKmh = shape.topSpeedKmh;
  carInfo.powerKw = shape.powerKw;
  return carInfo;
}

}  // namespace ds
