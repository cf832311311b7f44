/*
 * Turns text into a JSON document, reporting bad text by return value, and holds small checks on
 * numbers and text. ParseJson first scans the raw characters with LineOfExcessNesting and only
 * then hands them to the parser, so a document nested too deeply is refused before a tree of it
 * exists. The other functions stand alone and keep no state.
 */
#include "platform/core/json_text.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace ds {

std::string ShortNumber(float value) {
  std::string s = std::to_string(value);
  // to_string gives six decimals, so 0.5 is "0.500000" and 360 is "360.000000"; the point stops
  // the trimming, which keeps the zero of 360.
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

bool FitsFloat(const nlohmann::json& value) {
  return value.is_number() && std::isfinite(value.get<double>()) &&
         std::fabs(value.get<double>()) <= std::numeric_limits<float>::max();
}

bool IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The length of the sequence, and the range its second byte must fall in (this rules out overlong forms,
    // surrogates and code points past U+10FFFF).
    size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;
    if (c >= 0xc2 && c <= 0xdf) length = 2;
    else if (c == 0xe0) length = 3, low = 0xa0;
    else if (c == 0xed) length = 3, high = 0x9f;
    else if (c >= 0xe1 && c <= 0xef) length = 3;
    else if (c == 0xf0) length = 4, low = 0x90;
    else if (c >= 0xf1 && c <= 0xf3) length = 4;
    else if (c == 0xf4) length = 4, high = 0x8f;
    else return false;
    // Keeps the reads below inside the text when a sequence is cut off at its end.
    if (text.size() - i < length) return false;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return false;
    for (size_t k = 2; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    i += length;
  }
  return true;
}

int LineOfExcessNesting(std::string_view text) {
  int depth = 0;
  int line = 1;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') ++line;
    if (inString) {
      // Skips the escaped character, so an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return line;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return 0;
}

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error) {
  out = nullptr;
  if (const int line = LineOfExcessNesting(text)) {
    error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at line " + std::to_string(line);
    return false;
  }
  // With exceptions off the parser returns a discarded value for bad text, which is replaced by
  // null below.
  out = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (out.is_discarded()) {
    out = nullptr;
    error = "not valid JSON";
    return false;
  }
  return true;
}

}  // namespace ds
