// World transforms are cached per object until it or a parent moves. Whatever the tree went
// through (moves, re-parenting, reordering, show/hide), a cached answer must be the exact bits a
// fresh walk of the parents gives: seeded matches replay from them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Scene.h"

using namespace engine;

namespace {

// The parent a transform is relative to: none for an object in world space.
const SceneObject* Up(const SceneObject& o) { return o.worldSpace() ? nullptr : o.parent(); }

// The walks the cache stands for, level by level with fresh sines and cosines.
Vec2 Forward(const SceneObject& o, Vec2 p) {
    for (const SceneObject* x = &o; x; x = Up(*x))
        p = Rotate(p * x->localScale(), x->localRotation()) + x->localPosition().xy();
    return p;
}

Vec2 Backward(const SceneObject& o, Vec2 p) {
    if (Up(o)) p = Backward(*Up(o), p);
    p = Rotate(p - o.localPosition().xy(), -o.localRotation());
    const Vec2 s = o.localScale();
    return {s.x != 0 ? p.x / s.x : 0, s.y != 0 ? p.y / s.y : 0};
}

float WalkRotation(const SceneObject& o) {
    float r = 0;
    for (const SceneObject* x = &o; x; x = Up(*x)) r += x->localRotation();
    return r;
}

Vec2 WalkScale(const SceneObject& o) {
    Vec2 s{1, 1};
    for (const SceneObject* x = &o; x; x = Up(*x)) s = s * x->localScale();
    return s;
}

uint64_t Bits(Vec2 v) { return std::bit_cast<uint64_t>(v); }
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

}  // namespace

namespace {

// Random trees under random changes; with `worldSpace`, objects also go in and out of world space.
void CheckCachesAgainstWalks(unsigned seed, bool worldSpace) {
    std::mt19937 rng(seed);
    Scene scene;
    std::vector<SceneObject*> objects{&scene.root()};
    for (int i = 0; i < 40; ++i) {
        SceneObject* parent = objects[rng() % objects.size()];
        objects.push_back(&parent->CreateChild("o"));
    }
    // Values that the shortcuts through untransformed parents must get right: exact zeros of
    // either sign, identity levels, and points with zero, tiny or infinite parts.
    const float coords[] = {0.0f, -0.0f, 1.0f, -2.5f, 0.1f, 3.75f, 1e-30f, -17.0f};
    const float angles[] = {0.0f, -0.0f, 90.0f, 37.5f, -120.0f, 180.0f, 0.001f};
    const float scales[] = {1.0f, 1.0f, 1.0f, 2.0f, 0.5f, -1.0f, 0.0f, 1.25f};
    const Vec2 probes[] = {{0, 0},         {-0.0f, 0}, {0, -0.0f},        {-0.0f, -0.0f}, {1.5f, -2},
                           {-0.0f, 7.25f}, {3, 0},     {1e-38f, -1e-38f}, {INFINITY, 1},  {NAN, 2}};
    auto pick = [&](const auto& table) { return table[rng() % std::size(table)]; };

    for (int round = 0; round < 400; ++round) {
        for (int change = 0; change < 6; ++change) {
            SceneObject* o = objects[1 + rng() % (objects.size() - 1)];
            switch (rng() % 8) {
                case 0:
                case 1:
                    o->SetLocalPosition({pick(coords), pick(coords), pick(coords)});
                    break;
                case 2:
                    o->SetLocalRotation(pick(angles));
                    break;
                case 3:
                    o->SetLocalScale({pick(scales), pick(scales)});
                    break;
                case 4:
                    o->SetParent(*objects[rng() % objects.size()]);
                    break;  // refused under itself
                case 5:
                    o->SetSiblingIndex(static_cast<int>(rng() % 4));
                    break;
                case 6:
                    o->SetActive(!o->activeSelf());
                    break;
                case 7:
                    o->SetWorldPosition({pick(coords), pick(coords)});
                    break;
            }
            if (worldSpace && rng() % 4 == 0) o->SetWorldSpace(!o->worldSpace());
        }
        // Read only some objects each round, so that others keep stale caches for a while.
        for (SceneObject* o : objects) {
            if (rng() % 3 == 0) continue;
            ASSERT_EQ(Bits(o->worldPosition()),
                      Bits(Up(*o) ? Forward(*Up(*o), o->localPosition().xy()) : o->localPosition().xy()))
                << "round " << round;
            ASSERT_EQ(Bits(o->worldRotation()), Bits(WalkRotation(*o))) << "round " << round;
            ASSERT_EQ(Bits(o->worldScale()), Bits(WalkScale(*o))) << "round " << round;
            const Vec2 p = pick(probes);
            // Either way first: both walks share each object's cached sines.
            Vec2 forward, backward;
            if (rng() % 2) {
                forward = o->TransformPoint(p);
                backward = o->InverseTransformPoint(p);
            } else {
                backward = o->InverseTransformPoint(p);
                forward = o->TransformPoint(p);
            }
            const Vec2 expectedForward = Forward(*o, p), expectedBackward = Backward(*o, p);
            // NaN has many bit patterns; any NaN is the same answer.
            const struct {
                const char* part;
                float got, want;
            } parts[] = {{"forward x", forward.x, expectedForward.x},
                         {"forward y", forward.y, expectedForward.y},
                         {"backward x", backward.x, expectedBackward.x},
                         {"backward y", backward.y, expectedBackward.y}};
            for (const auto& c : parts) {
                if (std::isnan(c.got) && std::isnan(c.want)) continue;
                ASSERT_EQ(Bits(c.got), Bits(c.want))
                    << c.part << ", round " << round << ", point " << p.x << "," << p.y;
            }
        }
        for (SceneObject* o : objects) {
            if (o->parent()) {
                ASSERT_EQ(o->parent()->child(static_cast<size_t>(o->GetSiblingIndex())), o);
            }
        }
    }
}

}  // namespace

