/*
 * Drives one AudioManager against a headless audio system and reads back the play records the
 * silent backend keeps, so sounds are checked by clip, source, volume, pitch and time without a
 * device. Commands go to the manager, on/off switches go through the preferences, and results come
 * from the records or from the audio system's own state. A changed preference is followed here by
 * the matching Handle call before its effect is checked. Records build up within a test, so
 * indices count from the last Clear.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/Preferences.h"
#include "match/AudioManager.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::PlayRecord;
using engine::Vec2;

namespace {

// The game's own sounds, synthesised once for the whole suite.
const engine::SoundLibrary& Sounds() {
    // The lambda runs on the first call only. A failed load is a non-fatal expectation, so it is
    // reported in whichever test called first, and later tests get the same library without a
    // second report.
    static engine::SoundLibrary library = [] {
        engine::SoundLibrary lib;
        std::string error;
        EXPECT_TRUE(lib.LoadFile(engine::SoundLibrary::DefaultPath(), error)) << error;
        return lib;
    }();
    return library;
}

class AudioManagerTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the folder outlives the preferences that were opened
    // on its path.
    testsupport::TempDir dir{"hud-audio"};
    std::unique_ptr<engine::AudioSystem> audio = engine::AudioSystem::CreateHeadless();
    std::unique_ptr<engine::Preferences> prefs;
    engine::Scene scene;
    engine::SceneObject* rig = nullptr;
    AudioManager* manager = nullptr;

    // Both switches are written before the manager is created, so it starts with audio and music
    // on. The rig's position (3, -2) is the view centre that the shot tests measure from.
    void SetUp() override {
        engine::Time::Reset();
        engine::Random::Seed(7);
        prefs = std::make_unique<engine::Preferences>(dir.path());
        prefs->SetInt("AudioOn", 1);
        prefs->SetInt("MusicOn", 1);
        rig = &scene.root().CreateChild("CameraRig");
        rig->SetLocalPosition({3, -2, 0});
        manager = &scene.root().CreateChild("AudioManager").AddBehaviour<AudioManager>(*audio, Sounds(), *prefs);
        manager->cameraRig = rig;
    }
    // The scene goes while the audio system and preferences handed to the manager still exist.
    // After this, rig and manager must not be used.
    void TearDown() override {
        scene.root().Destroy();
        scene.CollectGarbage();
        engine::Time::Reset();
    }

    const std::vector<PlayRecord>& Played() const { return audio->silent()->played(); }
    void Clear() { audio->silent()->ClearPlayed(); }
};

}  // namespace

TEST_F(AudioManagerTest, EveryNamedClipIsFoundInTheGameSounds) {
    EXPECT_TRUE(manager->missingClips.empty());
    EXPECT_EQ(manager->talentSounds.size(), 9u);
    EXPECT_EQ(manager->backgroundSounds.size(), 4u);
    EXPECT_EQ(AudioManager::instance, manager);
}

TEST_F(AudioManagerTest, ShotsAreScaledByTheirDistanceToTheView) {
    const Vec2 view{3, -2};
    // The expected volumes fit a base of 0.5 for the player's own shots and 0.25 for others,
    // fading linearly to nothing at 10 units. The offset (3, 4) is 5 units away, so 0.25 * (1 -
    // 5/10) = 0.125; at 2.5 units an own shot gives 0.5 * 0.75 = 0.375.
    struct Case {
        const char* what;
        Vec2 from;
        bool my;
        float volume;  // < 0: nothing plays
    } cases[] = {
        {"a bot 5 units away", view + Vec2{3, 4}, false, 0.125f},
        {"my own shot at the view centre", view, true, 0.5f},
        {"my shot 2.5 units away", view + Vec2{0, -2.5f}, true, 0.375f},
        {"a bot at the edge of hearing", view + Vec2{10, 0}, false, -1},
        {"a bot far away", view + Vec2{-40, 7}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        manager->ShootingSound(std::string_view("gunRifle"), c.from, c.my);
        if (c.volume < 0) {
            EXPECT_TRUE(Played().empty());
            continue;
        }
        ASSERT_EQ(Played().size(), 1u);
        EXPECT_EQ(Played()[0].clip, "gunRifle");
        EXPECT_EQ(Played()[0].source, "mainSource");
        EXPECT_NEAR(Played()[0].volume, c.volume, 1e-5f);
    }
}

TEST_F(AudioManagerTest, AWeaponWithoutAKnownSoundPlaysTheDefaultShot) {
    // Both shots come from the view centre, because beyond hearing range nothing plays and the
    // fallback could not be seen.
    manager->ShootingSound(std::string_view(""), {3, -2}, true);
    manager->ShootingSound(std::string_view("noSuchGun"), {3, -2}, true);
    ASSERT_EQ(Played().size(), 2u);
    EXPECT_EQ(Played()[0].clip, "defaultShootingSound");
    EXPECT_EQ(Played()[1].clip, "defaultShootingSound");
}

TEST_F(AudioManagerTest, KillSoundPitchClimbsWithTheStreak) {
    // The pitch starts at 0.85 and gains 0.05 for each further kill: a streak of 10 gives 0.85 + 9
    // * 0.05 = 1.3.
    struct Case {
        int streak;
        float pitch;
    } cases[] = {{1, 0.85f}, {2, 0.9f}, {10, 1.3f}};
    for (const Case& c : cases) {
        Clear();
        manager->KillSoundPitched(c.streak);
        ASSERT_EQ(Played().size(), 1u);
        EXPECT_EQ(Played()[0].clip, "pitchedKill");
        EXPECT_EQ(Played()[0].source, "pitchedKillSound");
        EXPECT_NEAR(Played()[0].pitch, c.pitch, 1e-5f) << "streak " << c.streak;
    }
}

TEST_F(AudioManagerTest, ClicksAndRequestedClips) {
    manager->ClickSound();
    manager->BackgroundClickSound();
    manager->PlayRequestedClip(manager->killSound, 0.5f);
    manager->PlayRequestedClip(nullptr, 1);
    // Four calls leave two records: neither the background click nor the null clip adds one.
    ASSERT_EQ(Played().size(), 2u);
    EXPECT_EQ(Played()[0].clip, "clickSound");
    EXPECT_FLOAT_EQ(Played()[0].volume, 0.75f);
    EXPECT_EQ(Played()[1].clip, "killSound");
    EXPECT_FLOAT_EQ(Played()[1].volume, 0.5f);
}

TEST_F(AudioManagerTest, AudioOffSilencesEverythingMusicIncluded) {
    // Music is applied as on first, so the zero gain below comes from the audio switch.
    manager->HandleMusicOnOff();
    prefs->SetInt("AudioOn", 0);
    manager->HandleAudioOnOff();
    manager->ClickSound();
    // With audio off the click is still recorded; the silence shows in its output volume, not in a
    // missing record.
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_FLOAT_EQ(Played()[0].outputVolume, 0);
    EXPECT_FLOAT_EQ(audio->backend().music().gain(), 0);

    prefs->SetInt("AudioOn", 1);
    manager->HandleAudioOnOff();
    manager->ClickSound();
    EXPECT_FLOAT_EQ(Played()[1].outputVolume, 0.75f);
    EXPECT_GT(audio->backend().music().gain(), 0);

    prefs->DeleteKey("AudioOn");  // a missing switch reads as off
    manager->HandleAudioOnOff();
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0);
}

TEST_F(AudioManagerTest, MusicOffHidesOnlyTheMusic) {
    ASSERT_NE(manager->musics, nullptr);
    prefs->SetInt("MusicOn", 0);
    manager->HandleMusicOnOff();
    // Applying the unchanged audio switch after the music one must not bring the music back.
    manager->HandleAudioOnOff();
    EXPECT_FALSE(manager->musics->activeSelf());
    EXPECT_FALSE(audio->musicOn());
    manager->ClickSound();
    EXPECT_FLOAT_EQ(Played().back().outputVolume, 0.75f);  // effects still heard

    prefs->SetInt("MusicOn", 1);
    manager->HandleMusicOnOff();
    EXPECT_TRUE(manager->musics->activeSelf());
    EXPECT_TRUE(audio->musicOn());
}

TEST_F(AudioManagerTest, MatchMufflesTheMusic) {
    manager->HandleMusicMuffle(true);
    EXPECT_FLOAT_EQ(audio->musicCutoff(), 750);
    manager->HandleMusicMuffle(false);
    EXPECT_FLOAT_EQ(audio->musicCutoff(), 22000);
}

TEST_F(AudioManagerTest, AmbientSoundsComeEveryThreeToTenSeconds) {
    engine::FrameLoop loop(scene);
    const float dt = 1.0f / 60;
    // 5400 frames of 1/60 s make the 90 seconds that the count below relies on.
    for (int i = 0; i < 60 * 90; ++i) loop.RunFrame(dt);

    std::vector<double> times;
    for (const PlayRecord& r : Played()) {
        if (r.source != "backgroundSource") continue;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(r.clip.rfind("ambient", 0), 0u) << r.clip;
        EXPECT_FLOAT_EQ(r.volume, 0.12f);
        times.push_back(r.time);
    }
    ASSERT_GE(times.size(), 9u);  // at most 10 s apart over 90 s
    EXPECT_GE(times[0], 3 - dt);
    for (size_t i = 1; i < times.size(); ++i) {
        // A sound can start only on a frame, so each recorded time may be a frame off, and a gap
        // between two of them up to two frames.
        EXPECT_GE(times[i] - times[i - 1], 3 - 2 * dt);
        EXPECT_LE(times[i] - times[i - 1], 10 + 2 * dt);
    }
}
