#pragma once
// An RGBA picture that shapes are painted onto, with "over" compositing and PNG output.
// Drawing units: the origin is the centre and the shorter side spans -1..1, y pointing down,
// so the same drawing code serves any pixel size.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shape.h"

namespace spritegen {

// Straight (not premultiplied) sRGB colour, every channel 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
};

// 0xRRGGBB with an alpha of 0..1.
Color Hex(uint32_t rgb, float alpha = 1);
Color WithAlpha(Color c, float alpha);
Color Mix(Color a, Color b, float t);
// Multiplies the colour channels (not alpha) by `factor`.
Color Shade(Color c, float factor);

using Paint = std::function<Color(vec2)>;

Paint LinearGradient(vec2 from, vec2 to, Color fromColor, Color toColor);
Paint RadialGradient(vec2 centre, float radius, Color inner, Color outer);

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  // Half the canvas size in units (1 along the shorter side).
  vec2 Extent() const;
  vec2 UnitAt(float px, float py) const;

  // Paints the inside of `shape`; `blur` widens the soft edge by that many pixels (for shadows and glows).
  void Fill(const Shape& shape, Color color, float blur = 0);
  void Fill(const Shape& shape, const Paint& paint, float blur = 0);
  // Sets every pixel from a function of its centre (for opaque textures).
  void Generate(const std::function<Color(int x, int y)>& pixel);
  // Copies `source` scaled to `size` pixels at (x, y), box-filtered, composited over.
  void Draw(const Canvas& source, int x, int y, int width, int height);

  // The final picture as straight-alpha RGBA8. Fully transparent pixels carry the colour of their
  // nearest painted neighbours so that filtering never pulls in a dark fringe.
  std::vector<uint8_t> ToRgba8() const;

 private:
  struct Pixel {
    float r, g, b, a;  // premultiplied
  };
  void Blend(Pixel& dst, Color src, float coverage);

  int width_, height_;
  float pixelsPerUnit_;
  std::vector<Pixel> pixels_;
};

// Writes straight-alpha RGBA8 as PNG; false with `error` set on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);

}  // namespace spritegen
