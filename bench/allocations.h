// Heap allocations made by this benchmark binary so far (the global operator new is replaced once, in
// allocations.cpp, for every benchmark here).
#pragma once
#include <cstdint>

uint64_t bench_allocation_count();
