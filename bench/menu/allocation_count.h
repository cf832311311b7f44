#pragma once
// Heap allocations made so far by this binary (the global new is replaced by a counting one).
#include <cstdint>

namespace ds {
uint64_t AllocationCount();
}
