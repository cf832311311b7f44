/*
 * Turns text into filled shapes using stb_truetype. Loading keeps the file's bytes and measures
 * the capital H, which sets the scale for all later calls, so it must succeed first. Layout then
 * walks the string with a pen, flattening curves into points and tracking the ink's horizontal
 * range. Text centres and squeezes those points and joins the letters into one shape, while the
 * width query keeps only the range.
 */
#include "font.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

namespace spritegen {
namespace {

constexpr int kCurveSteps = 10;

vec2 Quadratic(vec2 a, vec2 control, vec2 b, float t) {
  const float u = 1 - t;
  return a * (u * u) + control * (2 * u * t) + b * (t * t);
}

vec2 Cubic(vec2 a, vec2 c0, vec2 c1, vec2 b, float t) {
  const float u = 1 - t;
  return a * (u * u * u) + c0 * (3 * u * u * t) + c1 * (3 * u * t * t) + b * (t * t * t);
}

}  // namespace

bool Font::Load(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open font " + path;
    return false;
  }
  data_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // An empty buffer skips the library call and fails through the same path as an unrecognised
  // file.
  const int offset = data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data_.data(), 0);
  if (offset < 0 || stbtt_InitFont(&info_, data_.data(), offset) == 0) {
    error = "not a TrueType font: " + path;
    return false;
  }
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The H's top becomes the divisor for scaling, so zero or less is refused.
  if (stbtt_GetCodepointBox(&info_, 'H', &x0, &y0, &x1, &y1) == 0 || y1 <= 0) {
    error = "font has no capital H: " + path;
    return false;
  }
  capHeightUnits_ = static_cast<float>(y1);
  return true;
}

std::vector<Font::Glyph> Font::Outline(std::string_view text, float capHeight, float& inkLeft, float& inkRight) const {
  const float scale = capHeight / capHeightUnits_;
  std::vector<Glyph> glyphs;
  inkLeft = std::numeric_limits<float>::max();
  inkRight = std::numeric_limits<float>::lowest();
  float pen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Each byte is one codepoint; the cast keeps values above 127 from turning negative.
    const int codepoint = static_cast<unsigned char>(text[i]);
    stbtt_vertex* vertices = nullptr;
    const int count = stbtt_GetCodepointShape(&info_, codepoint, &vertices);
    // Font units have y up and shapes have y down, hence the minus.
    const auto at = [&](float x, float y) { return vec2(pen + x * scale, -y * scale); };
    Glyph& contours = glyphs.emplace_back();
    vec2 last{0, 0};
    for (int v = 0; v < count; ++v) {
      const stbtt_vertex& s = vertices[v];
      const vec2 to = at(s.x, s.y);
      if (s.type == STBTT_vmove) {
        contours.emplace_back();
        contours.back().push_back(to);
      } else if (!contours.empty()) {
        auto& contour = contours.back();
        if (s.type == STBTT_vline) {
          contour.push_back(to);
        } else if (s.type == STBTT_vcurve) {
          // Starts at 1 because the curve's first point is already in the contour.
          for (int k = 1; k <= kCurveSteps; ++k)
            contour.push_back(Quadratic(last, at(s.cx, s.cy), to, k / float(kCurveSteps)));
        } else if (s.type == STBTT_vcubic) {
          for (int k = 1; k <= kCurveSteps; ++k)
            contour.push_back(Cubic(last, at(s.cx, s.cy), at(s.cx1, s.cy1), to, k / float(kCurveSteps)));
        }
      }
      last = to;
    }
    stbtt_FreeShape(&info_, vertices);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Blank characters such as spaces move the pen but don't widen the ink.
    if (count > 0 && stbtt_GetCodepointBox(&info_, codepoint, &x0, &y0, &x1, &y1)) {
      inkLeft = std::min(inkLeft, pen + x0 * scale);
      inkRight = std::max(inkRight, pen + x1 * scale);
    }
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info_, codepoint, &advance, &bearing);
    pen += advance * scale;
    if (i + 1 < text.size())
      pen += stbtt_GetCodepointKernAdvance(&info_, codepoint, static_cast<unsigned char>(text[i + 1])) * scale;
  }
  // Without ink the limits are still crossed, so the range collapses to zero width.
  if (inkLeft > inkRight) inkLeft = inkRight = 0;
  return glyphs;
}

float Font::Width(std::string_view text, float capHeight) const {
  float left = 0, right = 0;
  Outline(text, capHeight, left, right);
  return right - left;
}

Shape Font::Text(std::string_view text, vec2 centre, float capHeight, float maxWidth) const {
  float left = 0, right = 0;
  auto glyphs = Outline(text, capHeight, left, right);
  const float width = right - left;
  const float squeeze = maxWidth > 0 && width > maxWidth ? maxWidth / width : 1.0f;
  // With left 0.1, width 1.2 and squeeze 0.75, the origin moves 0.525 left and the ink runs from
  // -0.45 to 0.45 around the centre. The baseline sits half a cap height below it.
  const vec2 origin(centre.x - (left + width * 0.5f) * squeeze, centre.y + capHeight * 0.5f);
  // One shape per letter, so each letter's box keeps far pixels cheap.
  std::vector<Shape> letters;
  for (Glyph& glyph : glyphs) {
    if (glyph.empty()) continue;
    for (auto& contour : glyph) {
      for (vec2& p : contour) p = origin + vec2(p.x * squeeze, p.y);
    }
    letters.push_back(Contours(std::move(glyph)));
  }
  return Union(std::move(letters));
}

}  // namespace spritegen
