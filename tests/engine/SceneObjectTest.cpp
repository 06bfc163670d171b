/*
 * Checks the scene tree through what its behaviours are told and where its objects end up. Probes
 * write each hook call into a shared log, which a test clears before the step it cares about and
 * then compares whole, so an extra, missing or misplaced call fails. The transform tests instead
 * compare positions with values worked out by hand or recomputed without any cache.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"

using namespace engine;

namespace {
// The log is borrowed, so it must be declared before the scene that owns the probes: OnDisable can
// still write to it during teardown.
struct Probe : Behaviour {
    std::vector<std::string>* log;
    std::string id;
    Probe(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
    void Start() override { log->push_back(id + ".start"); }
    void Update(float) override { log->push_back(id + ".update"); }
    void OnEnable() override { log->push_back(id + ".enable"); }
    void OnDisable() override { log->push_back(id + ".disable"); }
};
}  // namespace

TEST(SceneObjectTest, UpdatesFollowTreeOrderAndSkipHiddenBranches) {
    Time::Reset();
    std::vector<std::string> log;  // outlives the scene, whose teardown still tells the probes
    Scene scene;
    FrameLoop loop(scene);
    auto& a = scene.root().CreateChild("a");
    auto& b = scene.root().CreateChild("b");
    auto& a1 = a.CreateChild("a1");
    b.AddBehaviour<Probe>(&log, "b");
    a1.AddBehaviour<Probe>(&log, "a1");
    a.AddBehaviour<Probe>(&log, "a");
    // Drops whatever attaching the probes logged, so the comparison below covers the frame alone.
    log.clear();
    loop.RunFrame(0.001f);
    // The probes were attached in the order b, a1, a, yet they run in tree order, parent before
    // child. Each Start comes right before that probe's own first Update, not in a separate round
    // ahead of all updates.
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "a.update", "a1.start", "a1.update", "b.start", "b.update"}));

    log.clear();
    b.SetAsFirstSibling();
    a.SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"a.disable", "a1.disable"}));
    EXPECT_FALSE(a1.activeInHierarchy());
    // Hiding the parent leaves the child's own flag alone, which is how the child can come back
    // with it.
    EXPECT_TRUE(a1.activeSelf());
    log.clear();
    loop.RunFrame(0.001f);
    EXPECT_EQ(log, (std::vector<std::string>{"b.update"}));

    // A hidden child stays hidden when its parent comes back.
    a1.SetActive(false);
    log.clear();
    a.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.enable"}));
}

TEST(SceneObjectTest, TransformsComposeAndInvert) {
    Scene scene;
    auto& p = scene.root().CreateChild("p");
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalRotation(90);
    p.SetLocalScale({2, 2});
    auto& c = p.CreateChild("c");
    c.SetLocalPosition({1, 0, 0});
    // Scale, then rotate, then move: (1, 0) doubles to (2, 0), turns by 90 degrees to (0, 2) and
    // shifts by (10, 0) to (10, 2).
    Vec2 w = c.worldPosition();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    // The inverse runs backwards: (12, 0) less (10, 0) is (2, 0), turned by -90 degrees (0, -2),
    // halved (0, -1).
    c.SetWorldPosition({12, 0});
    EXPECT_NEAR(c.localPosition().x, 0, 1e-5);
    EXPECT_NEAR(c.localPosition().y, -1, 1e-5);
    EXPECT_FLOAT_EQ(c.worldRotation(), 90);
}

TEST(SceneObjectTest, CachedRotationsGiveTheBitsOfAFreshRotate) {
    // Transforms reuse each object's sine and cosine until its rotation changes; a stale pair
    // would move points, and fresh and cached results must agree to the bit (seeded matches).
    Scene scene;
    auto& a = scene.root().CreateChild("a");
    auto& b = a.CreateChild("b");
    auto& c = b.CreateChild("c");
    a.SetLocalPosition({3, -2, 0});
    b.SetLocalPosition({-1.25f, 0.5f, 0});
    b.SetLocalScale({1.5f, 0.75f});
    const Vec2 point{0.3f, -7.1f};
    // The pair {0, 0} comes back after other angles, so a sine and cosine left over from an
    // earlier rotation would show up.
    const float rotations[][2] = {{0, 0}, {37.5f, -120}, {90, 0.001f}, {-33.3f, 180}, {0, 0}, {359.9f, -0.5f}};
    for (const auto& r : rotations) {
        a.SetLocalRotation(r[0]);
        b.SetLocalRotation(r[1]);
        auto forward = [&](Vec2 p) {
            // From the inside out: b's transform applies first, then that of its parent a. The way
            // back below visits them in the opposite order.
            for (const SceneObject* o : {static_cast<const SceneObject*>(&b), static_cast<const SceneObject*>(&a)})
                p = Rotate(p * o->localScale(), o->localRotation()) + o->localPosition().xy();
            return p;
        };
        auto backward = [&](Vec2 p) {
            for (const SceneObject* o : {static_cast<const SceneObject*>(&a), static_cast<const SceneObject*>(&b)}) {
                p = Rotate(p - o->localPosition().xy(), -o->localRotation());
                p = {p.x / o->localScale().x, p.y / o->localScale().y};
            }
            return p;
        };
        const Vec2 w = b.TransformPoint(point), l = b.InverseTransformPoint(point);
        EXPECT_EQ(w.x, forward(point).x) << r[0] << " " << r[1];
        EXPECT_EQ(w.y, forward(point).y) << r[0] << " " << r[1];
        EXPECT_EQ(l.x, backward(point).x) << r[0] << " " << r[1];
        EXPECT_EQ(l.y, backward(point).y) << r[0] << " " << r[1];
        // c hangs under b, so its local position must be exactly b's inverse of the point.
        c.SetWorldPosition(point);
        EXPECT_EQ(c.localPosition().x, l.x);
        EXPECT_EQ(c.localPosition().y, l.y);
    }
}

TEST(SceneObjectTest, DestroyHidesNowAndFreesAtFrameEnd) {
    Time::Reset();
    std::vector<std::string> log;
    Scene scene;
    FrameLoop loop(scene);
    auto& a = scene.root().CreateChild("a");
    a.CreateChild("inner").AddBehaviour<Probe>(&log, "inner");
    auto& b = scene.root().CreateChild("b");
    b.SetParent(a);
    EXPECT_EQ(a.childCount(), 2u);
    // SetParent appends, so b lands behind "inner", which holds index 0.
    EXPECT_EQ(b.GetSiblingIndex(), 1);
    log.clear();
    a.Destroy();
    EXPECT_EQ(log, (std::vector<std::string>{"inner.disable"}));
    // The destroyed object still counts as a child until the frame ends; then it goes together
    // with its subtree, b included.
    EXPECT_EQ(scene.root().childCount(), 1u);
    loop.RunFrame(0.001f);
    EXPECT_EQ(scene.root().childCount(), 0u);
    EXPECT_EQ(scene.root().Find("a/inner"), nullptr);
}
