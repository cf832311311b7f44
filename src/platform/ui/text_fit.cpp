#include "platform/ui/text_fit.h"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

namespace ds {
namespace {

constexpr const char* kFontFiles[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                       "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
constexpr float kFallbackAdvance = 0.62f;  // em, when a font cannot be read: DejaVu's widest common letters
// Room kept free of the measured width, for the renderer's rounding of each glyph to whole pixels.
constexpr float kWidthMargin = 1.03f;

// Advance widths in em (of the font's pixel height, as the renderer sizes it) for the characters the UI draws.
class Advances {
 public:
  explicit Advances(const char* file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo font;
    if (data.size() < 12 || !stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
      latin_.fill(kFallbackAdvance);
      fallback_ = kFallbackAdvance;
      return;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    const float perUnit = 1.0f / static_cast<float>(std::max(ascent - descent, 1));
    const auto advance = [&](int codepoint) {
      int width = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&font, codepoint, &width, &bearing);
      return static_cast<float>(width) * perUnit;
    };
    for (size_t c = 0; c < latin_.size(); ++c) latin_[c] = advance(static_cast<int>(c));
    for (uint32_t c : kExtra) extra_.push_back({c, advance(static_cast<int>(c))});
    fallback_ = advance('?');
  }

  float Of(uint32_t codepoint) const {
    if (codepoint < latin_.size()) return latin_[codepoint];
    for (const auto& [c, a] : extra_)
      if (c == codepoint) return a;
    return fallback_;
  }

 private:
  // Dashes, quotes, bullet, ellipsis, euro, arrows, minus, stars and check marks: the rest of what the UI bakes.
  static constexpr uint32_t kExtra[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                        0x2026, 0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2212,
                                        0x2605, 0x2606, 0x2713, 0x2714, 0x2715, 0x2716, 0x2717};
  std::array<float, 0x100> latin_{};
  std::vector<std::pair<uint32_t, float>> extra_;
  float fallback_ = kFallbackAdvance;
};

const Advances& FontAdvances(bool bold) {
  static const Advances regular(kFontFiles[0]);
  static const Advances heavy(kFontFiles[1]);
  return bold ? heavy : regular;
}

// The code point at `s[i]`, moving `i` past it; a broken sequence reads as one unknown character.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t at) { return static_cast<unsigned char>(s[at]); };
  const unsigned char lead = byte(i);
  const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || i + length > s.size()) {
    ++i;
    return lead < 0x80 ? lead : 0xFFFD;
  }
  uint32_t c = lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) c = (c << 6) | (byte(i + k) & 0x3F);
  i += length;
  return c;
}

float WidthOf(std::string_view s, const Advances& advances) {
  float em = 0.0f;
  for (size_t i = 0; i < s.size();) em += advances.Of(NextCodepoint(s, i));
  return em;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

TextExtent MeasureText(std::string_view text, float size, bool bold, float wrapWidth) {
  TextExtent extent;
  if (text.empty() || !(size > 0.0f)) return extent;
  const Advances& advances = FontAdvances(bold);
  const float wrapEm = wrapWidth > 0.0f ? wrapWidth / size : 0.0f;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view paragraph = text.substr(start, end - start);
    // Greedy breaking at blanks: a word goes on the line while the line stays within the wrap width.
    float line = 0.0f;
    bool lineHasWord = false;
    size_t i = 0;
    ++extent.lines;
    while (i < paragraph.size()) {
      while (i < paragraph.size() && IsBlank(paragraph[i])) ++i;
      size_t j = i;
      while (j < paragraph.size() && !IsBlank(paragraph[j])) ++j;
      if (j == i) break;
      const float word = WidthOf(paragraph.substr(i, j - i), advances);
      const float withSpace = lineHasWord ? line + advances.Of(' ') + word : word;
      if (wrapEm > 0.0f && lineHasWord && withSpace > wrapEm) {
        extent.width = std::max(extent.width, line * size);
        ++extent.lines;
        line = word;
      } else {
        line = withSpace;
      }
      lineHasWord = true;
      i = j;
    }
    extent.width = std::max(extent.width, line * size);
    if (end >= text.size()) break;
    start = end + 1;
  }
  return extent;
}

bool TextFits(const Text& text, float size, const UiRect& rect) {
  const float wrap = text.wrap ? rect.w / kWidthMargin : 0.0f;
  const TextExtent e = MeasureText(text.text, size, text.bold, wrap);
  return e.width * kWidthMargin <= rect.w + 0.5f && static_cast<float>(e.lines) * size <= rect.h + 0.5f;
}

float FittedFontSize(const Text& text, const UiRect& rect, float scale) {
  const float base = text.fontSize;
  if (!(scale > 1.0f) || !(base > 0.0f) || text.text.empty()) return base;
  size_t key = std::hash<std::string_view>{}(text.text);
  for (float v : {rect.w, rect.h, base, scale}) key = key * 1000003u ^ std::hash<float>{}(v);
  key = key * 31u + (text.bold ? 1u : 0u) + (text.wrap ? 2u : 0u);
  if (key == text.fitKey) return text.fitSize;
  // The largest whole-pixel size that fits, from the scaled size down to the content's own.
  float size = std::floor(base * scale);
  while (size > base && !TextFits(text, size, rect)) size -= 1.0f;
  text.fitKey = key;
  text.fitSize = std::max(size, base);
  return text.fitSize;
}

}  // namespace ds
