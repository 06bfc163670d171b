/*
 * Looks up its clips once by name and from then on plays them by pointer. Joining the scene builds
 * the hidden music group, and the first frame applies the two stored switches and starts the
 * endless ambient loop. After that callers trigger sounds directly: shots get a volume from their
 * distance and go through the same null-tolerant one-shot path as the click, while the pitched
 * kill sound and the ambients have sources of their own.
 */
#include "match/AudioManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Preferences.h"
#include "match/GameManager.h"

AudioManager* AudioManager::instance = nullptr;

namespace {

// The music plays exactly while this group is shown.
class MusicSwitch : public engine::Behaviour {
public:
    explicit MusicSwitch(engine::AudioSystem& audio) : audio_(audio) {}
    void OnEnable() override { audio_.SetMusicOn(true); }
    void OnDisable() override { audio_.SetMusicOn(false); }

private:
    engine::AudioSystem& audio_;
};

// Sits on top of the plain kill sound (played at 0.5), a little louder.
constexpr float kPitchedKillVolume = 0.7f;

}  // namespace

AudioManager::AudioManager(engine::AudioSystem& audio, const engine::SoundLibrary& sounds,
                           engine::Preferences& preferences)
    : audio_(audio), sounds_(sounds), preferences_(preferences) {
    // The newest manager takes over the global pointer; the destructor clears it only if it still
    // points at the one being destroyed.
    instance = this;
    mainSource = std::make_unique<engine::AudioSource>(audio, "mainSource");
    backgroundSource = std::make_unique<engine::AudioSource>(audio, "backgroundSource");
    pitchedKillSound = std::make_unique<engine::AudioSource>(audio, "pitchedKillSound");
    spinnerSource = std::make_unique<engine::AudioSource>(audio, "spinnerSource");

    // A missing name is logged and recorded but still yields null, so a gap in the content does
    // not stop construction here.
    auto take = [this](const std::string& name) {
        const engine::AudioClip* clip = sounds_.Get(name);
        if (!clip) {
            std::fprintf(stderr, "AudioManager: sounds.json has no clip \"%s\"\n", name.c_str());
            missingClips.push_back(name);
        }
        return clip;
    };
    clickSound = take("clickSound");
    deathSound = take("deathSound");
    killSound = take("killSound");
    equipSound = take("equipSound");
    purchaseSound = take("purchaseSound");
    offerScreenSound = take("offerScreenSound");
    levelUpSound = take("levelUpSound");
    upgradeSound = take("upgradeSound");
    upgradeSound2 = take("upgradeSound2");
    talentUgpradeSound = take("talentUgpradeSound");
    spinnerStartSound = take("spinnerStartSound");
    spinnerWinSound = take("spinnerWinSound");
    spinnerJackpotSound = take("spinnerJackpotSound");
    spinnerJackpotSound2 = take("spinnerJackpotSound2");
    spinnerTickSound = take("spinnerTickSound");
    defaultShootingSound = take("defaultShootingSound");
    pitchedKillSound->clip = take("pitchedKill");
    pitchedKillSound->volume = kPitchedKillVolume;
    // Talent clips keep their nulls, so index 3 is "talent3" even when "talent1" is missing. The
    // ambient list can be compacted below because it is only drawn from at random.
    for (int i = 0; i < kTalentSoundCount; ++i) talentSounds.push_back(take("talent" + std::to_string(i)));
    for (int i = 0; i < kBackgroundSoundCount; ++i) backgroundSounds.push_back(take("ambient" + std::to_string(i)));
    // A missing ambient would only ever play silence; leave it out of the draw.
    backgroundSounds.erase(std::remove(backgroundSounds.begin(), backgroundSounds.end(), nullptr),
                           backgroundSounds.end());
}

AudioManager::~AudioManager() {
    if (instance == this) instance = nullptr;
}

