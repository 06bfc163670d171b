#pragma once
// The game's one audio output: the listener's master volume, the music (clip, on/off, low-pass
// cutoff) and clip playback for AudioSources. Headless it records instead of playing.
#include <memory>
#include <string_view>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend;

class AudioSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static std::unique_ptr<AudioSystem> CreateHeadless();
    // SDL_mixer; falls back to the silent backend (logged) when no device opens.
    static std::unique_ptr<AudioSystem> CreateForWindow();

    AudioBackend& backend() { return *backend_; }
    // The recorder when headless, else null.
    SilentAudioBackend* silent() const { return silent_; }

    // Volume and pitch are clamped to [0, 1] and [0.1, 4]; a clip with no samples plays nothing.
    VoiceId Play(const AudioClip& clip, float volume, float pitch, std::string_view source, bool loop = false);
    void Stop(VoiceId voice);
    bool IsPlaying(VoiceId voice) const;

    // The listener: 0 silences everything, the music included.
    void SetMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }

    void SetMusic(const AudioClip* clip);
    const AudioClip* music() const { return backend_->music().clip(); }
    void SetMusicOn(bool on);
    bool musicOn() const { return musicOn_; }
    void SetMusicVolume(float volume);
    float musicVolume() const { return musicVolume_; }
    // Low-pass cutoff in Hz on the music only (750 muffles it, 22000 leaves it open).
    void SetMusicCutoff(float hz) { backend_->music().SetCutoff(hz); }
    float musicCutoff() const { return backend_->music().cutoff(); }

private:
    void ApplyMusicGain();

    std::unique_ptr<AudioBackend> backend_;
    SilentAudioBackend* silent_ = nullptr;
    float masterVolume_ = 1;
    float musicVolume_ = 1;
    bool musicOn_ = false;
};

}  // namespace engine
