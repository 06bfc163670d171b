/*
 * Clamps what callers ask for and forwards it to the one backend chosen at construction. Clip
 * plays go through Play to the backend's voices, while music settings go to the backend's
 * MusicPlayer. The master volume takes both roads: it is handed to the backend for clips and
 * multiplied into the music gain, which is why its setter also ends in ApplyMusicGain.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"

namespace engine {

// A null backend, as CreateForWindow passes when no device opens, becomes the silent one, so
// backend_ is not null afterwards.
AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
    silent_ = dynamic_cast<SilentAudioBackend*>(backend_.get());
    backend_->SetMasterVolume(masterVolume_);
    ApplyMusicGain();
}

AudioSystem::~AudioSystem() = default;

std::unique_ptr<AudioSystem> AudioSystem::CreateHeadless() {
    return std::make_unique<AudioSystem>(std::make_unique<SilentAudioBackend>());
}

std::unique_ptr<AudioSystem> AudioSystem::CreateForWindow() {
    std::unique_ptr<AudioBackend> backend = MixerAudioBackend::Open();
    if (!backend) std::fprintf(stderr, "audio: playing silently\n");
    return std::make_unique<AudioSystem>(std::move(backend));
}

VoiceId AudioSystem::Play(const AudioClip& clip, float volume, float pitch, std::string_view source, bool loop) {
    // frames() can be known before the samples are made, so a clip still being synthesised is not
    // mistaken for an empty one.
    if (clip.frames() == 0) return 0;
    // The recorder needs only the length; a real output waits for samples still being made
    // (only a sound asked for in the first moments after start-up ever does).
    if (!silent_)
        while (!clip.ready()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return backend_->Play(clip, std::clamp(volume, 0.0f, 1.0f), std::clamp(pitch, 0.1f, 4.0f), source, loop);
}

void AudioSystem::Stop(VoiceId voice) { backend_->Stop(voice); }

bool AudioSystem::IsPlaying(VoiceId voice) const { return backend_->IsPlaying(voice); }

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->SetMasterVolume(masterVolume_);
    ApplyMusicGain();
}

void AudioSystem::SetMusic(const AudioClip* clip) { backend_->music().SetClip(clip); }

void AudioSystem::SetMusicOn(bool on) {
    musicOn_ = on;
    backend_->music().SetPlaying(on);
    ApplyMusicGain();
}

void AudioSystem::SetMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyMusicGain();
}

// With master 0.5 and music 0.4 the gain is 0.2.
void AudioSystem::ApplyMusicGain() { backend_->music().SetGain(masterVolume_ * musicVolume_); }

}  // namespace engine
