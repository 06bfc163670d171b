// The scene keeps its pass lists between steps; whatever the tree went through, a pass must call
// exactly the behaviours a fresh walk of the tree would, in tree order.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"

using namespace engine;

namespace {

// Steppers and tickers share one list, so a hook called in the wrong pass shows up as an extra
// entry. The order of the pointers is the order of the calls.
struct Log {
    std::vector<const Behaviour*> calls;
};

struct Stepper : Behaviour {
    Log* log;
    explicit Stepper(Log* l) : log(l) {}
    void FixedUpdate(float) override { log->calls.push_back(this); }
};
struct Ticker : Behaviour {
    Log* log;
    explicit Ticker(Log* l) : log(l) {}
    void Update(float) override { log->calls.push_back(this); }
};
struct Quiet : Behaviour {};  // takes no pass
// Overrides neither update hook, so Start is the only reason for a pass to visit it.
struct StartsOnly : Behaviour {
    int starts = 0;
    void Start() override { ++starts; }
};

// What the pass must call: a depth-first walk of the shown tree, behaviours in attach order.
template <class T>
void Expected(const SceneObject& o, std::vector<const Behaviour*>& out) {
    // Returning here prunes the whole branch: a child whose own flag is on is still left out under
    // a hidden parent.
    if (!o.activeSelf()) return;
    for (auto& b : o.behaviours())
        if (b->enabled() && dynamic_cast<const T*>(b.get())) out.push_back(b.get());
    for (auto& c : o.children()) Expected<T>(*c, out);
}

// Unlike Expected, this also lists hidden objects, so they can be picked and shown again. The
// starting object is always included, which keeps the list from being empty and pick from dividing
// by zero.
void Collect(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (auto& c : o.children()) Collect(*c, out);
}

// An object counts as within itself, so one test rules out both moving an object under itself and
// moving it under its own descendant.
bool Within(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

}  // namespace

TEST(ScenePassTest, PassesMatchAFreshWalkAfterAnyTreeChange) {
    Time::Reset();
    Log log;
    Scene scene;
    // The standard fixes the output of mt19937 but not that of the distributions, so a plain
    // remainder gives the same numbers with every library. A failing round can therefore be
    // replayed.
    std::mt19937 rng(12345);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };

    for (int round = 0; round < 1500; ++round) {
        // Collected afresh each round, because the raw pointers from the last one may have been
        // freed by CollectGarbage.
        std::vector<SceneObject*> all;
        Collect(scene.root(), all);
        SceneObject& o = *all[pick(all.size())];
        switch (pick(10)) {
            case 0:
            case 1:
                o.CreateChild("c" + std::to_string(round));
                break;
            case 2:
            case 8: {
                const size_t kind = pick(3);
                if (kind == 0)
                    o.AddBehaviour<Stepper>(&log);
                else if (kind == 1)
                    o.AddBehaviour<Ticker>(&log);
                else
                    o.AddBehaviour<Quiet>();
                break;
            }
            case 3:
                if (&o != &scene.root()) o.SetActive(!o.activeSelf());
                break;
            case 4:
                if (!o.behaviours().empty()) {
                    Behaviour& b = *o.behaviours()[pick(o.behaviours().size())];
                    b.SetEnabled(!b.enabled());
                }
                break;
            case 5: {
                SceneObject& to = *all[pick(all.size())];
                // Moving an object below its own descendant would close a loop in the tree, and
                // the walks would never end.
                if (&o != &scene.root() && !Within(&to, &o)) o.SetParent(to);
                break;
            }
            case 6:
            case 9:
                if (o.parent()) o.SetSiblingIndex(static_cast<int>(pick(o.parent()->childCount())));
                break;
            case 7:
                // Case 7 comes up in one round of ten and goes ahead one time in four, so about
                // one round in forty destroys a branch. Creation, at two in ten, keeps the tree
                // growing.
                if (&o != &scene.root() && pick(4) == 0) o.Destroy();
                break;
        }
        // The expected lists are taken after the change and before the passes, straight from the
        // tree, so they owe nothing to the lists the scene keeps.
        std::vector<const Behaviour*> fixed, update;
        Expected<Stepper>(scene.root(), fixed);
        Expected<Ticker>(scene.root(), update);
        log.calls.clear();
        scene.RunFixedUpdate(0.02f);
        ASSERT_EQ(log.calls, fixed) << "round " << round;
        log.calls.clear();
        scene.RunUpdate(0.02f);
        ASSERT_EQ(log.calls, update) << "round " << round;
        // This list predates the change, so an object created this round is first checked in the
        // next one. Objects destroyed this round can still be read here because garbage is
        // collected only afterwards.
        for (SceneObject* s : all) {
            if (s->destroyed()) continue;
            ASSERT_EQ(s->activeInHierarchy(), s->activeSelf() && (!s->parent() || s->parent()->activeInHierarchy()));
        }
        scene.CollectGarbage();
    }
}

