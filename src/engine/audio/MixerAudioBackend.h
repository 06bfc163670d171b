#pragma once
// The windowed output over SDL_mixer. SDL_mixer has no pitch, so each (clip, pitch) pair is
// resampled once into the device format and cached; the music is mixed by hand in the music hook,
// where it passes the low-pass filter. Only one can be open at a time (SDL_mixer is global).
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class MixerAudioBackend : public AudioBackend {
public:
    static constexpr int kChannels = 32;

    // Opens the audio device at 48 kHz; nullptr (logged) when there is no device or one is open already.
    static std::unique_ptr<MixerAudioBackend> Open();
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    VoiceId Play(const AudioClip& clip, float volume, float pitch, std::string_view source, bool loop) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetMasterVolume(float volume) override;
    MusicPlayer& music() override { return music_; }

    int deviceRate() const { return deviceRate_; }
    int deviceChannels() const { return deviceChannels_; }

    // A clip played `pitch` times faster, as signed 16-bit interleaved frames for the device:
    // about frames × deviceRate / (clipRate × pitch) frames long.
    static std::vector<int16_t> RenderPcm(const AudioClip& clip, float pitch, int deviceRate, int deviceChannels);

private:
    MixerAudioBackend() = default;
    static void MusicHook(void* self, uint8_t* stream, int bytes);
    Mix_Chunk* Variant(const AudioClip& clip, float pitch);

    struct Cached {
        std::vector<int16_t> pcm;  // the chunk points into this
        Mix_Chunk* chunk = nullptr;
    };
    std::map<std::pair<const AudioClip*, int>, Cached> variants_;
    std::vector<VoiceId> channelVoice_;
    VoiceId nextVoice_ = 1;
    int deviceRate_ = 48000;
    int deviceChannels_ = 2;
    MusicPlayer music_;
    std::vector<float> scratch_;  // audio thread only
};

}  // namespace engine
