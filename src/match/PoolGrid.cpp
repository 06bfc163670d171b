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
        const int cx = CellOf(p.x), cy = CellOf(p.y);
        appended_.push_back({pellet, nextOrder_, p, cx, cy, static_cast<uint32_t>(Bucket(cx, cy))});
        if (minCx_ > maxCx_) {
            minCx_ = maxCx_ = cx;
            minCy_ = maxCy_ = cy;
        } else {
            minCx_ = std::min(minCx_, cx);
            maxCx_ = std::max(maxCx_, cx);
            minCy_ = std::min(minCy_, cy);
            maxCy_ = std::max(maxCy_, cy);
        }
    }
    ++nextOrder_;
}

template <class Visit>
void PoolGrid::ForBucket(size_t b, Visit visit) const {
    for (uint32_t i = begin_[b], end = begin_[b] + count_[b]; i < end; ++i) visit(binned_[i]);
    for (const Entry& e : appended_)
        if (e.bucket == b) visit(e);
}

void PoolGrid::Rebuild(const SceneObject& pool) {
    appended_.clear();
    nextOrder_ = 0;
    minCx_ = minCy_ = 0;
    maxCx_ = maxCy_ = -1;
    for (size_t i = 0; i < pool.childCount(); ++i) Add(pool.child(i));
    firstAppended_ = nextOrder_;
    for (size_t u = 0; u < usedCount_; ++u) count_[used_[u]] = 0;
    usedCount_ = 0;
    frame_ = -1;  // the next Sync looks afresh
    scanning_ = appended_.size() <= kScanAtMost;
    if (scanning_) {
        binned_.swap(appended_);  // in pool order, as a scan reads them
        appended_.clear();
        return;
    }
    // A counting sort by bucket over the buckets in use, keeping pool order within each bucket.
    for (const Entry& e : appended_)
        if (count_[e.bucket]++ == 0) used_[usedCount_++] = static_cast<uint16_t>(e.bucket);
    uint32_t next = 0;
    for (size_t u = 0; u < usedCount_; ++u) {
        begin_[used_[u]] = next;
        next += count_[used_[u]];
    }
    binned_.resize(appended_.size());
    for (const Entry& e : appended_) binned_[begin_[e.bucket]++] = e;
    for (size_t u = 0; u < usedCount_; ++u) begin_[used_[u]] -= count_[used_[u]];
    appended_.clear();
}

void PoolGrid::Sync(const SceneObject& pool, uint64_t joined) {
    const bool samePool = &pool == pool_;
    const uint64_t since = joined - joined_;
    joined_ = joined;
    SyncJoined(pool, samePool ? static_cast<int64_t>(since) : -1);
}

void PoolGrid::Sync(const SceneObject& pool) { SyncJoined(pool, -1); }

void PoolGrid::SyncJoined(const SceneObject& pool, int64_t joinedSince) {
    const size_t n = pool.childCount();
    const bool sameStep = &pool == pool_ && engine::Time::frameCount == frame_ && engine::Time::fixedTime == fixedTime_;
    // Children join only at the end: with as many joined as the pool grew, none left, so the
    // children synced before stand where they did and the new ones are the tail. A child that left
    // and joined again counts as a join without growth, and so rebins.
    const auto grew = static_cast<int64_t>(n) - static_cast<int64_t>(children_);
    const bool onlyAppended = joinedSince < 0 || joinedSince == grew;
    if (sameStep && onlyAppended && n == children_ && (n == 0 || pool.child(n - 1) == last_)) return;
    if (sameStep && onlyAppended && n > children_ && (children_ == 0 || pool.child(children_ - 1) == last_)) {
        for (size_t i = children_; i < n; ++i) Add(pool.child(i));  // fired since: appended at the end
    } else {
        Rebuild(pool);
    }
    pool_ = &pool;
    frame_ = engine::Time::frameCount;
    fixedTime_ = engine::Time::fixedTime;
    children_ = n;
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
            if (!scanning_) ForBucket(b, [this](const Entry& e) { found_.push_back(e); });
        }
    if (scanning_) {
        // The same buckets' entries as the binned grid gives, already in pool order.
        auto take = [&](const Entry& e) {
            if (std::find(seen, seen + seenCount, e.bucket) != seen + seenCount) found_.push_back(e);
        };
        for (const Entry& e : binned_) take(e);
        for (const Entry& e : appended_) take(e);
    } else {
        std::sort(found_.begin(), found_.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    }
    // A pellet fired twice within a step stands where it was fired last. The binned children are
    // all different, so only an entry appended since can stand for one met before.
    const auto appended =
        std::partition_point(found_.begin(), found_.end(), [this](const Entry& e) { return e.order < firstAppended_; });
    const size_t firstLater = static_cast<size_t>(appended - found_.begin());
    for (size_t i = 0; i < found_.size(); ++i) {
        bool later = false;
        for (size_t j = std::max(i + 1, firstLater); j < found_.size() && !later; ++j)
            later = found_[j].pellet == found_[i].pellet;
        if (!later) out.push_back(found_[i].pellet);
    }
}

