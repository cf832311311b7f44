#pragma once
// Reading JSON text that comes from outside the program (content files, console arguments). Nesting is limited:
// everything that walks a document (the readers, the dump of a bad value in an error) recurses once per level, so a
// document nested thousands deep would overflow the stack instead of being refused.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace ds {

// Deeper than any content needs (the deepest scene file nests 16), shallow enough for every recursive reader.
inline constexpr int kMaxJsonDepth = 64;

// Parses `text` as one JSON document. False with `error` ("not valid JSON", or "nested deeper than 64 levels at
// line L") when it is not one or nests too deeply; `out` is then null.
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error);

// True for a number a float holds: finite and within its range (a larger one would become an infinity on the way).
bool FitsFloat(const nlohmann::json& value);

// A number as a reader's message shows it: no trailing zeros ("0.5", "360").
std::string ShortNumber(float value);

// True when `text` is well-formed UTF-8 (no stray, overlong or surrogate sequences), which JSON text must be.
bool IsUtf8(std::string_view text);

// The line (1-based) at which `text` first opens more than `kMaxJsonDepth` arrays and objects, outside strings;
// 0 when it never does.
int LineOfExcessNesting(std::string_view text);

}  // namespace ds
