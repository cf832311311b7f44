#pragma once
// How big a text label is drawn: its font size times the player's text scale, brought down (never below the size
// the content gives it) until it fits its rectangle. Measured with the advance widths of the fonts the renderer
// draws (DejaVu Sans and Sans Bold) and the same breaking at spaces, so the headless host and its layout tests see
// what the window shows.
#include <cstdint>
#include <string_view>

namespace ds {

class Text;
struct UiRect;

// The widest line and the number of lines `text` takes at `size` pixels, broken at newlines and, when `wrapWidth`
// is above 0, at spaces where a line would pass it.
struct TextExtent {
  float width = 0.0f;
  int lines = 0;
};
TextExtent MeasureText(std::string_view text, float size, bool bold, float wrapWidth);

// Whether `text` at `size` fits `rect` (its lines within the height; each line, or the one line of unwrapped text,
// within the width).
bool TextFits(const Text& text, float size, const UiRect& rect);

// The size `text` is drawn at in `rect` with the UI scaled by `scale` (1, 1.25, 1.5). Remembered on the label, so a
// steady frame measures nothing.
float FittedFontSize(const Text& text, const UiRect& rect, float scale);

}  // namespace ds
