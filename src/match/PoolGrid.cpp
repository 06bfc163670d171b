#include "match/PoolGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using engine::SceneObject;
using engine::Vec2;

namespace {
int CellOf(float v) { return static_cast<int>(std::floor(v / PoolGrid::kCell)); }
bool Placeable(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) < 1e8f && std::abs(p.y) < 1e8f;
}
}  // namespace

size_t PoolGrid::Bucket(int cx, int cy) {
    const auto h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cy) * 19349663u;
    return h % kBuckets;
}

void PoolGrid::Add(SceneObject* pellet) {
    const Vec2 p = pellet->worldPosition();
    // A pellet at no real place is never near anything (its distance compares false).
    if (Placeable(p)) {
        const size_t b = Bucket(CellOf(p.x), CellOf(p.y));
        if (buckets_[b].empty()) used_.push_back(b);
        buckets_[b].push_back({pellet, nextOrder_});
    }
    ++nextOrder_;
}

void PoolGrid::Rebuild(const SceneObject& pool) {
    for (size_t b : used_) buckets_[b].clear();
    used_.clear();
    nextOrder_ = 0;
    for (size_t i = 0; i < pool.childCount(); ++i) Add(pool.child(i));
}

void PoolGrid::Sync(const SceneObject& pool) {
    const size_t n = pool.childCount();
    const bool sameStep = &pool == pool_ && engine::Time::frameCount == frame_ && engine::Time::fixedTime == fixedTime_;
    if (sameStep && n == count_ && (n == 0 || pool.child(n - 1) == last_)) return;
    if (sameStep && n > count_ && (count_ == 0 || pool.child(count_ - 1) == last_)) {
        for (size_t i = count_; i < n; ++i) Add(pool.child(i));  // fired since: appended at the end
    } else {
        Rebuild(pool);
    }
    pool_ = &pool;
    frame_ = engine::Time::frameCount;
    fixedTime_ = engine::Time::fixedTime;
    count_ = n;
    last_ = n ? pool.child(n - 1) : nullptr;
}

void PoolGrid::Near(Vec2 centre, std::vector<SceneObject*>& out) {
    out.clear();
    found_.clear();
    if (!Placeable(centre)) return;
    const int cx = CellOf(centre.x), cy = CellOf(centre.y);
    size_t seen[9];
    size_t seenCount = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const size_t b = Bucket(cx + dx, cy + dy);
            if (std::find(seen, seen + seenCount, b) != seen + seenCount) continue;  // two cells, one bucket
            seen[seenCount++] = b;
            found_.insert(found_.end(), buckets_[b].begin(), buckets_[b].end());
        }
    std::sort(found_.begin(), found_.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    // A pellet fired twice within a step stands where it was fired last.
    for (size_t i = 0; i < found_.size(); ++i) {
        bool later = false;
        for (size_t j = i + 1; j < found_.size() && !later; ++j) later = found_[j].pellet == found_[i].pellet;
        if (!later) out.push_back(found_[i].pellet);
    }
}
