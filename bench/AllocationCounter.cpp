/*
 * Replaces the global operator new and delete so that allocations made through them are counted
 * before they go to malloc or aligned_alloc. Each operator new calls Counted or CountedAligned,
 * and both call Count, which adds one to the thread's slot and claims a slot the first time. While
 * gRecording is set, Count goes on to Record, which files the call stack in a fixed table under a
 * spin lock. Totals come from summing the slots, and printing the stacks empties the table.
 */
#include "AllocationCounter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// One cache line per thread. A slot outlives its thread: the next thread to claim it carries on
// from its count, so the sum never loses what a finished thread counted.
struct alignas(64) Slot {
    std::atomic<int64_t> count{0};
    std::atomic<bool> taken{false};
};
constexpr int kSlots = 256;
std::array<Slot, kSlots> gSlots;
Slot gOverflow;  // shared by threads beyond kSlots, and by a thread after its own slot is released

thread_local Slot* tSlot = nullptr;
thread_local bool tReleased = false;
thread_local int64_t tSlotStart = 0;  // the slot's count when this thread claimed it

// Runs at thread exit. The release store pairs with the acquire in ClaimSlot, so the next owner
// sees the final count. Pointing tSlot at gOverflow keeps later allocations, say from other
// thread_local destructors, out of a slot that another thread may already hold.
struct SlotRelease {
    ~SlotRelease() {
        if (tSlot && tSlot != &gOverflow) tSlot->taken.store(false, std::memory_order_release);
        tSlot = &gOverflow;
        tReleased = true;
    }
};

Slot& ClaimSlot() {
    if (tReleased) return gOverflow;
    // Registering the release with the thread's exit allocates through malloc, not operator new.
    static thread_local SlotRelease release;
    (void)release;
    for (Slot& s : gSlots) {
        bool expected = false;
        if (!s.taken.load(std::memory_order_relaxed) &&
            s.taken.compare_exchange_strong(expected, true, std::memory_order_acquire)) {
            // A slot left at 500 gives a start of 500; after three allocations it holds 503 and
            // ThreadAllocations returns 3.
            tSlotStart = s.count.load(std::memory_order_relaxed);
            return *(tSlot = &s);
        }
    }
    // With all 256 slots taken the thread stays on gOverflow for good, as Count searches only
    // while tSlot is null.
    return *(tSlot = &gOverflow);
}

// Stack recording: a fixed table (no heap, so recording cannot recurse into itself).
constexpr int kDepth = 24;
constexpr int kStacks = 4096;
struct Stack {
    uint64_t hash = 0;
    // Zero marks a free entry; the other fields mean something only above zero.
    int64_t count = 0;
    int depth = 0;
    void* frames[kDepth];
};
std::array<Stack, kStacks> gStacks;
std::atomic<bool> gRecording{false};
std::atomic_flag gStacksLock = ATOMIC_FLAG_INIT;
int64_t gStacksDropped = 0;
thread_local bool tInRecord = false;

void Record() {
    // An allocation through operator new from inside Record is counted but not filed, which ends
    // the recursion here.
    if (tInRecord) return;
    tInRecord = true;
    // Two extra entries make room for the frames skipped below: 26 captured leave 24, and a single
    // one leaves a depth of 0.
    void* frames[kDepth + 2];
    const int got = backtrace(frames, kDepth + 2);
    const int skip = std::min(got, 2);  // Record and Counted
    const int depth = got - skip;
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i) hash = (hash ^ reinterpret_cast<uintptr_t>(frames[skip + i])) * 1099511628211ull;
    while (gStacksLock.test_and_set(std::memory_order_acquire)) {}
    bool filed = false;
    for (int probe = 0; probe < kStacks && !filed; ++probe) {
        // Linear probing: if entry 4095 holds another hash, the next one tried is 0. Entries are
        // freed only by printing, which clears the used ones together, so the first free entry
        // shows that this stack is not filed further on.
        Stack& s = gStacks[(hash + static_cast<uint64_t>(probe)) % kStacks];
        if (s.count == 0) {
            s.hash = hash;
            s.depth = depth;
            std::memcpy(s.frames, frames + skip, sizeof(void*) * static_cast<size_t>(depth));
        } else if (s.hash != hash) {
            continue;
        }
        ++s.count;
        filed = true;
    }
    if (!filed) ++gStacksDropped;
    gStacksLock.clear(std::memory_order_release);
    tInRecord = false;
}

