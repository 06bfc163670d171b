#pragma once
// Colliders binned by the cells of a uniform grid their boxes overlap, for the sweeps of swept
// colliders: a sweep reads the few cells around its segment instead of descending Box2D's whole
// tree, whose inner boxes (an arena's long edge walls joined with anything) cover most of the
// arena. Filled, then finished; entries live in one array grouped by hash bucket, so refilling
// it every step keeps its room. Engine-internal.
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class Collider;

class SweepGrid {
public:
    static constexpr float kCell = 2.0f;
    // A box spanning more cells than this a side is filed aside and offered to every sweep.
    static constexpr int kMaxSpan = 64;

    void Clear();
    // Files `collider` in every cell `box` overlaps; found once Finish has run.
    void Add(Collider* collider, const b2AABB& box);
    void Finish();

    // Calls visit(collider) for every collider filed in a cell that `box` overlaps (and for the
    // few too big to file by cell); a collider filed in several such cells is visited once for each.
    template <class Visit>
    void ForEachNear(const b2AABB& box, Visit visit) const {
        for (Collider* c : big_) visit(c);
        if (sorted_.empty()) return;
        const Cells c = CellsOf(box);
        if (c.x1 - c.x0 > kMaxSpan || c.y1 - c.y0 > kMaxSpan) {
            // A sweep across half the world: every entry, cheaper than every cell.
            for (const Entry& e : sorted_) visit(e.collider);
            return;
        }
        const uint32_t* begin = begin_.data();
        for (int cy = c.y0; cy <= c.y1; ++cy)
            for (int cx = c.x0; cx <= c.x1; ++cx) {
                const size_t b = Bucket(cx, cy) & mask_;
                for (uint32_t i = begin[b], end = begin[b + 1]; i < end; ++i)
                    if (sorted_[i].cx == cx && sorted_[i].cy == cy) visit(sorted_[i].collider);
            }
    }

private:
    // Buckets: about two per entry, a power of two up to kMaxBuckets, so that refiling a few
    // moving bodies every step touches a few buckets, not a thousand.
    static constexpr size_t kMaxBuckets = 1024;
    struct Entry {
        Collider* collider;
        int cx, cy;
    };
    struct Cells {
        int x0, y0, x1, y1;
    };
    static Cells CellsOf(const b2AABB& box);
    static size_t Bucket(int cx, int cy) {
        return static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cy) * 19349663u;
    }

    std::vector<Collider*> big_;
    std::vector<Entry> added_;
    std::vector<Entry> sorted_;
    std::array<uint32_t, kMaxBuckets + 1> begin_{};
    size_t mask_ = 0;  // buckets in use, less one
};

}  // namespace engine
