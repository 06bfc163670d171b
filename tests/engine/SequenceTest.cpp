/*
 * Drives a FrameLoop by hand, one RunFrame call per frame, and checks the order of a frame's
 * phases, the frame in which suspended sequences resume, and what ends them. Behaviours on scene
 * objects and hooks on the loop write to one shared log, so a single vector shows how they
 * interleave. Time is global, so the fixture resets it before each test and the frame counts below
 * start from 0. The last two tests cover the static Random generator, whose draws depend on the
 * seed and on how many were made before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

struct Recorder : Behaviour {
    std::vector<std::string>& log;
    explicit Recorder(std::vector<std::string>& l) : log(l) {}
    void FixedUpdate(float) override { log.push_back("fixed"); }
    void Update(float) override { log.push_back("update"); }
    void OnTriggerEnter(Collider&) override {}
};

struct Sequencer : Behaviour {
    std::vector<std::string>& log;
    explicit Sequencer(std::vector<std::string>& l) : log(l) {}
    Sequence TimeWait() {
        // Even a wait of zero suspends: the entry below appears after "update" in the expected
        // log, not at the moment the sequence is started.
        co_await Wait(0.0f);
        log.push_back("time-wait");
    }
    Sequence EndWait() {
        co_await WaitEndOfFrame();
        log.push_back("end-of-frame");
    }
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    Scene scene;
    // Declared after scene because members are initialised in declaration order and the loop is
    // built from it.
    FrameLoop loop{scene};
    std::vector<std::string> log;
};

}  // namespace

TEST_F(FrameTest, PhasesRunInTheFixedOrder) {
    scene.root().CreateChild("rec").AddBehaviour<Recorder>(log);
    auto& seq = scene.root().CreateChild("seq").AddBehaviour<Sequencer>(log);
    loop.physicsStep = [&](float) { log.push_back("physics"); };
    loop.deliverTriggers = [&] { log.push_back("triggers"); };
    loop.render = [&] { log.push_back("render"); };

    loop.RunFrame(0.0f);  // frame 0: start the waits from inside the frame's timeline
    // Drops what frame 0 logged, so that only the next frame is compared.
    log.clear();
    seq.StartSequence(seq.TimeWait());
    seq.StartSequence(seq.EndWait());
    loop.continuations().Post([&] { log.push_back("continuation"); });
    // A delta of exactly one fixed step makes one physics step due, hence a single "fixed" and a
    // single "physics" in the list.
    loop.RunFrame(Time::fixedDeltaTime);

    std::vector<std::string> want{"continuation", "fixed",     "physics", "triggers",
                                  "update",       "time-wait", "render",  "end-of-frame"};
    EXPECT_EQ(log, want);
}

TEST_F(FrameTest, PhysicsStepsFollowTheAbsoluteClock) {
    int steps = 0;
    loop.physicsStep = [&](float dt) {
        EXPECT_FLOAT_EQ(dt, 0.02f);
        ++steps;
    };
    // 60 frames of 1/60 s make 1 s, and 1 / 0.02 = 50 steps, so at least ten of these frames run
    // no step.
    for (int i = 0; i < 60; ++i) loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(steps, 50);  // one second of game time
    loop.RunFrame(10.0f);  // a long stall is capped instead of spiralling
    // 10 s would need 500 steps of 0.02 s.
    EXPECT_EQ(loop.stepsLastFrame(), loop.maxStepsPerFrame);
}

namespace {
struct Waiter : Behaviour {
    // Each entry pairs an event with the frame it happened in, so the tests can check order and
    // timing together.
    std::vector<std::pair<std::string, int64_t>> hits;
    Sequence Seconds() {
        co_await Wait(1.0f);
        hits.push_back({"seconds", Time::frameCount});
    }
    Sequence Frames() {
        co_await WaitFrames(3);
        hits.push_back({"frames", Time::frameCount});
    }
    Sequence Outer() {
        hits.push_back({"outer-start", Time::frameCount});
        co_await Frames();
        hits.push_back({"outer-end", Time::frameCount});
    }
    // The coroutine keeps a reference, so the caller's counter must outlive the sequence. The
    // count rises before each wait: once at the start, then once per resume.
    Sequence Forever(int& ticks) {
        for (;;) {
            ++ticks;
            co_await WaitFrames(1);
        }
    }
};
}  // namespace

TEST_F(FrameTest, WaitsResumeOnTimeAndNestedSequencesReturn) {
    auto& w = scene.root().CreateChild("w").AddBehaviour<Waiter>();
    w.StartSequence(w.Seconds());
    w.StartSequence(w.Outer());
    // Frame 0 starts at 0 s and frame n at n / 60 s, so the one-second wait ends in frame 60; 70
    // frames leave some room.
    for (int i = 0; i < 70; ++i) loop.RunFrame(1.0f / 60.0f);
    using H = std::pair<std::string, int64_t>;
    ASSERT_EQ(w.hits.size(), 4u);
    EXPECT_EQ(w.hits[0], (H{"outer-start", 0}));
    EXPECT_EQ(w.hits[1], (H{"frames", 3}));
    // The outer sequence goes on in the same frame in which the inner one ends; nesting costs no
    // extra frame.
    EXPECT_EQ(w.hits[2], (H{"outer-end", 3}));
    EXPECT_EQ(w.hits[3].first, "seconds");
    EXPECT_EQ(w.hits[3].second, 60);  // first frame whose start time reaches 1 s
}

TEST_F(FrameTest, StoppingByHandleAndHidingEndSequences) {
    auto& obj = scene.root().CreateChild("w");
    auto& w = obj.AddBehaviour<Waiter>();
    int a = 0, b = 0;
    auto ha = w.StartSequence(w.Forever(a));
    w.StartSequence(w.Forever(b));
    loop.RunFrame(0.01f);
    w.StopSequence(ha);
    EXPECT_FALSE(scene.sequences().IsRunning(ha));
    loop.RunFrame(0.01f);
    EXPECT_EQ(a, 1);  // stopped before its first frame wait ran out
    EXPECT_EQ(b, 2);
    obj.SetActive(false);  // hiding an object ends its sequences
    loop.RunFrame(0.01f);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(scene.sequences().runningCount(), 0u);
    EXPECT_FALSE(w.StartSequence(w.Forever(b)));  // and a hidden object starts none
}

TEST_F(FrameTest, FinishedSequencesGiveTheirFramesToTheNextOnes) {
    auto& s = scene.root().CreateChild("s").AddBehaviour<Sequencer>(log);
    Sequence first = s.TimeWait();
    // Taken before the move below, and later only compared, never dereferenced, since the
    // coroutine frame is gone once the sequence ends.
    const void* frame = first.handle().address();
    s.StartSequence(std::move(first));
    loop.RunFrame(0.02f);
    ASSERT_EQ(log, std::vector<std::string>{"time-wait"});
    // The same kind of sequence, started after the first ended, runs in the first one's frame.
    Sequence second = s.TimeWait();
    EXPECT_EQ(second.handle().address(), frame);
    s.StartSequence(std::move(second));
    loop.RunFrame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"time-wait", "time-wait"}));
}

TEST(RandomTest, DrawsStayInRangeAndRepeatForASeed) {
    Random::Seed(7);
    std::vector<int> first;
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        sawLow |= v == 3;
        sawHigh |= v == 5;
        if (i < 10) first.push_back(v);
        // The float draw sits between the integer draws on purpose: the replay below must make the
        // same calls in the same order.
        float f = Random::Range(-1.0f, 2.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    Random::Seed(7);
    for (int v : first) {
        EXPECT_EQ(Random::Range(3, 6), v);
        // Uses up the float draw that lay between two integers; without it the next integer would
        // come from a different place in the stream.
        Random::Range(-1.0f, 2.0f);
    }
    // An empty integer range gives its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    // Float draws reach both ends.
    EXPECT_EQ(Random::FloatFromBits(0, 0.75f, 1.0f), 0.75f);
    EXPECT_EQ(Random::FloatFromBits(0xFFFFFFFFu, 0.75f, 1.0f), 1.0f);
}

TEST(RandomTest, RoundsHalvesToEven) {
    struct Case {
        float in;
        int out;
    };
    // 1.5 and 2.5 both go to 2, and 12.5 goes down while 19.5 goes up; 2.4 and 2.6 show that other
    // values go to the nearest integer.
    for (auto c : {Case{0.5f, 0}, Case{1.5f, 2}, Case{2.5f, 2}, Case{-0.5f, 0}, Case{-1.5f, -2}, Case{2.4f, 2},
                   Case{2.6f, 3}, Case{19.5f, 20}, Case{12.5f, 12}})
        EXPECT_EQ(Random::RoundToInt(c.in), c.out) << c.in;
}
