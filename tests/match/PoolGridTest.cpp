// The grid must answer every pool child within its cell size of a point, in pool order, whatever
// was appended or moved out of the pool since it was built.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "match/PoolGrid.h"

using engine::SceneObject;
using engine::Vec2;

namespace {
std::vector<SceneObject*> WithinReach(const SceneObject& pool, Vec2 at, const std::vector<SceneObject*>& answer) {
    // Of the grid's answer, those still in the pool and within reach: must be the pool's own list.
    std::vector<SceneObject*> out;
    for (SceneObject* o : answer)
        if (o->parent() == &pool && engine::Distance(o->worldPosition(), at) < PoolGrid::kCell) out.push_back(o);
    return out;
}
std::vector<SceneObject*> Scan(const SceneObject& pool, Vec2 at) {
    std::vector<SceneObject*> out;
    for (size_t i = 0; i < pool.childCount(); ++i)
        if (engine::Distance(pool.child(i)->worldPosition(), at) < PoolGrid::kCell) out.push_back(pool.child(i));
    return out;
}
}  // namespace

TEST(PoolGridTest, AnswersLikeAScanOfThePoolAcrossAppendsAndSteps) {
    engine::Time::Reset();
    engine::Scene scene;
    SceneObject& pool = scene.root().CreateChild("Pool");
    SceneObject& spare = scene.root().CreateChild("Spare");
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-60, 60);
    auto place = [&](SceneObject& o) { o.SetLocalPosition({coord(rng), coord(rng), 0}); };
    for (int i = 0; i < 200; ++i) place(pool.CreateChild("p"));

    PoolGrid grid;
    uint64_t joined = 0;  // children put at the pool's end, as the game counts pellets fired
    std::vector<SceneObject*> answer;
    for (int step = 0; step < 30; ++step) {
        engine::Time::fixedTime += 0.02f;  // a new step: things may have moved
        for (size_t i = 0; i < pool.childCount(); i += 3) place(*pool.child(i));
        for (int query = 0; query < 20; ++query) {
            // Within a step children only come and go: fired ones at the end, spent ones out.
            if (query % 4 == 1 && spare.childCount()) {
                SceneObject& o = *spare.child(0);
                place(o);
                o.SetParent(pool);
                ++joined;
            }
            if (query % 4 == 3 && pool.childCount()) pool.child(rng() % pool.childCount())->SetParent(spare);
            const Vec2 at{coord(rng), coord(rng)};
            grid.Sync(pool, joined);
            grid.Near(at, answer);
            ASSERT_EQ(WithinReach(pool, at, answer), Scan(pool, at)) << "step " << step << " query " << query;
        }
    }
}

namespace {
// What a scan of the pool in child order picks: the nearest taken child strictly within `limit`,
// the first of equally near ones.
SceneObject* ScanNearest(const SceneObject& pool, Vec2 at, float limit, const std::vector<bool>& taken) {
    SceneObject* best = nullptr;
    float bestDistance = limit;
    for (size_t i = 0; i < pool.childCount(); ++i) {
        const float d = engine::Distance(pool.child(i)->worldPosition(), at);
        if (taken[i] && d < bestDistance) {
            bestDistance = d;
            best = pool.child(i);
        }
    }
    return best;
}
}  // namespace

