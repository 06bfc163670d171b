/*
 * Covers the easing curves, the wrapping of looping time, and the Animator that plays clips on a
 * scene object. The two plain functions are checked against fixed values and std::fmod. The other
 * tests share a fixture with one panel and two clips, one that ends and one that loops, and mostly
 * step time with scene.RunUpdate so that each expected value can be worked out by hand. Position,
 * scale and rotation are read back from the object, opacity from the animator. Steps within a test
 * build on the clip and time the earlier ones left, so their order matters.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Animator.h"

using namespace engine;

namespace {

TEST(RenderAnimatorTest, EasingCurves) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},  {Ease::EaseOut, 0.5f, 0.75f},
        {Ease::EaseOut, 1, 1},         {Ease::EaseInOut, 0.25f, 0.125f},
        {Ease::EaseInOut, 0.5f, 0.5f}, {Ease::EaseInOut, 0.75f, 0.875f},
        {Ease::Linear, -1, 0},         {Ease::EaseOut, 2, 1},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ApplyEase(c.ease, c.t), c.expected) << c.t;
}

// A looping clip's time wraps by LoopRemainder, which must give std::fmod's bits wherever a
// clip's time can be: near whole cycles, tiny and huge times, odd cycle lengths.
TEST(RenderAnimatorTest, LoopRemainderGivesTheBitsOfFmod) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0, 1);
    const float cycles[] = {0.7f, 1.2f, 0.35f, 1e-4f, 2.0f, 0.1f, 3.0e-3f, 1.0f / 3.0f};
    for (float cycle : cycles) {
        // The negative entries check that the result keeps the sign of the time, even for -0.0.
        // Infinity has no remainder, and fmod answers NaN for it.
        std::vector<float> times{0.0f,
                                 -0.0f,
                                 cycle,
                                 2 * cycle,
                                 std::nextafter(cycle, 0.0f),
                                 1e-30f,
                                 1e6f,
                                 1e12f,
                                 std::numeric_limits<float>::infinity(),
                                 -1.0f};
        // Whole cycles and the floats right beside them are where a rounding slip shows most: the
        // remainder jumps there between almost nothing and almost a full cycle.
        for (int k = 1; k < 2000; k += 37) {
            const float whole = cycle * static_cast<float>(k);
            times.push_back(whole);
            times.push_back(std::nextafter(whole, 0.0f));
            times.push_back(std::nextafter(whole, 1e30f));
        }
        for (int i = 0; i < 5000; ++i) times.push_back(unit(rng) * 600.0f);
        for (float t : times) {
            const float want = std::fmod(t, cycle), got = LoopRemainder(t, cycle);
            // NaN has many bit patterns, so here it is enough that both results are NaN.
            if (std::isnan(want)) {
                EXPECT_TRUE(std::isnan(got)) << t << " % " << cycle;
                continue;
            }
            // Comparing bits and not values catches a lost sign, since -0.0f == 0.0f is true.
            ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want)) << t << " % " << cycle;
        }
    }
}

class RenderAnimatorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        obj = &scene.root().CreateChild("Panel");
        anim = &obj->AddBehaviour<Animator>();
        AnimationClip show;
        show.name = "Show";
        show.duration = 0.5f;
        // Show sets only position and opacity, Pulse only scale and rotation, so the tests can
        // tell which clip touched the panel.
        show.position = Tween<Vec3>{{0, -100, 0}, {0, 0, 0}};
        show.opacity = Tween<float>{0, 1};
        anim->AddClip(show);
        AnimationClip pulse;
        pulse.name = "Pulse";
        pulse.duration = 1;
        pulse.loop = true;
        // One pass takes a second, but there and back takes two, so the values repeat every 2
        // seconds although the duration is 1.
        pulse.pingPong = true;
        pulse.scale = Tween<Vec2>{{1, 1}, {2, 2}};
        pulse.rotation = Tween<float>{0, 90};
        anim->AddClip(pulse);
        // States 1 and 2 have clips. 0, which an unset parameter reads as, and 7, used below, have
        // none.
        anim->MapState(1, "Show");
        anim->MapState(2, "Pulse");
    }
    // The fixture keeps only the addresses of the panel and animator it makes through the scene,
    // and never frees them itself.
    Scene scene;
    SceneObject* obj = nullptr;
    Animator* anim = nullptr;
};

TEST_F(RenderAnimatorFixture, TweenValuesAtTimes) {
    std::vector<float> seen;
    anim->onOpacity = [&](float v) { seen.push_back(v); };
    ASSERT_TRUE(anim->Play("Show"));
    EXPECT_FLOAT_EQ(obj->localPosition().y, -100);  // first frame applied at once
    EXPECT_FLOAT_EQ(anim->opacity(), 0);
    scene.RunUpdate(0.25f);
    EXPECT_FLOAT_EQ(obj->localPosition().y, -50);
    EXPECT_FLOAT_EQ(anim->opacity(), 0.5f);
    scene.RunUpdate(0.5f);  // past the end: holds the last value and stops
    EXPECT_FLOAT_EQ(obj->localPosition().y, 0);
    EXPECT_FLOAT_EQ(anim->opacity(), 1);
    EXPECT_FALSE(anim->isPlaying());
    // One call comes from Play, which applies the first frame, and one from each of the two
    // updates.
    EXPECT_EQ(seen, (std::vector<float>{0, 0.5f, 1}));

    ASSERT_TRUE(anim->Play("Pulse"));
    // Past 1 second the clip runs backwards: 1.5 is half way back, giving scale 1.5 and 45
    // degrees. 2.25 wraps to 0.25 of a new cycle, giving 1.25 and 22.5.
    struct Sample {
        float time, scale, rotation;
    } samples[] = {{0.5f, 1.5f, 45}, {1.0f, 2, 90}, {1.5f, 1.5f, 45}, {2.25f, 1.25f, 22.5f}};
    for (const Sample& s : samples) {
        anim->Sample(s.time);
        EXPECT_NEAR(obj->localScale().x, s.scale, 1e-4f) << s.time;
        EXPECT_NEAR(obj->localRotation(), s.rotation, 1e-3f) << s.time;
        EXPECT_TRUE(anim->isPlaying());
    }
    // A failed Play leaves the clip that was playing in place.
    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_EQ(anim->currentClip(), "Pulse");
}

TEST_F(RenderAnimatorFixture, StateParameterSwitchesClips) {
    EXPECT_EQ(anim->GetInteger("State"), 0);
    anim->SetInteger("State", 1);
    EXPECT_EQ(anim->GetInteger("State"), 1);
    EXPECT_EQ(anim->currentClip(), "Show");
    scene.RunUpdate(0.25f);
    anim->SetInteger("State", 1);  // unchanged: keeps playing where it was
    EXPECT_FLOAT_EQ(anim->clipTime(), 0.25f);
    anim->SetInteger("State", 2);
    EXPECT_EQ(anim->currentClip(), "Pulse");
    EXPECT_FLOAT_EQ(anim->clipTime(), 0);
    anim->SetInteger("State", 7);  // no clip for it: the current one carries on
    EXPECT_EQ(anim->currentClip(), "Pulse");
    anim->SetInteger("Other", 3);
    EXPECT_EQ(anim->GetInteger("Other"), 3);
    // The value is kept even though no clip is mapped to it, and setting another parameter doesn't
    // disturb it.
    EXPECT_EQ(anim->GetInteger("State"), 7);
}

TEST_F(RenderAnimatorFixture, OnlyAdvancesWhileActive) {
    anim->Play("Show");
    obj->SetActive(false);
    scene.RunUpdate(0.25f);
    EXPECT_FLOAT_EQ(anim->clipTime(), 0);
    obj->SetActive(true);
    scene.RunUpdate(0.25f);
    // Time that passes while the object is inactive is dropped and not caught up: after two
    // updates of 0.25 the clip is at 0.25, not 0.5.
    EXPECT_FLOAT_EQ(anim->clipTime(), 0.25f);
}

// An animator with nothing playing sits out the passes; one started during a pass, by a behaviour
// before it in the tree, still advances in that pass, as one that never sat out does.
TEST_F(RenderAnimatorFixture, StartedDuringThePassAdvancesInIt) {
    struct Starter : Behaviour {
        Animator* target = nullptr;
        const char* clip = nullptr;
        void Update(float) override {
            if (clip) target->Play(clip);
            // Cleared after use so that one request starts the clip once. Otherwise the next pass
            // would restart it.
            clip = nullptr;
        }
    };
    auto& starter = scene.root().AddBehaviour<Starter>();  // the root comes before the panel
    starter.target = anim;

    // Rows run in order on the same animator, each from the time the last one left. Clip time is
    // neither clamped nor wrapped: Show goes from 0.2 to 0.7 although it lasts 0.5, and Pulse from
    // 0.3 to 1.8 although it lasts 1.
    struct Step {
        const char* play;  // started by the starter in this pass, if any
        float dt;
        float clipTime;
        bool playing;
    } steps[] = {
        {nullptr, 0.1f, 0, false},  // never started: nothing moves
        {"Show", 0.1f, 0.1f, true},   {nullptr, 0.1f, 0.2f, true},
        {nullptr, 0.5f, 0.7f, false}, {nullptr, 0.1f, 0.7f, false},  // ended: holds its time
        {"Show", 0.2f, 0.2f, true},                                  // restarted after it ended
        {"Pulse", 0.3f, 0.3f, true},  {nullptr, 1.5f, 1.8f, true},   // looping carries on
    };
    for (const Step& s : steps) {
        starter.clip = s.play;
        scene.RunUpdate(s.dt);
        EXPECT_FLOAT_EQ(anim->clipTime(), s.clipTime) << (s.play ? s.play : "-");
        EXPECT_EQ(anim->isPlaying(), s.playing) << (s.play ? s.play : "-");
    }
    // Stop forgets the clip's name but leaves the time where it was, and later updates don't move
    // it.
    anim->Stop();
    scene.RunUpdate(0.1f);
    EXPECT_FLOAT_EQ(anim->clipTime(), 1.8f);
    EXPECT_EQ(anim->currentClip(), "");
    starter.clip = "Show";
    scene.RunUpdate(0.1f);
    // Play starts again from 0 and the same pass then adds its 0.1, so nothing of the old 1.8
    // remains.
    EXPECT_FLOAT_EQ(anim->clipTime(), 0.1f);
    EXPECT_EQ(anim->currentClip(), "Show");
}

}  // namespace
