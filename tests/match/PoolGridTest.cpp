// The grid must answer every pool child within its cell size of a point, in pool order, whatever
// was appended or moved out of the pool since it was built.
#include <gtest/gtest.h>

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
    auto place = [&](SceneObject& o) { o.localPosition = {coord(rng), coord(rng), 0}; };
    for (int i = 0; i < 200; ++i) place(pool.CreateChild("p"));

    PoolGrid grid;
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
            }
            if (query % 4 == 3 && pool.childCount()) pool.child(rng() % pool.childCount())->SetParent(spare);
            const Vec2 at{coord(rng), coord(rng)};
            grid.Sync(pool);
            grid.Near(at, answer);
            ASSERT_EQ(WithinReach(pool, at, answer), Scan(pool, at)) << "step " << step << " query " << query;
        }
    }
}
