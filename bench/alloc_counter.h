// Heap allocations made by this process so far (operator new of every form), for benchmarks that
// show a steady state allocates nothing.
#pragma once
#include <cstdint>

namespace iwbench {
uint64_t allocations();
}