void AudioManager::OnEnable() {
    // Enabling can happen more than once; the group is made only the first time.
    if (musics) return;
    engine::SceneObject& group = object().CreateChild("musics");
    // Hidden until the stored switch says otherwise (HandleMusicOnOff at the first frame).
    group.SetActive(false);
    group.AddBehaviour<MusicSwitch>(audio_);
    musics = &group;
}

void AudioManager::Start() {
    HandleAudioOnOff();
    HandleMusicOnOff();
    // The handle guards against a second ambient loop running beside the first.
    if (!ambientHandle_) ambientHandle_ = StartSequence(BackgroundSounds());
}

const engine::AudioClip* AudioManager::GetClip(std::string_view name) const {
    return name.empty() ? nullptr : sounds_.Get(name);
}

void AudioManager::PlayRequestedClip(const engine::AudioClip* clip, float volume) {
    if (!clip) return;
    mainSource->PlayOneShot(clip, volume);
}

void AudioManager::ClickSound() { PlayRequestedClip(clickSound, 0.75f); }

void AudioManager::BackgroundClickSound() {}

// Falls off linearly to silence at kShotHearingDistance. At 5 units the factor is 1 - 5/10 = 0.5,
// so the player's own shot plays at 0.25 and another fighter's at 0.125; from 10 units on the
// clamp gives 0.
float AudioManager::ShootingVolume(float distance, bool my) {
    float f = std::clamp(1 - distance / kShotHearingDistance, 0.0f, 1.0f);
    return f * (my ? 0.5f : 0.25f);
}

// An explicitly set rig wins over the match's camera; with neither, shots are heard from the world
// origin.
engine::Vec2 AudioManager::ListenerPosition() const {
    if (cameraRig) return cameraRig->worldPosition();
    if (GameManager::instance && GameManager::instance->cameraToFollow)
        return GameManager::instance->cameraToFollow->worldPosition();
    return {};
}

void AudioManager::ShootingSound(std::string_view sound, engine::Vec2 sourcePos, bool my) {
    const engine::AudioClip* clip = GetClip(sound);
    // The default shot can itself be null if its clip was missing; PlayRequestedClip then plays
    // nothing.
    ShootingSound(clip ? clip : defaultShootingSound, sourcePos, my);
}

void AudioManager::ShootingSound(const engine::AudioClip* sound, engine::Vec2 sourcePos, bool my) {
    float volume = ShootingVolume(engine::Distance(sourcePos, ListenerPosition()), my);
    if (volume <= 0) return;  // out of earshot: not worth a voice
    PlayRequestedClip(sound, volume);
}

void AudioManager::KillSoundPitched(int streak) {
    // The pitch goes on a dedicated source, so other effects keep theirs. A streak of 4 gives 0.8
    // + 0.05 * 4 = 1.0.
    pitchedKillSound->pitch = KillPitch(streak);
    pitchedKillSound->Play();
}

void AudioManager::HandleMusicMuffle(bool on) { audio_.SetMusicCutoff(on ? kMuffledCutoff : kOpenCutoff); }

void AudioManager::HandleMusicOnOff() {
    // Only a value of exactly 1 turns the music on; anything else counts as off.
    bool on = preferences_.GetInt("MusicOn", 0) == 1;
    if (musics) musics->SetActive(on);
    audio_.SetMusicOn(on);  // also when the group already had that state
}

// Off means a master volume of 0. Nothing is stopped here, and the ambient loop goes on drawing
// clips.
void AudioManager::HandleAudioOnOff() { audio_.SetMasterVolume(preferences_.GetInt("AudioOn", 0) == 1 ? 1.0f : 0.0f); }

engine::Sequence AudioManager::BackgroundSounds() {
    for (;;) {
        // The wait comes before the empty check, so with no ambient clips the loop still suspends
        // every round instead of spinning.
        co_await engine::Wait(engine::Random::Range(kAmbientMinWait, kAmbientMaxWait));
        if (backgroundSounds.empty()) continue;
        const engine::AudioClip* clip =
            backgroundSounds[engine::Random::Range(0, static_cast<int>(backgroundSounds.size()))];
        backgroundSource->PlayOneShot(clip, kAmbientVolume);
    }
}
