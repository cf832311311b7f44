#pragma once
// Counts every operator new in this test binary, so tests can prove a code path does not allocate.

namespace ds::test {

// Allocations made so far, by any thread.
long AllocationCount();

}  // namespace ds::test
