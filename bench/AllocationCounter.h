#pragma once
// Heap allocations made by this process so far: the benchmark binary replaces the global
// operator new to count them. Each thread counts into a slot of its own (a shared counter's cache
// line would bounce between the threads of a threaded benchmark and distort what it measures);
// `Allocations()` sums the slots.
#include <cstdint>
#include <cstdio>

namespace bench {
int64_t Allocations();
// Those made by the calling thread alone.
int64_t ThreadAllocations();

// A debug aid: while recording, every allocation also files the call stack that made it, so a
// benchmark can say where its allocations come from. `PrintAllocationStacks` writes each distinct
// stack once with its count, most frequent first, as module+offset lines that
// `scripts/alloc_stacks.sh` turns into function names.
void RecordAllocationStacks(bool on);
void PrintAllocationStacks(std::FILE* out);
// True where ARENA_ALLOC_STACKS is set in the environment: benchmarks record their measured part then.
bool AllocationStacksWanted();
}  // namespace bench