template <bool AnyWill>
SceneObject* PoolGrid::NearestEntry(Vec2 centre, float limit, AcceptFn accept, void* context, float* distance) const {
    if (!Placeable(centre) || minCx_ > maxCx_) return nullptr;
    const Entry* best = nullptr;
    float bestDistance = limit;
    bool done = false;
    auto consider = [&](const Entry& e) {
        const float d = engine::Distance(e.position, centre);
        if (!(d < bestDistance || (d == bestDistance && best && e.order < best->order))) return;
        if (!accept(context, e.pellet)) return;
        best = &e;
        bestDistance = d;
        if constexpr (AnyWill) done = true;
    };
    auto visit = [&](int x, int y) {
        if ((AnyWill && done) || x < minCx_ || x > maxCx_ || y < minCy_ || y > maxCy_) return;
        const size_t b = Bucket(x, y);
        for (uint32_t i = begin_[b], end = begin_[b] + count_[b]; i < end; ++i)
            if (binned_[i].cx == x && binned_[i].cy == y) consider(binned_[i]);  // not another cell sharing the bucket
    };
    // A small pool is read in order. In a binned one the few appended since the binning are weighed
    // up front: the rings then stop at least as soon.
    if (scanning_)
        for (size_t i = 0; i < binned_.size() && !(AnyWill && done); ++i) consider(binned_[i]);
    for (size_t i = 0; i < appended_.size() && !(AnyWill && done); ++i) consider(appended_[i]);
    if (scanning_) {
        if (best && distance) *distance = bestDistance;
        return best ? best->pellet : nullptr;
    }
    const int cx = CellOf(centre.x), cy = CellOf(centre.y);
    // A cell r rings out is at least this far plus r - 1 cells: the way to the own cell's nearest edge.
    const float kx = static_cast<float>(cx) * kCell, ky = static_cast<float>(cy) * kCell;
    const float edge = std::min({centre.x - kx, kx + kCell - centre.x, centre.y - ky, ky + kCell - centre.y});
    // Float rounding of the distances and of the bound above is far below this.
    constexpr float kSlack = 1e-2f;
    const int rings = std::max({cx - minCx_, maxCx_ - cx, cy - minCy_, maxCy_ - cy});
    for (int r = 0; !(AnyWill && done) && r <= rings; ++r) {
        if (r == 0) {
            visit(cx, cy);
        } else {
            for (int x = cx - r; x <= cx + r; ++x) {
                visit(x, cy - r);
                visit(x, cy + r);
            }
            for (int y = cy - r + 1; y <= cy + r - 1; ++y) {
                visit(cx - r, y);
                visit(cx + r, y);
            }
        }
        // Whatever lies further out is at least `reach` away: nearer than that, the answer stands.
        const float reach = edge + static_cast<float>(r) * kCell;
        if (bestDistance < reach - kSlack) break;
    }
    if (best && distance) *distance = bestDistance;
    return best ? best->pellet : nullptr;
}

template SceneObject* PoolGrid::NearestEntry<false>(Vec2, float, AcceptFn, void*, float*) const;
template SceneObject* PoolGrid::NearestEntry<true>(Vec2, float, AcceptFn, void*, float*) const;
