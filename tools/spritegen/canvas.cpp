/*
 * Paints by sampling a shape at pixel centres, turning its value into coverage and compositing the
 * paint over what is already there, so later calls cover earlier ones. Colours arrive with
 * straight alpha and are multiplied by it on the way into the float pixels, which makes blending
 * and averaging plain sums. A larger canvas can be averaged down into another for smoother edges.
 * The export divides the alpha back out and yields the bytes that the PNG writer takes.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

#include <stb_image_write.h>

namespace spritegen {

Color Hex(uint32_t rgb, float alpha) {
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}

Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// Does not limit t, so values outside 0..1 extrapolate; the gradients below clamp it first.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Shade(Color c, float factor) {
  return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
          std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

// Projects the point onto the axis and divides by the squared length. From (0,-1) to (0,1), a
// point at y = 0.5 gives 1.5 * 2 / 4 = 0.75. Coinciding ends give fromColor everywhere.
Paint LinearGradient(vec2 from, vec2 to, Color fromColor, Color toColor) {
  const vec2 axis = to - from;
  const float len2 = axis.x * axis.x + axis.y * axis.y;
  return [=](vec2 p) {
    const float t = len2 > 0 ? ((p.x - from.x) * axis.x + (p.y - from.y) * axis.y) / len2 : 0.0f;
    return Mix(fromColor, toColor, std::clamp(t, 0.0f, 1.0f));
  };
}

Paint RadialGradient(vec2 centre, float radius, Color inner, Color outer) {
  return [=](vec2 p) {
    const float t = std::hypot(p.x - centre.x, p.y - centre.y) / radius;
    return Mix(inner, outer, std::clamp(t, 0.0f, 1.0f));
  };
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      pixelsPerUnit_(std::min(width, height) * 0.5f),
      pixels_(static_cast<size_t>(width) * height, Pixel{0, 0, 0, 0}) {}

vec2 Canvas::Extent() const { return {width_ * 0.5f / pixelsPerUnit_, height_ * 0.5f / pixelsPerUnit_}; }

vec2 Canvas::UnitAt(float px, float py) const {
  return {(px - width_ * 0.5f) / pixelsPerUnit_, (py - height_ * 0.5f) / pixelsPerUnit_};
}

// The source is straight and gets multiplied here, while dst already is. Coverage acts as extra
// transparency, so an opaque colour at coverage 0.5 replaces half of the pixel.
void Canvas::Blend(Pixel& dst, Color src, float coverage) {
  const float a = src.a * coverage;
  const float keep = 1.0f - a;
  dst = {src.r * a + dst.r * keep, src.g * a + dst.g * keep, src.b * a + dst.b * keep, a + dst.a * keep};
}

void Canvas::Fill(const Shape& shape, Color color, float blur) {
  Fill(
      shape, [color](vec2) { return color; }, blur);
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float blur) {
  const float edge = 1.0f + blur;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const vec2 p = UnitAt(x + 0.5f, y + 0.5f);
      // The shape's value is negative inside and becomes pixels here. Coverage is 0.5 on the
      // outline and ramps across `edge` pixels: with blur 3, one pixel outside gives 0.5 - 1/4 =
      // 0.25.
      const float coverage = std::clamp(0.5f - shape(p) * pixelsPerUnit_ / edge, 0.0f, 1.0f);
      if (coverage > 0) Blend(pixels_[static_cast<size_t>(y) * width_ + x], paint(p), coverage);
    }
  }
}

void Canvas::Generate(const std::function<Color(int, int)>& pixel) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Color c = pixel(x, y);
      // Replaces the pixel instead of blending, so earlier painting is lost.
      pixels_[static_cast<size_t>(y) * width_ + x] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    }
  }
}

void Canvas::Draw(const Canvas& source, int x0, int y0, int width, int height) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (x0 + x < 0 || y0 + y < 0 || x0 + x >= width_ || y0 + y >= height_) continue;
      // Average the source pixels that fall into this destination pixel.
      const int sx0 = x * source.width_ / width, sx1 = std::max(sx0 + 1, (x + 1) * source.width_ / width);
      // Shrinking 576 rows to 144 makes row 1 average source rows 4 to 7. When enlarging, the
      // range could be empty, so at least one row is taken.
      const int sy0 = y * source.height_ / height, sy1 = std::max(sy0 + 1, (y + 1) * source.height_ / height);
      Pixel sum{0, 0, 0, 0};
      for (int sy = sy0; sy < sy1; ++sy) {
        for (int sx = sx0; sx < sx1; ++sx) {
          const Pixel& s = source.pixels_[static_cast<size_t>(sy) * source.width_ + sx];
          sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b, sum.a + s.a};
        }
      }
      const float n = static_cast<float>((sx1 - sx0) * (sy1 - sy0));
      Pixel& dst = pixels_[static_cast<size_t>(y0 + y) * width_ + x0 + x];
      // The averages are already premultiplied, so transparent source pixels add no colour and
      // only dst needs scaling.
      const float keep = 1.0f - sum.a / n;
      dst = {sum.r / n + dst.r * keep, sum.g / n + dst.g * keep, sum.b / n + dst.b * keep, sum.a / n + dst.a * keep};
    }
  }
}

std::vector<uint8_t> Canvas::ToRgba8() const {
  const size_t count = pixels_.size();
  std::vector<float> rgb(count * 3, 0.0f);
  std::vector<uint8_t> known(count, 0);
  std::vector<uint8_t> out(count * 4, 0);
  for (size_t i = 0; i < count; ++i) {
    const Pixel& p = pixels_[i];
    const uint8_t alpha = static_cast<uint8_t>(std::lround(std::clamp(p.a, 0.0f, 1.0f) * 255));
    out[i * 4 + 3] = alpha;
    // Tests the rounded alpha, so a pixel too faint to show counts as unknown and its colour is
    // not recovered from a tiny divisor.
    if (alpha > 0) {
      rgb[i * 3 + 0] = p.r / p.a;
      rgb[i * 3 + 1] = p.g / p.a;
      rgb[i * 3 + 2] = p.b / p.a;
      known[i] = 1;
    }
  }
  // Bleed colour outward into the transparent area a few pixels deep; what stays unknown takes the mean.
  for (int pass = 0; pass < 4; ++pass) {
    // Neighbours are judged by the old flags and new ones collect in the copy, so colour spreads
    // exactly one pixel per pass whatever the scan order.
    std::vector<uint8_t> next = known;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const size_t i = static_cast<size_t>(y) * width_ + x;
        if (known[i]) continue;
        float sum[3] = {0, 0, 0};
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
            const size_t j = static_cast<size_t>(ny) * width_ + nx;
            if (!known[j]) continue;
            for (int c = 0; c < 3; ++c) sum[c] += rgb[j * 3 + c];
            ++n;
          }
        }
        if (n == 0) continue;
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = sum[c] / n;
        next[i] = 1;
      }
    }
    known = std::move(next);
  }
  // The mean includes the bled pixels. With nothing painted there is no mean and the colour falls
  // back to black.
  double mean[3] = {0, 0, 0};
  size_t meanCount = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!known[i]) continue;
    for (int c = 0; c < 3; ++c) mean[c] += rgb[i * 3 + c];
    ++meanCount;
  }
  for (size_t i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) {
      const float v = known[i] ? rgb[i * 3 + c] : static_cast<float>(meanCount ? mean[c] / meanCount : 0.0);
      out[i * 4 + c] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    }
  }
  return out;
}

// Rows are tightly packed at width * 4 bytes, so `rgba` must hold at least width * height * 4
// bytes.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
  if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace spritegen