void Count() {
    Slot* s = tSlot;
    if (!s) s = &ClaimSlot();
    s->count.fetch_add(1, std::memory_order_relaxed);
    if (gRecording.load(std::memory_order_relaxed)) Record();
}

void* Counted(std::size_t size) {
    Count();
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* CountedAligned(std::size_t size, std::align_val_t align) {
    Count();
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc wants a multiple of the alignment: 100 bytes at 64 become (100 + 63) / 64 * 64
    // = 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

int64_t bench::Allocations() {
    int64_t sum = gOverflow.count.load(std::memory_order_relaxed);
    for (const Slot& s : gSlots) sum += s.count.load(std::memory_order_relaxed);
    return sum;
}

int64_t bench::ThreadAllocations() {
    // A thread that has not allocated yet has no slot, and a released slot is no longer its own.
    return tSlot && tSlot != &gOverflow ? tSlot->count.load(std::memory_order_relaxed) - tSlotStart : 0;
}

bool bench::AllocationStacksWanted() { return std::getenv("ARENA_ALLOC_STACKS") != nullptr; }

void bench::RecordAllocationStacks(bool on) { gRecording.store(on, std::memory_order_relaxed); }

void bench::PrintAllocationStacks(std::FILE* out) {
    // Recording is paused so that allocations begun during the printing are not filed; the earlier
    // state returns at the end.
    const bool was = gRecording.exchange(false);
    std::array<int, kStacks> order;
    int used = 0;
    for (int i = 0; i < kStacks; ++i)
        if (gStacks[static_cast<size_t>(i)].count > 0) order[static_cast<size_t>(used++)] = i;
    std::sort(order.begin(), order.begin() + used, [](int a, int b) {
        return gStacks[static_cast<size_t>(a)].count > gStacks[static_cast<size_t>(b)].count;
    });
    for (int k = 0; k < used; ++k) {
        Stack& s = gStacks[static_cast<size_t>(order[static_cast<size_t>(k)])];
        std::fprintf(out, "allocations %lld\n", static_cast<long long>(s.count));
        for (int i = 0; i < s.depth; ++i) {
            Dl_info info{};
            const auto addr = reinterpret_cast<uintptr_t>(s.frames[i]);
            // Return addresses point past the call; one byte back lands inside it.
            if (dladdr(s.frames[i], &info) && info.dli_fname)
                std::fprintf(out, "  %s+0x%lx\n", info.dli_fname,
                             static_cast<unsigned long>(addr - 1 - reinterpret_cast<uintptr_t>(info.dli_fbase)));
            else
                std::fprintf(out, "  ?+0x%lx\n", static_cast<unsigned long>(addr));
        }
        s = Stack{};
    }
    if (gStacksDropped)
        std::fprintf(out, "stacks not filed (table full): %lld\n", static_cast<long long>(gStacksDropped));
    gStacksDropped = 0;
    std::fflush(out);
    gRecording.store(was);
}

__attribute__((noinline)) void* operator new(std::size_t size) { return Counted(size); }
__attribute__((noinline)) void* operator new[](std::size_t size) { return Counted(size); }
__attribute__((noinline)) void* operator new(std::size_t size, std::align_val_t a) { return CountedAligned(size, a); }
__attribute__((noinline)) void* operator new[](std::size_t size, std::align_val_t a) { return CountedAligned(size, a); }
// free takes back memory from both malloc and aligned_alloc, so size and alignment go unused.
// Frees are not counted: the tallies only rise.
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
