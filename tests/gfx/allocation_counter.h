#pragma once
// Counts the program's C++ heap allocations (every global operator new form) between Start and Stop, for tests that
// a steady frame allocates nothing. Linking allocation_counter.cpp replaces the global allocation functions.
namespace ds::testing {

void StartCountingAllocations();
// The allocations since StartCountingAllocations.
int StopCountingAllocations();

}  // namespace ds::testing
