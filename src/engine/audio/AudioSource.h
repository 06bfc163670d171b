#pragma once
// A named player of clips, like a speaker in the scene: its own volume, pitch and loop switch.
// PlayOneShot layers clips on top of each other; Play restarts the source's own clip.
// A source must not outlive its AudioSystem.
#include <string>

#include "engine/audio/AudioSystem.h"

namespace engine {

class AudioSource {
public:
    AudioSource(AudioSystem& system, std::string name);
    ~AudioSource();  // stops the clip started by Play (one-shots finish on their own)
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    std::string name;
    const AudioClip* clip = nullptr;
    float volume = 1;  // 0..1
    float pitch = 1;
    bool loop = false;

    // `clip` at volume × volumeScale and the source's pitch; null plays nothing.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);
    // Plays `clip` (looping when `loop`), stopping what Play started before.
    void Play();
    void Stop();
    bool isPlaying() const;

private:
    AudioSystem& system_;
    VoiceId voice_ = 0;
};

}  // namespace engine
