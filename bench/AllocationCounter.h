#pragma once
// Heap allocations made by this process so far: the benchmark binary replaces the global
// operator new to count them.
#include <cstdint>

namespace bench {
int64_t Allocations();
}  // namespace bench
