#include "engine/physics/SweepGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// A box spanning more cells than this a side is kept aside and offered to every sweep.
constexpr int kMaxSpan = 64;

int CellOf(float v) { return static_cast<int>(std::floor(v / SweepGrid::kCell)); }
}  // namespace

SweepGrid::Cells SweepGrid::CellsOf(const b2AABB& box) {
    return {CellOf(box.lowerBound.x), CellOf(box.lowerBound.y), CellOf(box.upperBound.x), CellOf(box.upperBound.y)};
}

size_t SweepGrid::Bucket(int cx, int cy) {
    const uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cy) * 19349663u;
    return h & (kBuckets - 1);
}

void SweepGrid::Clear() {
    big_.clear();
    added_.clear();
    sorted_.clear();
}

void SweepGrid::Add(Collider* collider, const b2AABB& box) {
    const Cells c = CellsOf(box);
    if (c.x1 - c.x0 > kMaxSpan || c.y1 - c.y0 > kMaxSpan) {
        big_.push_back(collider);
        return;
    }
    for (int cy = c.y0; cy <= c.y1; ++cy)
        for (int cx = c.x0; cx <= c.x1; ++cx) added_.push_back({collider, cx, cy});
}

void SweepGrid::Finish() {
    // Counting sort by bucket, keeping the order of filing within each.
    begin_.fill(0);
    for (const Entry& e : added_) ++begin_[Bucket(e.cx, e.cy) + 1];
    for (size_t b = 1; b <= kBuckets; ++b) begin_[b] += begin_[b - 1];
    sorted_.resize(added_.size());
    std::array<uint32_t, kBuckets> next;
    std::copy(begin_.begin(), begin_.end() - 1, next.begin());
    for (const Entry& e : added_) sorted_[next[Bucket(e.cx, e.cy)]++] = e;
    added_.clear();
}

}  // namespace engine
