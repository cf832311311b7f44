#pragma once
// Heap allocations made so far by this binary, by any thread: counting_new.cpp replaces the global operator new, so
// a test or benchmark linking it can show a code path does not allocate.
#include <cstdint>

namespace ds::test {

uint64_t AllocationCount();

}  // namespace ds::test
