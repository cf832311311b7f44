#pragma once
// Breaks UI text into lines: at newlines, and at spaces where a line would pass the wrap width.
#include <string_view>
#include <vector>

struct ImFont;

namespace ds {

struct TextLine {
  const char* begin;
  const char* end;
  float width;  // at the laid-out size
};

// Replaces `lines` with the lines of `text` drawn with `font` at `size` pixels; wrapWidth <= 0 breaks only at
// newlines; empty text has no lines. Every line break drops the spaces around it. Reuses the capacity of `lines`.
void LayoutText(const ImFont& font, float size, std::string_view text, float wrapWidth, std::vector<TextLine>& lines);

}  // namespace ds
