// UI icons: white on transparent so the UI can tint them, except where the colour is the meaning
// (stars, medals, coins).
//
// [SECTION] Rating      stars, medals, coin
// [SECTION] Glyphs      the white one-colour icons

#include <cmath>

#include "palette.h"
#include "pictogram.h"
#include "sprite.h"

namespace spritegen {
namespace {

using namespace palette;

constexpr int kIconSize = 128;
constexpr int kMedalSize = 192;

// ---------------------------------------------------------------------------------------------------
// [SECTION] Rating

Shape RoundStar(vec2 centre, float radius) {
  // The star is built 0.08 too small and grown back by the same amount, which rounds the tips
  // without changing the overall radius: 0.94 becomes 0.86 and then 0.94 again. The radius must
  // therefore be larger than 0.08.
  return Grow(Star(centre, radius - 0.08f, (radius - 0.08f) * 0.47f, 5), 0.08f);
}

void StarFull(Canvas& c) {
  // A five-pointed star reaches further up than down from its centre, so it is set 0.04 low to
  // look centred.
  const Shape star = RoundStar({0, 0.04f}, 0.94f);
  c.Fill(Move(star, {0, 0.05f}), WithAlpha(kBlack, 0.3f), 3);
  c.Fill(star, kGoldDark);
  // Insetting the gold by 0.08 leaves the darker star beneath visible as a border.
  c.Fill(Grow(star, -0.08f), LinearGradient({0, -0.8f}, {0, 0.7f}, kGoldLight, kGold));
  // A lighter upper half gives the star a bevel.
  c.Fill(Intersect(Grow(star, -0.08f), Box({0, -0.5f}, {1, 0.5f})), WithAlpha(kWhite, 0.18f));
}

void StarEmpty(Canvas& c) {
  // Same place and size as the full star, so the two can be swapped without a jump.
  const Shape star = RoundStar({0, 0.04f}, 0.94f);
  c.Fill(star, WithAlpha(Hex(0x5a5f66), 0.45f));
  c.Fill(Outline(Grow(star, -0.05f), 0.05f), Hex(0xA4A9B0));
}

// `light` and `mid` are the ends of the face gradients, `dark` serves the edge, the inner ring and
// the number, and the last two colour the straps.
struct MedalColours {
  Color light, mid, dark, ribbon, stripe;
};

// Paints from back to front: straps, disc, then number. The straps end at y = 0, below the disc's
// top edge at -0.26, so the disc covers their cut ends.
void Medal(Canvas& c, const Fonts& fonts, const MedalColours& m, const char* rank) {
  // Two ribbon straps crossing behind the disc.
  const Shape left = Polygon({{-0.62f, -0.98f}, {-0.22f, -0.98f}, {0.26f, 0.0f}, {-0.14f, 0.0f}});
  const Shape right = MirrorX(left);
  // The stripe follows the strap's slant, 0.1 wide with 0.15 of ribbon on either side.
  const Shape leftStripe = Polygon({{-0.47f, -0.98f}, {-0.37f, -0.98f}, {0.11f, 0.0f}, {0.01f, 0.0f}});
  // The right strap goes first and is darkened, so it reads as passing behind the left one.
  c.Fill(right, Shade(m.ribbon, 0.75f));
  c.Fill(MirrorX(leftStripe), Shade(m.stripe, 0.8f));
  c.Fill(left, m.ribbon);
  c.Fill(leftStripe, m.stripe);

  const vec2 centre(0, 0.34f);
  const Shape disc = Circle(centre, 0.6f);
  c.Fill(Move(disc, {0, 0.04f}), WithAlpha(kBlack, 0.35f), 4);
  c.Fill(disc, m.dark);
  c.Fill(Circle(centre, 0.55f), LinearGradient(centre + vec2(-0.4f, -0.5f), centre + vec2(0.4f, 0.5f), m.light, m.mid));
  c.Fill(Ring(centre, 0.43f, 0.025f), WithAlpha(m.dark, 0.7f));
  // This gradient runs the opposite way to the one on the disc around it, so the middle looks
  // sunken.
  c.Fill(Circle(centre, 0.41f), LinearGradient(centre + vec2(0.3f, 0.4f), centre + vec2(-0.3f, -0.4f), m.light, m.mid));
  const Shape number = fonts.bold.Text(rank, centre, 0.42f);
  // A pale copy set slightly down and to the right peeks out from behind the number like a lit
  // edge, making it look engraved.
  c.Fill(Move(number, {0.015f, 0.025f}), WithAlpha(kWhite, 0.6f));
  c.Fill(number, m.dark);
}

void Coin(Canvas& c) {
  const Shape rim = Circle({0, 0}, 0.92f);
  c.Fill(Move(rim, {0, 0.05f}), WithAlpha(kBlack, 0.3f), 3);
  c.Fill(rim, kGoldDark);
  c.Fill(Circle({0, 0}, 0.84f), LinearGradient({-0.6f, -0.7f}, {0.6f, 0.7f}, kGoldLight, kGold));
  c.Fill(Ring({0, 0}, 0.66f, 0.035f), WithAlpha(kGoldDark, 0.8f));
  const Shape star = RoundStar({0, 0.02f}, 0.5f);
  // Uses the same engraved effect as the medal's number, with the pale copy painted first.
  c.Fill(Move(star, {0.02f, 0.03f}), WithAlpha(kWhite, 0.55f));
  c.Fill(star, kGoldDark);
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] Glyphs

Shape Lock() {
  // From -kPi to 0 the arc passes over the top. The bars carry its ends down to y = 0, beyond the
  // body's top edge at -0.14, so shackle and body join without a gap.
  const Shape shackle = Union({Arc({0, -0.3f}, 0.36f, 0.1f, -kPi, 0), Bar({-0.36f, -0.3f}, {-0.36f, 0.0f}, 0.1f),
                               Bar({0.36f, -0.3f}, {0.36f, 0.0f}, 0.1f)});
  const Shape body = Box({0, 0.34f}, {0.62f, 0.48f}, 0.12f);
  const Shape keyhole =
      Union({Circle({0, 0.26f}, 0.12f), Polygon({{-0.06f, 0.3f}, {0.06f, 0.3f}, {0.1f, 0.58f}, {-0.1f, 0.58f}})});
  // Holes such as the keyhole are real transparency, so the icon keeps its details when tinted in
  // a single colour.
  return Union({shackle, Subtract(body, keyhole)});
}

// Leaves the stroke's half width to the caller, since the tick serves both as an icon of its own
// and as a cutout in a disc. Scaling the finished tick also thins its stroke: 0.13 at 0.86 becomes
// about 0.11.
Shape Tick(float halfWidth) { return Stroke({{-0.5f, 0.02f}, {-0.16f, 0.36f}, {0.52f, -0.38f}}, halfWidth); }

Shape Gear() {
  std::vector<Shape> parts{Circle({0, 0}, 0.6f)};
  for (int i = 0; i < 8; ++i) {
    const float angle = i * kPi / 4;
    // Each tooth is drawn at the top and turned about the origin in steps of 45 degrees. Growing
    // it by 0.03 pushes its base into the 0.6 body, so no slit shows between them.
    parts.push_back(
        Rotate(Grow(Polygon({{-0.13f, -0.6f}, {0.13f, -0.6f}, {0.1f, -0.84f}, {-0.1f, -0.84f}}), 0.03f), angle));
  }
  // The hole is cut after the union, so it goes through everything at once.
  return Subtract(Union(parts), Circle({0, 0}, 0.26f));
}

Shape House() {
  const Shape roof = Grow(Polygon({{0, -0.78f}, {0.84f, -0.02f}, {-0.84f, -0.02f}}), 0.04f);
  const Shape walls = Box({0, 0.38f}, {0.56f, 0.46f}, 0.04f);
  // Door and walls both end at y = 0.84, which leaves the doorway open at the bottom.
  const Shape door = Box({0, 0.52f}, {0.16f, 0.32f}, 0.04f);
  return Union({Subtract(Union({roof, walls}), door), Box({0.46f, -0.56f}, {0.09f, 0.2f})});
}

// A clockwise arrow almost all the way round, its head closing the gap at the top.
Shape CircularArrow() {
  const float r = 0.58f, hw = 0.12f;
  // The arc starts 0.55 radians past the top and stops 1.3 short of a full turn, or about 286
  // degrees in all. Changing the 1.3 changes the space left for the head.
  const float from = -0.5f * kPi + 0.55f, to = from + 2 * kPi - 1.3f;
  const vec2 end = Polar(to, r), tangent(-std::sin(to), std::cos(to));
  // The tip lies 0.42 beyond the arc's end along the tangent, and the head is 0.46 long, so its
  // base overlaps the arc by 0.04.
  return Union({Arc({0, 0}, r, hw, from, to), ArrowHead(end + tangent * 0.42f, tangent, 0.46f, 0.32f)});
}

Shape Garage() {
  const Shape building =
      Grow(Polygon({{-0.84f, -0.22f}, {0, -0.78f}, {0.84f, -0.22f}, {0.84f, 0.8f}, {-0.84f, 0.8f}}), 0.04f);
  // The opening's lower edge at 0.84 meets the grown bottom of the building, so no threshold
  // remains.
  const Shape opening = Box({0, 0.34f}, {0.6f, 0.5f}, 0.03f);
  std::vector<Shape> slats;
  // Slats sit at -0.04, 0.12 and 0.28. They are as wide as the opening and so touch both walls,
  // with clear strips of 0.06 between them.
  for (int i = 0; i < 3; ++i) slats.push_back(Box({0, -0.04f + i * 0.16f}, {0.6f, 0.05f}));
  return Union({Subtract(building, opening), Union(slats), Place(CarRear(), {0, 0.56f}, 0.38f)});
}

Shape ExitDoor() {
  const Shape frame = Subtract(Box({-0.3f, 0}, {0.5f, 0.8f}, 0.08f), Box({-0.3f, 0}, {0.36f, 0.66f}, 0.02f));
  const Shape gap = Box({0.2f, 0}, {0.2f, 0.26f});  // where the arrow leaves through the frame
  // The gap is taken from the frame alone, before the arrow is added; subtracting it from the
  // union would also cut the arrow's shaft.
  return Union({Subtract(frame, gap), Arrow({-0.4f, 0}, {0.92f, 0}, 0.1f, 0.42f, 0.32f)});
}

Shape Gift() {
  const Shape box = Union({Box({0, 0.38f}, {0.66f, 0.44f}, 0.06f), Box({0, -0.14f}, {0.8f, 0.16f}, 0.05f)});
  // In one colour the parts are told apart only by empty space. The upright gap is 0.16 in half
  // width against the ribbon's 0.1, leaving 0.06 clear on each side, and the flat one separates
  // lid from box.
  const Shape ribbonGaps = Union({Box({0, 0.2f}, {0.16f, 0.7f}), Box({0, 0.02f}, {0.9f, 0.025f})});
  const Shape ribbon = Box({0, 0.2f}, {0.1f, 0.62f});
  const Shape bow =
      Union({Subtract(Ellipse({-0.28f, -0.48f}, {0.28f, 0.17f}), Ellipse({-0.28f, -0.48f}, {0.15f, 0.06f})),
             Subtract(Ellipse({0.28f, -0.48f}, {0.28f, 0.17f}), Ellipse({0.28f, -0.48f}, {0.15f, 0.06f})),
             Circle({0, -0.44f}, 0.1f)});
  return Union({Subtract(box, ribbonGaps), ribbon, bow});
}

Shape SpeechBubble(const Fonts& fonts) {
  // The tail starts at y = 0.4, inside the bubble whose lower edge is at 0.52, so the two merge.
  const Shape bubble =
      Union({Box({0, -0.12f}, {0.84f, 0.64f}, 0.26f), Polygon({{-0.42f, 0.4f}, {-0.06f, 0.4f}, {-0.5f, 0.86f}})});
  // The question mark is cut out, centred on the rounded box and not on the box with its tail.
  return Subtract(bubble, fonts.bold.Text("?", {0, -0.12f}, 0.86f));
}

Shape VideoAd() {
  const Shape screen = Box({-0.12f, 0}, {0.66f, 0.5f}, 0.14f);
  // Once grown, the lens begins at 0.57 while the screen ends at 0.54, which leaves a thin clear
  // line between them.
  const Shape lens = Grow(Polygon({{0.6f, -0.14f}, {0.9f, -0.38f}, {0.9f, 0.38f}, {0.6f, 0.14f}}), 0.03f);
  const Shape play = Grow(Polygon({{-0.3f, -0.26f}, {0.16f, 0}, {-0.3f, 0.26f}}), 0.03f);
  return Union({Subtract(screen, play), lens});
}

Shape SkipForward() {
  const Shape a = Grow(Polygon({{-0.78f, -0.5f}, {-0.1f, 0}, {-0.78f, 0.5f}}), 0.05f);
  // Moved by 0.62, less than the triangle's length of 0.68, so the second triangle overlaps the
  // first one's tip and they read as one sign.
  const Shape b = Move(a, {0.62f, 0});
  return Union({a, b, Box({0.68f, 0}, {0.09f, 0.54f}, 0.04f)});
}

Shape MusicNotes() {
  const Shape head = Rotate(Ellipse({0, 0}, {0.22f, 0.16f}), -0.4f);
  // Both stems stand 0.19 to the right of their note head's centre; move a head and its stem
  // together.
  return Union({Move(head, {-0.42f, 0.56f}), Move(head, {0.46f, 0.4f}), Bar({-0.23f, 0.54f}, {-0.23f, -0.54f}, 0.055f),
                Bar({0.65f, 0.38f}, {0.65f, -0.7f}, 0.055f),
                Polygon({{-0.28f, -0.5f}, {0.7f, -0.78f}, {0.7f, -0.56f}, {-0.28f, -0.28f}})});
}

Shape Speaker() {
  const Shape box = Box({-0.6f, 0}, {0.18f, 0.24f}, 0.04f);
  const Shape cone = Grow(Polygon({{-0.46f, -0.22f}, {-0.06f, -0.56f}, {-0.06f, 0.56f}, {-0.46f, 0.22f}}), 0.04f);
  const float spread = 0.85f;
  // The sound waves share a centre at the cone's wide end and open to the right, 0.85 radians
  // (about 49 degrees) above and below the horizontal.
  return Union(
      {box, cone, Arc({-0.06f, 0}, 0.34f, 0.065f, -spread, spread), Arc({-0.06f, 0}, 0.62f, 0.065f, -spread, spread)});
}

Shape Indicator(bool left) {
  const Shape arrow = Grow(Polygon({{-0.88f, 0},
                                    {-0.12f, -0.66f},
                                    {-0.12f, -0.3f},
                                    {0.8f, -0.3f},
                                    {0.8f, 0.3f},
                                    {-0.12f, 0.3f},
                                    {-0.12f, 0.66f}}),
                           0.04f);
  // Only the left arrow is drawn and the right one is its mirror image, so the pair stays
  // symmetrical.
  return left ? arrow : MirrorX(arrow);
}

Shape Hazard() {
  // A triangle's centre lies below the middle of its height. These corners reach 0.82 up but only
  // 0.41 down, so the centre is lowered to compensate.
  const vec2 c(0, 0.12f);
  const auto triangle = [&](float r) {
    // The corners are 120 degrees apart, starting at the top. Both triangles share the centre,
    // which keeps their sides parallel.
    return Polygon({c + Polar(-kPi / 2, r), c + Polar(kPi / 6, r), c + Polar(5 * kPi / 6, r)});
  };
  return Union({Outline(Grow(triangle(0.82f), 0.04f), 0.08f), Outline(triangle(0.4f), 0.07f)});
}

Shape Camera() {
  const Shape body =
      Union({Box({0, 0.12f}, {0.86f, 0.56f}, 0.16f),
             Grow(Polygon({{-0.36f, -0.44f}, {-0.22f, -0.64f}, {0.22f, -0.64f}, {0.36f, -0.44f}}), 0.04f)});
  // The hole of 0.4 around a lens of 0.27 leaves a clear ring 0.13 wide.
  return Union({Subtract(body, Circle({0, 0.14f}, 0.4f)), Circle({0, 0.14f}, 0.27f), Circle({0.62f, -0.18f}, 0.07f)});
}

// Pairs a sprite name with a function that builds its shape. The common signature takes the fonts
// so that icons containing text fit the same table as those without.
struct Glyph {
  const char* name;
  std::function<Shape(const Fonts&)> shape;
};

// To add a white icon, add an entry here; the name becomes the sprite's name as it stands.
std::vector<Glyph> Glyphs() {
  return {
      {"lock", [](const Fonts&) { return Lock(); }},
      {"check", [](const Fonts&) { return Tick(0.14f); }},
      {"worn",
       [](const Fonts&) {
         return Subtract(Circle({0, 0}, 0.9f), Move(Scale(Tick(0.13f), 0.86f), {0, 0.02f}));
       }},
      {"pause",
       [](const Fonts&) {
         return Union({Box({-0.32f, 0}, {0.17f, 0.66f}, 0.07f), Box({0.32f, 0}, {0.17f, 0.66f}, 0.07f)});
       }},
      {"play",
       [](const Fonts&) {
         return Grow(Polygon({{-0.48f, -0.66f}, {0.7f, 0}, {-0.48f, 0.66f}}), 0.08f);
       }},
      {"home", [](const Fonts&) { return House(); }},
      {"restart", [](const Fonts&) { return CircularArrow(); }},
      {"next",
       [](const Fonts&) {
         return Arrow({-0.72f, 0}, {0.78f, 0}, 0.15f, 0.62f, 0.56f);
       }},
      {"back",
       [](const Fonts&) {
         return Arrow({0.72f, 0}, {-0.78f, 0}, 0.15f, 0.62f, 0.56f);
       }},
      {"settings", [](const Fonts&) { return Gear(); }},
      {"garage", [](const Fonts&) { return Garage(); }},
      {"exit", [](const Fonts&) { return ExitDoor(); }},
      {"gift", [](const Fonts&) { return Gift(); }},
      {"quiz", [](const Fonts& f) { return SpeechBubble(f); }},
      {"video", [](const Fonts&) { return VideoAd(); }},
      {"skip", [](const Fonts&) { return SkipForward(); }},
      {"music", [](const Fonts&) { return MusicNotes(); }},
      {"sound", [](const Fonts&) { return Speaker(); }},
      {"indicator_left", [](const Fonts&) { return Indicator(true); }},
      {"indicator_right", [](const Fonts&) { return Indicator(false); }},
      {"hazard", [](const Fonts&) { return Hazard(); }},
      {"camera", [](const Fonts&) { return Camera(); }},
  };
}

}  // namespace

// The medal and glyph painters refer to `fonts`, which must stay alive until the sprites have been
// painted. The medal colours are local to this function and are therefore captured by value.
void AddIcons(SpriteList& list, const Fonts& fonts) {
  list.push_back({"star_full", kIconSize, kIconSize, {}, StarFull});
  list.push_back({"star_empty", kIconSize, kIconSize, {}, StarEmpty});
  const MedalColours gold{kGoldLight, kGold, kGoldDark, Hex(0xC62828), Hex(0xFFD54F)};
  const MedalColours silver{Hex(0xF4F6F8), Hex(0xB9C0C8), Hex(0x6F7780), Hex(0x1E5BB8), Hex(0xE8EEF5)};
  const MedalColours bronze{Hex(0xF0B27A), Hex(0xC47A3A), Hex(0x7A4318), Hex(0x2E7D32), Hex(0xE8C39E)};
  list.push_back({"medal_gold", kMedalSize, kMedalSize, {}, [&fonts, gold](Canvas& c) { Medal(c, fonts, gold, "1"); }});
  list.push_back(
      {"medal_silver", kMedalSize, kMedalSize, {}, [&fonts, silver](Canvas& c) { Medal(c, fonts, silver, "2"); }});
  list.push_back(
      {"medal_bronze", kMedalSize, kMedalSize, {}, [&fonts, bronze](Canvas& c) { Medal(c, fonts, bronze, "3"); }});
  list.push_back({"coin", kIconSize, kIconSize, {}, Coin});
  // The table is a temporary that lives as long as the loop, so each builder function can be moved
  // out of it into its painter.
  for (Glyph& g : Glyphs()) {
    list.push_back({g.name, kIconSize, kIconSize, {}, [&fonts, shape = std::move(g.shape)](Canvas& c) {
                      // The shape is built here, when the sprite is painted, and not while the
                      // list is being filled.
                      c.Fill(shape(fonts), kWhite);
                    }});
  }
}

}  // namespace spritegen
