#pragma once
// The children of a pool (the pellets in flight, the fighters' bodies) binned by position, so a bot
// looks at what is around it instead of the whole pool. Built once a physics step (pellets and
// bodies move in the physics step and between steps, not within the control pass) and extended by
// children appended since (pellets fired); answers in pool order, as a scan of the pool would meet
// them. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class SceneObject;
}

class PoolGrid {
public:
    // Cells are this wide; Near answers for radii up to it.
    static constexpr float kCell = 10.5f;
    // Pools of up to this many children are not binned: reading them all in order is cheaper
    // than visiting cells, and gives the same answers.
    static constexpr size_t kScanAtMost = 32;

    // Brings the grid up to date with `pool`, whose children come and go within a step (pellets):
    // `joined` counts the children ever put at a pool's end (it may count other pools' too), so a
    // child that left and came back within the step, at the same count, is seen to move.
    void Sync(const engine::SceneObject& pool, uint64_t joined);
    // The same for a pool whose children only ever join its end within a step (the body pool).
    void Sync(const engine::SceneObject& pool);
    // Bins the pool afresh, whatever was synced before (for callers that move children themselves).
    void Rebuild(const engine::SceneObject& pool);
    // Children of the pool, as of the last Sync, that may lie within kCell of `centre` (a superset:
    // callers check the distance), in pool order. Some may have left the pool since.
    void Near(engine::Vec2 centre, std::vector<engine::SceneObject*>& out);

    // The child nearest to `centre` that `accept(child)` takes, strictly nearer than `limit`; of
    // equally near ones the first in pool order; null when none. Distances are from the positions
    // of the last Sync, and each child must be binned once (a pool whose children stay put and
    // only join at its end within a step, like the body pool). Looks ring by ring outwards from
    // the centre's cell, so it costs what lies nearer than the answer, not the pool's size.
    template <class Accept>
    engine::SceneObject* Nearest(engine::Vec2 centre, float limit, Accept accept, float* distance = nullptr) const {
        auto call = [](void* f, engine::SceneObject* o) { return static_cast<bool>((*static_cast<Accept*>(f))(o)); };
        return NearestEntry<false>(centre, limit, call, &accept, distance);
    }
    // Whether Nearest would find anything: some child that `accept` takes strictly nearer than
    // `limit`. Stops at the first one met.
    template <class Accept>
    bool Any(engine::Vec2 centre, float limit, Accept accept) const {
        auto call = [](void* f, engine::SceneObject* o) { return static_cast<bool>((*static_cast<Accept*>(f))(o)); };
        return NearestEntry<true>(centre, limit, call, &accept, nullptr) != nullptr;
    }

private:
    struct Entry {
        engine::SceneObject* pellet;
        uint32_t order;
        engine::Vec2 position;
        int cx, cy;
        uint32_t bucket;
    };
    using AcceptFn = bool (*)(void*, engine::SceneObject*);
    static constexpr size_t kBuckets = 1024;
    // Binned entries sit in one array grouped by bucket (bucket b holds count_[b] of them from
    // begin_[b]), so the grid keeps its room however things move between cells; children appended
    // since the last binning wait in appended_. Only the buckets in use are touched at a binning.
    // A small pool keeps its entries in pool order in binned_ and no buckets (scanning_).
    void Add(engine::SceneObject* pellet);
    // Sync, given how many children joined since the last one (-1: only those at the end).
    void SyncJoined(const engine::SceneObject& pool, int64_t joinedSince);
    static size_t Bucket(int cx, int cy);
    template <class Visit>
    void ForBucket(size_t b, Visit visit) const;
    // The nearest taken entry, or with AnyWill the first taken one met that is near enough.
    template <bool AnyWill>
    engine::SceneObject* NearestEntry(engine::Vec2 centre, float limit, AcceptFn accept, void* context,
                                      float* distance) const;

    std::vector<Entry> binned_;
    std::vector<Entry> appended_;
    std::vector<Entry> found_;
    uint32_t begin_[kBuckets] = {};
    uint32_t count_[kBuckets] = {};
    uint16_t used_[kBuckets] = {};  // the buckets holding binned entries, usedCount_ of them
    size_t usedCount_ = 0;
    bool scanning_ = false;
    int minCx_ = 0, maxCx_ = -1, minCy_ = 0, maxCy_ = -1;  // the cells holding entries lie within
    const engine::SceneObject* pool_ = nullptr;
    const engine::SceneObject* last_ = nullptr;  // the pool's last child when last synced
    size_t children_ = 0;                        // the pool's child count when last synced
    uint64_t joined_ = 0;                        // the joins counted when last synced
    int64_t frame_ = -1;
    float fixedTime_ = -1;
    uint32_t nextOrder_ = 0;
    uint32_t firstAppended_ = 0;  // the first order given after the last binning
};
