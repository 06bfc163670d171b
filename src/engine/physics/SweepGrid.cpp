#include "engine/physics/SweepGrid.h"

#include <algorithm>
#include <cstddef>

namespace engine {

namespace {

int CellOf(float v) {
    // Clamped so that a body flung far away still maps to a cell (an edge one) rather than overflow.
    const float x = std::clamp(v * (1.0f / SweepGrid::kCell), -1e8f, 1e8f);
    const int i = static_cast<int>(x);  // towards zero; floor below
    return i - (x < static_cast<float>(i) ? 1 : 0);
}
}  // namespace

SweepGrid::Cells SweepGrid::CellsOf(const b2AABB& box) {
    return {CellOf(box.lowerBound.x), CellOf(box.lowerBound.y), CellOf(box.upperBound.x), CellOf(box.upperBound.y)};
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
    size_t buckets = 16;
    while (buckets < 2 * added_.size() && buckets < kMaxBuckets) buckets *= 2;
    mask_ = buckets - 1;
    // Counting sort by bucket, keeping the order of filing within each.
    std::fill(begin_.begin(), begin_.begin() + static_cast<std::ptrdiff_t>(buckets) + 1, 0u);
    for (const Entry& e : added_) ++begin_[(Bucket(e.cx, e.cy) & mask_) + 1];
    for (size_t b = 1; b <= buckets; ++b) begin_[b] += begin_[b - 1];
    sorted_.resize(added_.size());
    std::array<uint32_t, kMaxBuckets> next;
    std::copy(begin_.begin(), begin_.begin() + static_cast<std::ptrdiff_t>(buckets), next.begin());
    for (const Entry& e : added_) sorted_[next[Bucket(e.cx, e.cy) & mask_]++] = e;
    added_.clear();
}

}  // namespace engine
