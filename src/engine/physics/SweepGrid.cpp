#include "engine/physics/SweepGrid.h"

namespace engine {

void SweepGrid::Clear() {
    big_.clear();
    entries_.clear();
    head_.fill(kNone);
    free_ = kNone;
    live_ = 0;
}

void SweepGrid::Add(Collider* collider, const GridCells& c) {
    if (Big(c)) {
        big_.push_back(collider);
        return;
    }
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
                e.collider = nullptr;
                e.next = free_;
                free_ = i;
                --live_;
                break;
            }
}

}  // namespace engine
