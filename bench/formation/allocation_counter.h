// Heap allocations of this program so far (every operator new is counted).
#pragma once
#include <cstdint>

uint64_t allocations_so_far();