TEST(ScenePassTest, StartRunsOnceAtTheFirstPassWhereTheBehaviourIsShown) {
    Scene scene;
    auto& o = scene.root().CreateChild("o");
    o.SetActive(false);
    auto& s = o.AddBehaviour<StartsOnly>();
    scene.RunFixedUpdate(0.02f);
    EXPECT_EQ(s.starts, 0);
    o.SetActive(true);
    // The first pass that finds it shown is an update here, not a fixed one: either kind can
    // deliver Start.
    scene.RunUpdate(0.02f);
    EXPECT_EQ(s.starts, 1);
    scene.RunFixedUpdate(0.02f);
    // Hiding and showing again must not arm Start a second time.
    o.SetActive(false);
    o.SetActive(true);
    scene.RunUpdate(0.02f);
    EXPECT_EQ(s.starts, 1);
    // Once started it has nothing left to do in any pass.
    EXPECT_TRUE(scene.PassMembers(0).empty());
    EXPECT_TRUE(scene.PassMembers(1).empty());
}

// An idle behaviour misses both passes' hooks, not its Start, and is called again once awake.
TEST(ScenePassTest, IdleBehavioursGetTheirStartButNoHooks) {
    struct Sleeper : Behaviour {
        int starts = 0, fixed = 0, updates = 0;
        // Lets the test switch idleness from outside the behaviour.
        void Idle(bool on) { SetIdle(on); }
        void Start() override { ++starts; }
        void FixedUpdate(float) override { ++fixed; }
        void Update(float) override { ++updates; }
    };
    Scene scene;
    auto& s = scene.root().CreateChild("o").AddBehaviour<Sleeper>();
    s.Idle(true);
    scene.RunFixedUpdate(0.02f);
    scene.RunUpdate(0.02f);
    EXPECT_EQ(s.starts, 1);
    EXPECT_EQ(s.fixed + s.updates, 0);
    s.Idle(false);
    scene.RunFixedUpdate(0.02f);
    scene.RunUpdate(0.02f);
    // Waking does not repeat Start, and the passes missed while idle are not made up: each hook
    // has run just once.
    EXPECT_EQ(s.starts, 1);
    EXPECT_EQ(s.fixed, 1);
    EXPECT_EQ(s.updates, 1);
}

TEST(ScenePassTest, TypedLookUpFindsDerivedTypesAndSkipsOthers) {
    struct Base : Behaviour {};
    struct Derived : Base {};
    Scene scene;
    auto& o = scene.root().CreateChild("o");
    o.AddBehaviour<Quiet>();
    auto& d = o.AddBehaviour<Derived>();
    // Quiet was attached first, so the look-up has to pass over it, and asking for the base type
    // yields the derived object.
    EXPECT_EQ(o.GetBehaviour<Base>(), &d);
    EXPECT_EQ(o.GetBehaviour<Derived>(), &d);
    EXPECT_EQ(o.GetBehaviour<StartsOnly>(), nullptr);
    auto& other = scene.root().CreateChild("other");
    auto& q = other.AddBehaviour<Quiet>();
    EXPECT_EQ(other.GetBehaviour<Base>(), nullptr);  // the answer for Quiet is remembered, not reused for Derived
    EXPECT_EQ(other.GetBehaviour<Behaviour>(), &q);
}

