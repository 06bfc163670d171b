#pragma once
// Colliders binned by the cells of a uniform grid their boxes overlap, for the sweeps of swept
// colliders: a sweep reads the few cells around its segment instead of descending Box2D's whole
// tree, whose inner boxes (an arena's long edge walls joined with anything) cover most of the
// arena. Entries live in one pooled array, chained per hash bucket, so a collider can move from
// cell to cell without the rest being refiled, and refiling keeps the array's room. Engine-internal.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/GridCells.h"

namespace engine {

class Collider;

class SweepGrid {
public:
    static constexpr float kCell = 2.0f;
    // A box spanning more cells than this a side is filed aside and offered to every sweep.
    static constexpr int kMaxSpan = 64;
    // A segment whose box holds more cells than this has its cells walked, not its box read.
    static constexpr int kWalkAbove = 16;
    // A short ray's box is a few cells: reading them all costs less than working out which it crosses.
    static bool WorthWalking(const GridCells& c) { return (c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1) > kWalkAbove; }

    // The cells `box` overlaps.
    static GridCells CellsOf(const b2AABB& box) {
        return {CellOf(box.lowerBound.x), CellOf(box.lowerBound.y), CellOf(box.upperBound.x), CellOf(box.upperBound.y)};
    }

    void Clear();
    // Files `collider` in every cell of `cells` (those its box overlaps).
    void Add(Collider* collider, const GridCells& cells);
    void Add(Collider* collider, const b2AABB& box) { Add(collider, CellsOf(box)); }
    // Takes back what Add(collider, cells) filed.
    void Remove(Collider* collider, const GridCells& cells);
    void Move(Collider* collider, const GridCells& from, const GridCells& to) {
        Remove(collider, from);
        Add(collider, to);
    }
    bool empty() const { return live_ == 0 && big_.empty(); }

    // Calls visit(collider) for every collider filed in one of `cells` (and for the few too big to
    // file by cell); a collider filed in several such cells is visited once for each.
    template <class Visit>
    void ForEachNear(const GridCells& c, Visit visit) const {
        for (Collider* b : big_) visit(b);
        if (live_ == 0) return;
        if (Big(c)) {
            // A sweep across half the world: every entry, cheaper than every cell.
            for (const Entry& e : entries_)
                if (e.collider) visit(e.collider);
            return;
        }
        for (int cy = c.y0; cy <= c.y1; ++cy)
            for (int cx = c.x0; cx <= c.x1; ++cx) VisitCell(cx, cy, visit);
    }
    template <class Visit>
    void ForEachNear(const b2AABB& box, Visit visit) const {
        ForEachNear(CellsOf(box), visit);
    }
    // As ForEachNear over the segment's box, but only the cells the segment crosses (and, by a
    // hair's margin, those it grazes at their edges): a superset of the colliders whose cells hold a
    // point of the segment.
    template <class Visit>
    void ForEachOnSegment(b2Vec2 p1, b2Vec2 p2, Visit visit) const {
        const b2AABB box{b2Min(p1, p2), b2Max(p1, p2)};
        const GridCells c = CellsOf(box);
        if (live_ == 0 || Big(c) || !WorthWalking(c)) {
            ForEachNear(c, visit);
            return;
        }
        for (Collider* b : big_) visit(b);
        const float dx = p2.x - p1.x, dy = p2.y - p1.y;
        // Steep or short across: one column's worth, the whole box is as cheap.
        const bool column = c.x0 == c.x1 || std::abs(dx) < 1e-6f;
        for (int cx = c.x0; cx <= c.x1; ++cx) {
            int y0 = c.y0, y1 = c.y1;
            if (!column) {
                // The segment's heights across this column's width, widened a hair for rounding.
                const float xa = std::max(box.lowerBound.x, static_cast<float>(cx) * kCell);
                const float xb = std::min(box.upperBound.x, static_cast<float>(cx + 1) * kCell);
                const float ya = p1.y + (xa - p1.x) * (dy / dx), yb = p1.y + (xb - p1.x) * (dy / dx);
                constexpr float kMargin = 1e-3f;
                y0 = std::max(c.y0, CellOf(std::min(ya, yb) - kMargin));
                y1 = std::min(c.y1, CellOf(std::max(ya, yb) + kMargin));
            }
            for (int cy = y0; cy <= y1; ++cy) VisitCell(cx, cy, visit);
        }
    }

private:
    // Buckets: a power of two, at least twice the entries once there are many (a big arena's
    // walls, hundreds of fighters), so that a chain seldom holds another cell's entries.
    static constexpr size_t kMinBuckets = 1024;
    static constexpr uint32_t kNone = ~uint32_t{0};
    struct Entry {
        Collider* collider;  // none while the entry is free
        int cx, cy;
        uint32_t next;  // the next entry of its bucket, or of the free list
    };
    static int CellOf(float v) {
        // Clamped so that a body flung far away still maps to a cell (an edge one) rather than overflow.
        const float x = std::clamp(v * (1.0f / kCell), -1e8f, 1e8f);
        const int i = static_cast<int>(x);  // towards zero; floor below
        return i - (x < static_cast<float>(i) ? 1 : 0);
    }
    template <class Visit>
    void VisitCell(int cx, int cy, Visit& visit) const {
        const Entry* entries = entries_.data();
        for (uint32_t i = head_[Bucket(cx, cy)]; i != kNone; i = entries[i].next)
            if (entries[i].cx == cx && entries[i].cy == cy) visit(entries[i].collider);
    }
    static bool Big(const GridCells& c) { return c.x1 - c.x0 > kMaxSpan || c.y1 - c.y0 > kMaxSpan; }
    size_t Bucket(int cx, int cy) const {
        return (static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cy) * 19349663u) & mask_;
    }
    // Doubles the buckets and chains every entry anew.
    void Grow();

    std::vector<Collider*> big_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> head_ = std::vector<uint32_t>(kMinBuckets, kNone);
    size_t mask_ = kMinBuckets - 1;  // buckets, less one
    uint32_t free_ = kNone;
    size_t live_ = 0;
};

}  // namespace engine
