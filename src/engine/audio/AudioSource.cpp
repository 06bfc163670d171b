/*
 * Starts clips through the shared AudioSystem and remembers only the voice of the last Play, which
 * is what Stop, isPlaying and the destructor act on.
 */
#include "engine/audio/AudioSource.h"

namespace engine {

AudioSource::AudioSource(AudioSystem& system, std::string sourceName) : name(std::move(sourceName)), system_(system) {}

AudioSource::~AudioSource() { Stop(); }

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot) return;
    // The returned voice is dropped, so Stop cannot reach it.
    system_.Play(*oneShot, volume * volumeScale, pitch, name, false);
}

void AudioSource::Play() {
    Stop();
    if (!clip) return;
    voice_ = system_.Play(*clip, volume, pitch, name, loop);
}

void AudioSource::Stop() {
    if (voice_ != 0) system_.Stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ != 0 && system_.IsPlaying(voice_); }

}  // namespace engine
