#pragma once
// One stored preference value: its type and the field that type uses.
#include <cstdint>
#include <string>

namespace ds {

// The numbers are the type codes written to disk: never renumber them.
enum class PrefType { Missing = 0, Int = 1, Float = 2, String = 3 };

struct PrefValue {
  PrefType type = PrefType::Missing;
  int32_t i = 0;
  float f = 0.0f;
  std::string s;
};

}  // namespace ds
