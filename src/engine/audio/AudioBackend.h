#pragma once
// What an audio output must do: play clips at a volume and pitch, stop them, and carry the music.
// AudioSystem owns one: SDL_mixer in a window, the silent recorder headless.
#include <cstdint>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MusicPlayer.h"

namespace engine {

using VoiceId = uint64_t;  // 0 means "nothing is playing"

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // `volume` is 0..1 before the listener's master volume, `pitch` a speed factor (1 = as authored).
    virtual VoiceId Play(const AudioClip& clip, float volume, float pitch, std::string_view source, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Applies to clips; the music's level is the MusicPlayer's gain.
    virtual void SetMasterVolume(float volume) = 0;
    virtual MusicPlayer& music() = 0;
};

}  // namespace engine
