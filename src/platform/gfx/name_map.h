#pragma once
// A map keyed by name that can be searched with a string_view, without making a std::string for each lookup.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ds {

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <typename Value>
using NameMap = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;

}  // namespace ds
