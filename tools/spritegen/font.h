#pragma once
// TrueType text turned into shapes, so letters are anti-aliased, outlined and shadowed like any other shape.

#include <string>
#include <string_view>
#include <vector>

#include <stb_truetype.h>

#include "shape.h"

namespace spritegen {

class Font {
 public:
  Font() = default;
  Font(const Font&) = delete;  // the parsed font points into `data_`
  Font& operator=(const Font&) = delete;

  // Reads a .ttf file; false with `error` set when it is missing or not a font.
  bool Load(const std::string& path, std::string& error);

  // One line of text whose capital letters are `capHeight` tall, centred on `centre` (ink box
  // horizontally, cap height vertically). Squeezed horizontally when wider than `maxWidth` (0: no limit).
  Shape Text(std::string_view text, vec2 centre, float capHeight, float maxWidth = 0) const;
  // Width of the inked part of the text at that cap height.
  float Width(std::string_view text, float capHeight) const;

 private:
  using Glyph = std::vector<std::vector<vec2>>;  // a letter's contours
  // Letter outlines with the baseline at y = 0 and the pen starting at x = 0; reports the ink's x range.
  std::vector<Glyph> Outline(std::string_view text, float capHeight, float& inkLeft, float& inkRight) const;

  std::vector<unsigned char> data_;
  stbtt_fontinfo info_{};
  float capHeightUnits_ = 1;
};

struct Fonts {
  Font bold;
  Font regular;
};

}  // namespace spritegen
