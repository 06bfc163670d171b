// The sweeps' grid, kept up to date collider by collider, must name the same colliders near a
// box as filing everything afresh would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// Whether the segment passes through the box (slab test, edges included).
bool SegmentMeets(b2Vec2 p1, b2Vec2 p2, const b2AABB& box) {
    float t0 = 0, t1 = 1;
    const float d[2] = {p2.x - p1.x, p2.y - p1.y}, p[2] = {p1.x, p1.y};
    const float lo[2] = {box.lowerBound.x, box.lowerBound.y}, hi[2] = {box.upperBound.x, box.upperBound.y};
    for (int a = 0; a < 2; ++a) {
        if (d[a] == 0) {
            if (p[a] < lo[a] || p[a] > hi[a]) return false;
            continue;
        }
        float ta = (lo[a] - p[a]) / d[a], tb = (hi[a] - p[a]) / d[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    return t0 <= t1;
}

// A segment's walk through the cells it crosses must meet every collider whose box it passes
// through, whichever way it runs: along a row or a column, through cell corners, long or short.
TEST(SweepGrid, SegmentWalkMeetsEveryBoxTheSegmentCrosses) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> at(-40, 40), size(0.02f, 2.5f);
    std::vector<std::unique_ptr<Collider>> colliders;
    std::vector<b2AABB> boxes;
    SweepGrid grid;
    for (int i = 0; i < 400; ++i) {
        colliders.push_back(
            std::make_unique<Collider>(ColliderShape::Circle(0.5f), ColliderCategory::HitBox, true, nullptr));
        // Some boxes sit exactly on cell lines, some are thinner than a hair.
        const float x = i % 5 == 0 ? std::round(at(rng) / SweepGrid::kCell) * SweepGrid::kCell : at(rng);
        boxes.push_back(Box(x, at(rng), i % 7 == 0 ? 0.0f : size(rng), size(rng)));
        grid.Add(colliders.back().get(), boxes.back());
    }
    for (int query = 0; query < 3000; ++query) {
        b2Vec2 p1(at(rng), at(rng)), p2(at(rng), at(rng));
        switch (query % 5) {
            case 0:
                p2.x = p1.x;  // down a column
                break;
            case 1:
                p2.y = p1.y;  // along a row
                break;
            case 2:  // corner to corner of cells, on the diagonal
                p1.Set(std::round(p1.x / 2) * 2, std::round(p1.y / 2) * 2);
                p2 = p1 + b2Vec2(8, 8);
                break;
            default:
                break;
        }
        std::vector<Collider*> found;
        grid.ForEachOnSegment(p1, p2, [&](Collider* c) { found.push_back(c); });
        std::sort(found.begin(), found.end());
        for (size_t i = 0; i < colliders.size(); ++i)
            if (SegmentMeets(p1, p2, boxes[i])) {
                EXPECT_TRUE(std::binary_search(found.begin(), found.end(), colliders[i].get()))
                    << "query " << query << " collider " << i;
            }
    }
}

}  // namespace