// The lists are kept up to date change by change rather than rebuilt: after any run of changes
// with no pass between them, including a pellet's trip between two pools, each list must hold
// exactly what a fresh walk finds, in the same order.
TEST(ScenePassTest, ListsKeptUpToDateMatchAFreshWalkAfterManyChangesBetweenPasses) {
    Log log;
    Scene scene;
    std::mt19937 rng(777);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    SceneObject& idle = scene.root().CreateChild("idle");
    SceneObject& flying = scene.root().CreateChild("flying");
    for (int i = 0; i < 40; ++i) {
        // Every third object starts under the root and the rest under idle, which leaves flying
        // empty at first.
        SceneObject& o = (i % 3 ? idle : scene.root()).CreateChild("o" + std::to_string(i));
        o.AddBehaviour<Stepper>(&log);
        // The child's ticker is attached before the parent's own, yet must run after it, since a
        // walk finishes an object's behaviours before going into its children. A list in order of
        // attachment would fail.
        o.CreateChild("inner").AddBehaviour<Ticker>(&log);
        if (i % 4 == 0) o.AddBehaviour<Quiet>();
        o.AddBehaviour<Ticker>(&log);
    }
    for (int batch = 0; batch < 300; ++batch) {
        for (int change = 0; change < 12; ++change) {
            std::vector<SceneObject*> all;
            Collect(scene.root(), all);
            SceneObject& o = *all[pick(all.size())];
            // Skipping the root, which still uses up one of the twelve changes, lets the cases
            // below rely on a parent being there.
            if (&o == &scene.root()) continue;
            switch (pick(6)) {
                case 0:
                    o.SetActive(!o.activeSelf());
                    break;
                case 1:
                    if (!o.behaviours().empty()) {
                        Behaviour& b = *o.behaviours()[pick(o.behaviours().size())];
                        b.SetEnabled(!b.enabled());
                    }
                    break;
                case 2: {  // fired, or spent: shown or hidden and moved to the other pool
                    const bool firing = pick(2) == 0;
                    // The pools can themselves be moved by case 3, so either may sit somewhere
                    // below o. Moving o into it would then close a loop.
                    if (Within(&flying, &o) || Within(&idle, &o)) break;
                    o.SetActive(false);
                    o.SetParent(firing ? flying : idle);
                    o.SetActive(firing);
                    break;
                }
                case 3: {
                    SceneObject& to = *all[pick(all.size())];
                    if (!Within(&to, &o)) o.SetParent(to);
                    break;
                }
                case 4:
                    o.SetSiblingIndex(static_cast<int>(pick(o.parent()->childCount())));
                    break;
                case 5:
                    if (pick(3) == 0) o.AddBehaviour<Stepper>(&log);
                    break;
            }
        }
        std::vector<const Behaviour*> fixed, update;
        Expected<Stepper>(scene.root(), fixed);
        Expected<Ticker>(scene.root(), update);
        // Pass 0 is the fixed update and pass 1 the update. Reading the lists before running
        // anything checks the upkeep itself, after up to twelve changes in a row.
        const auto& fixedList = scene.PassMembers(0);
        const auto& updateList = scene.PassMembers(1);
        ASSERT_EQ(std::vector<const Behaviour*>(fixedList.begin(), fixedList.end()), fixed) << "batch " << batch;
        ASSERT_EQ(std::vector<const Behaviour*>(updateList.begin(), updateList.end()), update) << "batch " << batch;
        log.calls.clear();
        // Running the pass shows that the calls follow the list just compared; the update list is
        // checked by its contents alone.
        scene.RunFixedUpdate(0.02f);
        ASSERT_EQ(log.calls, fixed) << "batch " << batch;
    }
}
