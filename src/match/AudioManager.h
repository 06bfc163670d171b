#pragma once
// Every sound of the game goes out through here: one-shot effects on the main source, shots scaled
// by their distance to the view, the kill sound whose pitch climbs with the streak, ambient sounds
// at random times, and the music, muffled while a match runs. The player's "AudioOn" and "MusicOn"
// switches come from the device preferences.
//
// Clips are the SoundLibrary's, looked up by name at creation (content/sounds.json).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class AudioSystem;
class SoundLibrary;
class Preferences;
class SceneObject;
}  // namespace engine

class AudioManager : public engine::Behaviour {
public:
    static AudioManager* instance;

    static constexpr float kMuffledCutoff = 750;
    static constexpr float kOpenCutoff = 22000;
    static constexpr float kShotHearingDistance = 10;  // world units from the view centre
    static constexpr float kAmbientVolume = 0.12f;
    static constexpr float kAmbientMinWait = 3;
    static constexpr float kAmbientMaxWait = 10;
    static constexpr int kTalentSoundCount = 9;
    static constexpr int kBackgroundSoundCount = 4;

    // The sources play through `audio`, which must outlive this manager.
    AudioManager(engine::AudioSystem& audio, const engine::SoundLibrary& sounds, engine::Preferences& preferences);
    ~AudioManager() override;

    std::unique_ptr<engine::AudioSource> mainSource;
    std::unique_ptr<engine::AudioSource> backgroundSource;
    std::unique_ptr<engine::AudioSource> pitchedKillSound;
    std::unique_ptr<engine::AudioSource> spinnerSource;

    // Shown exactly when the music is on; showing or hiding it switches the music (made under this
    // manager's object when it joins the scene).
    engine::SceneObject* musics = nullptr;

    std::vector<const engine::AudioClip*> backgroundSounds;  // "ambient0".."ambient3"
    std::vector<const engine::AudioClip*> talentSounds;      // "talent0".."talent8"

    const engine::AudioClip* clickSound = nullptr;
    const engine::AudioClip* deathSound = nullptr;
    const engine::AudioClip* killSound = nullptr;
    const engine::AudioClip* equipSound = nullptr;
    const engine::AudioClip* purchaseSound = nullptr;
    const engine::AudioClip* offerScreenSound = nullptr;
    const engine::AudioClip* levelUpSound = nullptr;
    const engine::AudioClip* upgradeSound = nullptr;
    const engine::AudioClip* upgradeSound2 = nullptr;
    const engine::AudioClip* talentUgpradeSound = nullptr;
    const engine::AudioClip* spinnerStartSound = nullptr;
    const engine::AudioClip* spinnerWinSound = nullptr;
    const engine::AudioClip* spinnerJackpotSound = nullptr;
    const engine::AudioClip* spinnerJackpotSound2 = nullptr;
    const engine::AudioClip* spinnerTickSound = nullptr;
    const engine::AudioClip* defaultShootingSound = nullptr;

    // Clip names the library lacked at creation (each logged); start-up treats any as broken content.
    std::vector<std::string> missingClips;

    // Where shots are heard from. Null: the match's camera rig (GameManager::cameraToFollow).
    const engine::SceneObject* cameraRig = nullptr;

    // Plays once on the main source; a missing clip plays nothing.
    void PlayRequestedClip(const engine::AudioClip* clip, float volume);
    void ClickSound();
    void BackgroundClickSound();
    // `sound` is a clip name as items carry it (gunSound); an unknown or empty name plays the default shot.
    void ShootingSound(std::string_view sound, engine::Vec2 sourcePos, bool my);
    void ShootingSound(const engine::AudioClip* sound, engine::Vec2 sourcePos, bool my);
    void KillSoundPitched(int streak);
    void HandleMusicMuffle(bool on);
    void HandleMusicOnOff();
    void HandleAudioOnOff();

    // A clip of the library by name, or null.
    const engine::AudioClip* GetClip(std::string_view name) const;
    // Volume of a shot heard from `distance` world units away.
    static float ShootingVolume(float distance, bool my);
    static float KillPitch(int streak) { return 0.8f + 0.05f * static_cast<float>(streak); }

    engine::AudioSystem& audio() const { return audio_; }

    // Makes `musics` when it joins the scene.
    void OnEnable() override;
    // First frame: applies the stored switches and starts the ambient sounds.
    void Start() override;

private:
    engine::Sequence BackgroundSounds();
    engine::Vec2 ListenerPosition() const;

    engine::AudioSystem& audio_;
    const engine::SoundLibrary& sounds_;
    engine::Preferences& preferences_;
    engine::SequenceHandle ambientHandle_;
};
