#pragma once
// Counts the heap allocations the benchmark program makes, so a benchmark can report how many one
// iteration takes.

#include <cstdint>

namespace allocation_count {

// Allocations made by the whole program so far.
uint64_t Made();

} // namespace allocation_count
