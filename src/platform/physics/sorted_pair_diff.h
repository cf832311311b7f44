#pragma once
// Private: compares two sorted, duplicate-free key lists in one pass.
#include <cstdint>
#include <span>

namespace ds {

// Calls entered(key) for keys only in `current`, stayed(key) for keys in both and left(key) for keys only in
// `previous`, in ascending key order.
template <typename Entered, typename Stayed, typename Left>
void DiffSortedKeys(std::span<const uint64_t> previous, std::span<const uint64_t> current, Entered&& entered,
                    Stayed&& stayed, Left&& left) {
  size_t p = 0;
  size_t c = 0;
  while (p < previous.size() || c < current.size()) {
    if (c == current.size() || (p < previous.size() && previous[p] < current[c])) {
      left(previous[p++]);
    } else if (p == previous.size() || current[c] < previous[p]) {
      entered(current[c++]);
    } else {
      stayed(current[c]);
      ++p;
      ++c;
    }
  }
}

// Two slot indices in one key that sorts by the first, then the second.
inline uint64_t PairKey(uint32_t first, uint32_t second) { return (static_cast<uint64_t>(first) << 32) | second; }
inline uint32_t KeyFirst(uint64_t key) { return static_cast<uint32_t>(key >> 32); }
inline uint32_t KeySecond(uint64_t key) { return static_cast<uint32_t>(key); }

}  // namespace ds
