// The title art: a round emblem with a road running to the horizon and a car on it, beside the name.

#include "palette.h"
#include "pictogram.h"
#include "sprite.h"

namespace spritegen {
namespace {

using namespace palette;

// The colour of the emblem's inner ring and of the border round the letters, so emblem and name
// match.
const Color kNavy = Hex(0x0E2A47);

// Paints back to front, each fill covering part of the one before. The shrinking radii make the
// rim: navy at 0.95 leaves a white ring 0.05 wide, and the face at 0.88 leaves a navy band of
// 0.07.
void Emblem(Canvas& c, vec2 centre, float radius) {
  const Shape face = Circle(centre, radius * 0.88f);
  const auto at = [&](float x, float y) { return centre + vec2(x, y) * radius; };
  // The grass box must start at this height too: its centre 0.6 less its half height 0.52 gives
  // 0.08.
  const float horizon = 0.08f;
  c.Fill(Circle(centre, radius * 1.02f), WithAlpha(kBlack, 0.35f), 8);
  c.Fill(Circle(centre, radius), kWhite);
  c.Fill(Circle(centre, radius * 0.95f), kNavy);
  c.Fill(face, LinearGradient(at(0, -0.9f), at(0, horizon), Hex(0x5AB4FF), Hex(0xCDEBFF)));
  c.Fill(Intersect(face, Box(at(0, 0.6f), vec2(1, 0.52f) * radius)),
         LinearGradient(at(0, horizon), at(0, 0.9f), Hex(0x6CC04A), Hex(0x2F7D32)));
  c.Fill(Intersect(face, Polygon({at(-0.04f, horizon), at(0.04f, horizon), at(0.7f, 0.95f), at(-0.7f, 0.95f)})),
         Hex(0x3A3D42));
  // Centre dashes, longer and wider as they come nearer.
  const float dashes[][2] = {{0.13f, 0.04f}, {0.22f, 0.07f}, {0.36f, 0.11f}, {0.58f, 0.17f}, {0.86f, 0.24f}};
  for (const auto& d : dashes) {
    const float y0 = d[0], y1 = d[0] + d[1];
    // Half widths grow linearly below the horizon, from 0.00625 at y = 0.13 to about 0.05 at y =
    // 1.1. The nearest dash ends beyond the 0.88 face, so the intersection trims it.
    const float w0 = 0.004f + (y0 - horizon) * 0.045f, w1 = 0.004f + (y1 - horizon) * 0.045f;
    c.Fill(Intersect(face, Polygon({at(-w0, y0), at(w0, y0), at(w1, y1), at(-w1, y1)})), Hex(0xFFD23F));
  }
  const Shape car = Place(CarRear(), at(0.24f, 0.56f), radius * 0.26f);
  // Growing also narrows the car's holes, so white fills the thin lights while the rear window
  // stays partly open to the road.
  c.Fill(Grow(car, 0.025f), kWhite);
  c.Fill(car, Hex(0xE53935));
  c.Fill(Ring(centre, radius * 0.915f, radius * 0.012f), WithAlpha(kWhite, 0.35f));
}

void Title(Canvas& c, const Font& font, const char* text, vec2 centre, float capHeight, Paint fill) {
  const Shape letters = font.Text(text, centre, capHeight);
  c.Fill(Move(Grow(letters, 0.07f), {0.02f, 0.05f}), WithAlpha(kBlack, 0.4f), 6);
  c.Fill(Grow(letters, 0.07f), kNavy);
  c.Fill(letters, fill);
}

void Logo(Canvas& c, const Fonts& fonts) {
  Emblem(c, {-1.76f, 0}, 0.9f);
  const float x = 0.86f, cap = 0.52f;
  Title(c, fonts.bold, "Driving", {x, -0.4f}, cap, [](vec2) { return kWhite; });
  Title(c, fonts.bold, "School", {x, 0.44f}, cap,
        LinearGradient({0, 0.44f - cap / 2}, {0, 0.44f + cap / 2}, Hex(0xFFE066), Hex(0xFFA000)));
}

}  // namespace

// The callback keeps a reference to `fonts` and runs later, when the sprite is drawn, so the fonts
// must outlive the list.
void AddLogo(SpriteList& list, const Fonts& fonts) {
  list.push_back({"logo", 1024, 384, {}, [&fonts](Canvas& c) { Logo(c, fonts); }});
}

}  // namespace spritegen