TEST(PoolGridTest, NearestIsWhatAScanOfThePoolPicks) {
    engine::Time::Reset();
    engine::Scene scene;
    SceneObject& pool = scene.root().CreateChild("Pool");
    std::mt19937 rng(11);
    // Whole-unit places so that ties are common; sparse and dense, far apart and off the grid's reach.
    std::uniform_int_distribution<int> coord(-150, 150);
    for (int i = 0; i < 60; ++i) pool.CreateChild("b").SetLocalPosition({float(coord(rng)), float(coord(rng)), 0});
    for (int i = 0; i < 40; ++i)
        pool.CreateChild("b").SetLocalPosition({float(coord(rng) % 6), float(coord(rng) % 6), 0});
    pool.CreateChild("lost").SetLocalPosition({std::nanf(""), 0, 0});
    std::vector<bool> taken(pool.childCount());
    PoolGrid grid;
    for (int step = 0; step < 40; ++step) {
        engine::Time::fixedTime += 0.02f;
        for (size_t i = 0; i < taken.size(); ++i) taken[i] = rng() % 4 != 0;
        grid.Sync(pool);
        for (int query = 0; query < 50; ++query) {
            const Vec2 at{float(coord(rng)) + 0.5f * float(query % 2), float(coord(rng) % (step % 2 ? 8 : 151))};
            const float limit = query % 5 == 0 ? 12.0f : 1000.0f;
            auto accept = [&](SceneObject* o) { return taken[static_cast<size_t>(o->GetSiblingIndex())]; };
            float distance = -1;
            SceneObject* found = grid.Nearest(at, limit, accept, &distance);
            SceneObject* expected = ScanNearest(pool, at, limit, taken);
            ASSERT_EQ(found, expected) << "step " << step << " query " << query;
            ASSERT_EQ(grid.Any(at, limit, accept), expected != nullptr) << "step " << step << " query " << query;
            if (found) {
                EXPECT_EQ(distance, engine::Distance(found->worldPosition(), at));
            }
        }
    }
    // Nothing taken, nothing found; a centre at no real place finds nothing either.
    grid.Sync(pool);
    EXPECT_EQ(grid.Nearest({0, 0}, 1000.0f, [](SceneObject*) { return false; }), nullptr);
    EXPECT_EQ(grid.Nearest({std::nanf(""), 0}, 1000.0f, [](SceneObject*) { return true; }), nullptr);
}

TEST(PoolGridTest, NearestCountsChildrenJoinedWithinTheStep) {
    // Bodies that join the pool's end within a step (respawns) compete with the binned ones,
    // ties going to the earlier child as in a scan.
    engine::Time::Reset();
    engine::Scene scene;
    SceneObject& pool = scene.root().CreateChild("Pool");
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> coord(-40, 40);
    auto add = [&] { pool.CreateChild("b").SetLocalPosition({float(coord(rng)), float(coord(rng)), 0}); };
    for (int i = 0; i < 30; ++i) add();
    PoolGrid grid;
    for (int step = 0; step < 20; ++step) {
        engine::Time::fixedTime += 0.02f;
        grid.Sync(pool);
        for (int query = 0; query < 30; ++query) {
            if (query % 3 == 0) add();
            std::vector<bool> taken(pool.childCount());
            for (size_t i = 0; i < taken.size(); ++i) taken[i] = rng() % 3 != 0;
            auto accept = [&](SceneObject* o) { return taken[static_cast<size_t>(o->GetSiblingIndex())]; };
            const Vec2 at{float(coord(rng)), float(coord(rng))};
            grid.Sync(pool);
            ASSERT_EQ(grid.Nearest(at, 1000.0f, accept), ScanNearest(pool, at, 1000.0f, taken))
                << "step " << step << " query " << query;
        }
    }
}

