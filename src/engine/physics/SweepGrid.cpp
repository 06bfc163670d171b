/*
 * Files colliders under each grid cell they cover, as pooled entries chained per hash bucket, with
 * oversized ones kept in a plain list. Add and Remove walk the same cells, so Remove must get the
 * very cells given to Add. An entry keeps its index while it is filed: freed ones are reused, and
 * Grow only relinks the chains.
 */
#include "engine/physics/SweepGrid.h"

#include <algorithm>

namespace engine {

void SweepGrid::Clear() {
    big_.clear();
    entries_.clear();
    std::fill(head_.begin(), head_.end(), kNone);
    free_ = kNone;
    live_ = 0;
}

void SweepGrid::Add(Collider* collider, const GridCells& c) {
    if (Big(c)) {
        big_.push_back(collider);
        return;
    }
    // Room is made before any linking, so the buckets cannot change midway. With 1024 buckets 512
    // entries fit, and a 513th doubles them to 2048.
    const size_t adding = static_cast<size_t>(c.x1 - c.x0 + 1) * static_cast<size_t>(c.y1 - c.y0 + 1);
    while (2 * (live_ + adding) > head_.size()) Grow();
    for (int cy = c.y0; cy <= c.y1; ++cy)
        for (int cx = c.x0; cx <= c.x1; ++cx) {
            uint32_t i = free_;
            if (i != kNone) {
                free_ = entries_[i].next;
            } else {
                i = static_cast<uint32_t>(entries_.size());
                entries_.push_back({});
            }
            uint32_t& head = head_[Bucket(cx, cy)];
            entries_[i] = {collider, cx, cy, head};
            head = i;
            ++live_;
        }
}

void SweepGrid::Grow() {
    head_.assign(2 * head_.size(), kNone);
    mask_ = head_.size() - 1;
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        // A free entry's next belongs to the free list, so it must not be rechained.
        if (!e.collider) continue;
        uint32_t& head = head_[Bucket(e.cx, e.cy)];
        e.next = head;
        head = i;
    }
}

void SweepGrid::Remove(Collider* collider, const GridCells& c) {
    if (Big(c)) {
        auto it = std::find(big_.begin(), big_.end(), collider);
        if (it != big_.end()) big_.erase(it);
        return;
    }
    for (int cy = c.y0; cy <= c.y1; ++cy)
        for (int cx = c.x0; cx <= c.x1; ++cx)
            for (uint32_t* link = &head_[Bucket(cx, cy)]; *link != kNone; link = &entries_[*link].next) {
                Entry& e = entries_[*link];
                if (e.collider != collider || e.cx != cx || e.cy != cy) continue;
                const uint32_t i = *link;
                *link = e.next;
                // The null collider marks the entry as free for Grow and for whole-pool scans.
                e.collider = nullptr;
                e.next = free_;
                free_ = i;
                --live_;
                break;
            }
}

}  // namespace engine
