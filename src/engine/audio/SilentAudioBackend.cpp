/*
 * Stands in for a device by noting the plays it is asked for and working out from game time when
 * each voice would end.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

VoiceId SilentAudioBackend::Play(const AudioClip& clip, float volume, float pitch, std::string_view source, bool loop) {
    if (recording_)
        played_.push_back(PlayRecord{clip.name, volume, pitch, std::string(source), double(Time::time), loop,
                                     volume * masterVolume_});
    const VoiceId id = nextVoice_++;
    // A 2 s clip at pitch 2 started at time 10 ends at 11.
    const double length = pitch > 0 ? double(clip.length()) / double(pitch) : 0.0;
    // Keep only voices that can still be asked about meaningfully.
    std::erase_if(voices_, [](const Voice& v) { return v.stopped || (v.endTime >= 0 && v.endTime < Time::time); });
    voices_.push_back(Voice{id, loop ? -1.0 : double(Time::time) + length, false});
    return id;
}

void SilentAudioBackend::Stop(VoiceId voice) {
    for (auto& v : voices_)
        if (v.id == voice) v.stopped = true;
}

bool SilentAudioBackend::IsPlaying(VoiceId voice) const {
    for (auto& v : voices_)
        if (v.id == voice) return !v.stopped && (v.endTime < 0 || double(Time::time) < v.endTime);
    // Voices pruned by Play are no longer found and count as finished, the same answer they would
    // have given.
    return false;
}

}  // namespace engine