TEST(PoolGridTest, SmallAndBinnedPoolsAnswerAlikeWhenPelletsAreFiredAgainWithinTheStep) {
    // Small pools are read in order and big ones binned; both must answer as the scan does, also
    // when a pellet is spent and fired again at a new place within one step (it then stands where
    // it was fired last, and only once).
    const size_t sizes[] = {1, PoolGrid::kScanAtMost - 1, PoolGrid::kScanAtMost, PoolGrid::kScanAtMost + 1, 150};
    for (size_t size : sizes) {
        engine::Time::Reset();
        engine::Scene scene;
        SceneObject& pool = scene.root().CreateChild("Pool");
        SceneObject& spare = scene.root().CreateChild("Spare");
        std::mt19937 rng(static_cast<unsigned>(size));
        // Places crowd round a few cell corners, where cells and buckets are easiest to get wrong.
        std::uniform_int_distribution<int> corner(-3, 3);
        std::uniform_real_distribution<float> jitter(-2, 2);
        auto place = [&](SceneObject& o) {
            o.SetLocalPosition({float(corner(rng)) * PoolGrid::kCell + jitter(rng),
                                float(corner(rng)) * PoolGrid::kCell + jitter(rng), 0});
        };
        for (size_t i = 0; i < size; ++i) place(pool.CreateChild("p"));
        for (int i = 0; i < 4; ++i) place(spare.CreateChild("s"));
        PoolGrid grid;
        uint64_t joined = 0;
        std::vector<SceneObject*> answer;
        for (int step = 0; step < 25; ++step) {
            engine::Time::fixedTime += 0.02f;
            for (size_t i = static_cast<size_t>(step) % 2; i < pool.childCount(); i += 2) place(*pool.child(i));
            for (int query = 0; query < 12; ++query) {
                if (query % 3 == 1 && pool.childCount() > 0) {
                    // Spent and fired again at once: out of the pool and back at its end, elsewhere.
                    // Every third time the last child, which leaves count and last child as they were.
                    const size_t n = pool.childCount();
                    SceneObject& o = *pool.child(step % 3 == 0 ? n - 1 : rng() % n);
                    o.SetParent(spare);
                    place(o);
                    o.SetParent(pool);
                    ++joined;
                } else if (query % 3 == 2 && spare.childCount()) {
                    place(*spare.child(0));
                    spare.child(0)->SetParent(pool);
                    ++joined;
                }
                const Vec2 at{float(corner(rng)) * PoolGrid::kCell + jitter(rng),
                              float(corner(rng)) * PoolGrid::kCell + jitter(rng)};
                grid.Sync(pool, joined);
                grid.Near(at, answer);
                ASSERT_EQ(WithinReach(pool, at, answer), Scan(pool, at))
                    << "size " << size << " step " << step << " query " << query;
            }
            // Nearest reads the places of the last binning, so it is asked right after one.
            engine::Time::fixedTime += 0.02f;
            grid.Sync(pool, joined);
            std::vector<bool> taken(pool.childCount());
            for (size_t i = 0; i < taken.size(); ++i) taken[i] = rng() % 3 != 0;
            auto accept = [&](SceneObject* o) { return taken[static_cast<size_t>(o->GetSiblingIndex())]; };
            for (int query = 0; query < 12; ++query) {
                const Vec2 at{float(corner(rng)) * PoolGrid::kCell + jitter(rng), jitter(rng)};
                const float limit = query % 4 == 0 ? 3.0f : 1000.0f;
                SceneObject* expected = ScanNearest(pool, at, limit, taken);
                ASSERT_EQ(grid.Nearest(at, limit, accept), expected)
                    << "size " << size << " step " << step << " query " << query;
                ASSERT_EQ(grid.Any(at, limit, accept), expected != nullptr)
                    << "size " << size << " step " << step << " query " << query;
            }
        }
    }
}

TEST(PoolGridTest, LastPelletFiredAgainWithinTheStepIsFoundAtItsNewPlace) {
    // The pool's last pellet spent and fired again far away before the next look: count and last
    // child are as they were, yet the grid must answer for the new place and not the old one.
    for (size_t size : {size_t{3}, PoolGrid::kScanAtMost + 8}) {
        engine::Time::Reset();
        engine::Scene scene;
        SceneObject& pool = scene.root().CreateChild("Pool");
        SceneObject& spare = scene.root().CreateChild("Spare");
        for (size_t i = 0; i < size; ++i) pool.CreateChild("p").SetLocalPosition({float(i) * 0.1f, 0, 0});
        const Vec2 far{100, 100};
        uint64_t joined = size;
        PoolGrid grid;
        std::vector<SceneObject*> answer;
        engine::Time::fixedTime += 0.02f;
        grid.Sync(pool, joined);
        grid.Near(far, answer);
        EXPECT_TRUE(WithinReach(pool, far, answer).empty()) << "size " << size;

        SceneObject& last = *pool.child(size - 1);
        last.SetParent(spare);
        last.SetLocalPosition({far.x, far.y, 0});
        last.SetParent(pool);
        ++joined;
        grid.Sync(pool, joined);
        grid.Near(far, answer);
        EXPECT_EQ(WithinReach(pool, far, answer), std::vector<SceneObject*>{&last}) << "size " << size;
        grid.Near({0, 0}, answer);
        EXPECT_EQ(WithinReach(pool, {0, 0}, answer), Scan(pool, {0, 0})) << "size " << size;
        EXPECT_EQ(grid.Nearest(far, 5.0f, [](SceneObject*) { return true; }), &last) << "size " << size;
    }
}