TEST(WorldTransformTest, CachedTransformsGiveTheBitsOfAWalkAfterAnyTreeChange) { CheckCachesAgainstWalks(12, false); }

TEST(WorldTransformTest, ObjectsInWorldSpaceAndTheirChildrenAlsoGiveTheBitsOfAWalk) {
    CheckCachesAgainstWalks(31, true);
}

// A trail left in world space stays put while its parent moves, turns and scales, yet shows,
// hides and is freed with it.
TEST(WorldTransformTest, AnObjectInWorldSpaceStaysPutButGoesWithItsParent) {
    Scene scene;
    SceneObject& body = scene.root().CreateChild("body");
    SceneObject& mark = body.CreateChild("mark");
    SceneObject& dot = mark.CreateChild("dot");
    dot.SetLocalPosition({1, 0, 0});
    body.SetLocalPosition({5, 5, 0});
    mark.SetWorldSpace(true);
    mark.SetWorldPosition({2, 3});
    EXPECT_EQ(Bits(mark.localPosition().xy()), Bits(Vec2{2, 3}));
    body.SetLocalPosition({-4, 7, 0});
    body.SetLocalRotation(90);
    body.SetLocalScale({2, 2});
    EXPECT_EQ(Bits(mark.worldPosition()), Bits(Vec2{2, 3}));
    EXPECT_EQ(Bits(dot.worldPosition()), Bits(Vec2{3, 3}));
    EXPECT_EQ(Bits(mark.worldRotation()), Bits(0.0f));
    EXPECT_EQ(Bits(mark.worldScale()), Bits(Vec2{1, 1}));
    body.SetActive(false);
    EXPECT_FALSE(dot.activeInHierarchy());
    // Back under its parent's transform, it is carried again.
    mark.SetWorldSpace(false);
    EXPECT_EQ(Bits(mark.worldPosition()), Bits(body.TransformPoint({2, 3})));
    body.Destroy();
    scene.CollectGarbage();
    EXPECT_EQ(scene.root().childCount(), 0u);
}

TEST(WorldTransformTest, AnObjectCannotMoveUnderItsOwnSubtree) {
    Scene scene;
    SceneObject& a = scene.root().CreateChild("a");
    SceneObject& b = a.CreateChild("b");
    SceneObject& c = b.CreateChild("c");
    a.SetParent(c);  // would cut the subtree off the scene in a loop
    EXPECT_EQ(a.parent(), &scene.root());
    EXPECT_EQ(c.parent(), &b);
    EXPECT_EQ(scene.root().childCount(), 1u);
    c.SetParent(scene.root());  // a real move still works
    EXPECT_EQ(c.parent(), &scene.root());
    EXPECT_EQ(c.GetSiblingIndex(), 1);
}
