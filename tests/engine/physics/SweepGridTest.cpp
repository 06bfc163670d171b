// The sweeps' grid, kept up to date collider by collider, must name the same colliders near a
// box as filing everything afresh would.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/SweepGrid.h"

namespace {

using namespace engine;

b2AABB Box(float x, float y, float hx, float hy) {
    b2AABB b;
    b.lowerBound.Set(x - hx, y - hy);
    b.upperBound.Set(x + hx, y + hy);
    return b;
}

bool CellsMeet(const GridCells& a, const GridCells& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

std::vector<Collider*> Near(const SweepGrid& grid, const b2AABB& box) {
    std::vector<Collider*> found;
    grid.ForEachNear(box, [&](Collider* c) { found.push_back(c); });
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

TEST(SweepGrid, MovedCollidersAreFoundWhereTheyNowAreAndNowhereElse) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-30, 30), size(0.05f, 3), step(-1.5f, 1.5f);
    std::uniform_int_distribution<int> pick(0, 99);
    std::vector<std::unique_ptr<Collider>> colliders;
    std::vector<b2AABB> boxes;
    std::vector<bool> filed;
    for (int i = 0; i < 150; ++i) {  // enough entries that the buckets grow
        colliders.push_back(
            std::make_unique<Collider>(ColliderShape::Circle(0.5f), ColliderCategory::HitBox, true, nullptr));
        boxes.push_back(Box(at(rng), at(rng), size(rng), size(rng)));
        filed.push_back(true);
    }
    // Now and then one far longer than the grid files by cell, and one far away (edge cells).
    boxes[3] = Box(0, 5, 400, 0.5f);
    boxes[4] = Box(4e9f, -4e9f, 1, 1);

    SweepGrid grid;
    for (size_t i = 0; i < colliders.size(); ++i) grid.Add(colliders[i].get(), boxes[i]);
    for (int round = 0; round < 200; ++round) {
        // Some walk a little, some jump, some leave and some come back.
        for (size_t i = 0; i < colliders.size(); ++i) {
            const int what = pick(rng);
            const GridCells was = SweepGrid::CellsOf(boxes[i]);
            if (what < 40) {
                const float dx = step(rng), dy = step(rng);
                boxes[i].lowerBound += b2Vec2(dx, dy);
                boxes[i].upperBound += b2Vec2(dx, dy);
            } else if (what < 45) {
                boxes[i] = Box(at(rng), at(rng), size(rng), what == 44 ? 200.0f : size(rng));
            } else if (what < 48) {
                if (filed[i])
                    grid.Remove(colliders[i].get(), was);
                else
                    grid.Add(colliders[i].get(), boxes[i]);
                filed[i] = !filed[i];
                continue;
            }
            if (filed[i]) grid.Move(colliders[i].get(), was, SweepGrid::CellsOf(boxes[i]));
        }
        SweepGrid fresh;
        for (size_t i = 0; i < colliders.size(); ++i)
            if (filed[i]) fresh.Add(colliders[i].get(), boxes[i]);
        for (int query = 0; query < 20; ++query) {
            const float length = query % 10 == 0 ? 300.0f : size(rng);
            const b2AABB box = Box(at(rng), at(rng), length, size(rng));
            const std::vector<Collider*> found = Near(grid, box);
            EXPECT_EQ(found, Near(fresh, box)) << round << "/" << query;
            // Nothing the box's cells meet is missed.
            for (size_t i = 0; i < colliders.size(); ++i) {
                if (!filed[i] || !CellsMeet(SweepGrid::CellsOf(boxes[i]), SweepGrid::CellsOf(box))) continue;
                EXPECT_TRUE(std::binary_search(found.begin(), found.end(), colliders[i].get()))
                    << round << "/" << query << " collider " << i;
            }
        }
    }
    grid.Clear();
    EXPECT_TRUE(Near(grid, Box(0, 0, 500, 500)).empty());
}

}  // namespace
