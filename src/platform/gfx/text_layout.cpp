/*
 * Splits a string into measured lines for the UI. LayoutText takes the text paragraph by
 * paragraph, asks ImGui where each must wrap, trims trailing blanks and measures what is left. The
 * lines point into the caller's text and copy nothing, so that text must outlive them.
 */
#include "platform/gfx/text_layout.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

namespace ds {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Length of the UTF-8 sequence starting with `lead` (1 for stray continuation bytes, so we always move on).
int Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void LayoutText(const ImFont& font, float size, std::string_view text, float wrapWidth, std::vector<TextLine>& lines) {
  lines.clear();
  if (text.empty()) return;
  ImFont& measuring = const_cast<ImFont&>(font);  // ImGui's measuring calls are not marked const; they read only
  const float scale = size / font.FontSize;
  const char* const textEnd = text.data() + text.size();
  const char* paragraph = text.data();
  while (true) {
    const char* paragraphEnd = paragraph;
    while (paragraphEnd < textEnd && *paragraphEnd != '\n') ++paragraphEnd;
    const char* start = paragraph;
    // Runs at least once, so an empty paragraph still gives a line: "a\n" yields two, the second
    // empty.
    do {
      const char* end = paragraphEnd;
      if (wrapWidth > 0.0f && start < paragraphEnd) {
        end = measuring.CalcWordWrapPositionA(scale, start, paragraphEnd, wrapWidth);
        // A wrap width too narrow for the first glyph may bring no progress; taking one character
        // keeps the loop moving, and the minimum stops a cut-off sequence running past the
        // paragraph.
        if (end <= start) end = std::min(paragraphEnd, start + Utf8Length(static_cast<unsigned char>(*start)));
      }
      const char* trimmed = end;
      while (trimmed > start && IsBlank(trimmed[-1])) --trimmed;
      const float width = measuring.CalcTextSizeA(size, FLT_MAX, 0.0f, start, trimmed).x;
      lines.push_back(TextLine{start, trimmed, width});
      start = end;
      while (start < paragraphEnd && IsBlank(*start)) ++start;
    } while (start < paragraphEnd);
    if (paragraphEnd >= textEnd) break;
    paragraph = paragraphEnd + 1;
  }
}

}  // namespace ds
