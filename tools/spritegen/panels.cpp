// UI plates. The stretchable ones are 9-slice: their corners sit inside the declared border, so the
// UI can scale the middle freely. All but `panel` are white, to be tinted at draw time.

#include "palette.h"
#include "sprite.h"

namespace spritegen {
namespace {

using namespace palette;

// Dark glass: translucent fill, a lighter top, a faint light rim.
void Panel(Canvas& c) {
  const Shape plate = Box({0, 0}, {0.98f, 0.98f}, 0.5f);
  c.Fill(plate, WithAlpha(Hex(0x141A24), 0.84f));
  c.Fill(Intersect(plate, Box({0, -0.75f}, {1, 0.25f})),
         LinearGradient({0, -1}, {0, -0.5f}, WithAlpha(kWhite, 0.08f), WithAlpha(kWhite, 0)));
  c.Fill(Outline(Grow(plate, -0.02f), 0.018f), WithAlpha(kWhite, 0.22f));
}

// A raised button: a slightly darker lip below a face lit from above.
void Button(Canvas& c) {
  const Shape face = Box({0, -0.04f}, {0.96f, 0.92f}, 0.48f);
  c.Fill(Move(face, {0, 0.08f}), Hex(0xC4C8CE));
  c.Fill(face, LinearGradient({0, -0.96f}, {0, 0.9f}, kWhite, Hex(0xE9ECEF)));
}

void RoundButton(Canvas& c) {
  const Shape face = Circle({0, -0.03f}, 0.92f);
  c.Fill(Move(face, {0, 0.06f}), Hex(0xC4C8CE));
  c.Fill(face, LinearGradient({0, -0.95f}, {0, 0.9f}, kWhite, Hex(0xE9ECEF)));
}

// A light card on a soft shadow, for list entries and shop items.
void Card(Canvas& c) {
  const Shape card = Box({0, -0.02f}, {0.9f, 0.9f}, 0.42f);
  c.Fill(Move(card, {0, 0.04f}), WithAlpha(kBlack, 0.28f), 6);
  c.Fill(card, kWhite);
  c.Fill(Outline(Grow(card, -0.01f), 0.01f), WithAlpha(kBlack, 0.08f));
}

// An opaque plate for text over the moving 3D world, so no scenery shows through: a face a shade lighter at the top.
void Plate(Canvas& c) {
  const Shape plate = Box({0, 0}, {0.98f, 0.98f}, 0.5f);
  c.Fill(plate, LinearGradient({0, -1}, {0, 1}, kWhite, Hex(0xE4E7EB)));
}

// Just the rim of a plate: the ring round a chosen item.
void RingPlate(Canvas& c) { c.Fill(Outline(Box({0, 0}, {0.94f, 0.94f}, 0.46f), 0.09f), kWhite); }

// A fine line on the rim of a plate, that lifts a dark swatch off a dark panel.
void EdgePlate(Canvas& c) { c.Fill(Outline(Box({0, 0}, {0.94f, 0.94f}, 0.46f), 0.03f), kWhite); }

// Round enough to be a dot, with straight sides so it stretches into a pill.
void Badge(Canvas& c) { c.Fill(Box({0, 0}, {0.97f, 0.97f}, 0.8f), kWhite); }

// A bar with rounded ends and a glossy upper half, for progress and timers.
void GradientBar(Canvas& c) {
  const vec2 e = c.Extent();
  const Shape bar = Box({0, 0}, {e.x - 0.04f, 0.96f}, 0.75f);
  c.Fill(bar, LinearGradient({0, -1}, {0, 1}, kWhite, Hex(0xCFD3D8)));
  c.Fill(Intersect(Grow(bar, -0.2f), Box({0, -0.45f}, {e.x, 0.45f})), WithAlpha(kWhite, 0.55f));
}

}  // namespace

void AddPanels(SpriteList& list) {
  list.push_back({"panel", 96, 96, {32, 32, 32, 32}, Panel});
  list.push_back({"button", 96, 96, {32, 32, 32, 32}, Button});
  list.push_back({"button_round", 128, 128, {}, RoundButton});
  list.push_back({"card", 128, 128, {40, 40, 40, 40}, Card});
  list.push_back({"plate", 96, 96, {32, 32, 32, 32}, Plate});
  list.push_back({"ring", 96, 96, {32, 32, 32, 32}, RingPlate});
  list.push_back({"edge", 96, 96, {32, 32, 32, 32}, EdgePlate});
  list.push_back({"badge", 64, 64, {30, 30, 30, 30}, Badge});
  list.push_back({"gradient_bar", 256, 32, {16, 14, 16, 14}, GradientBar});
}

}  // namespace spritegen
