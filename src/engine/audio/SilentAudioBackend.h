#pragma once
// The headless output: plays nothing, remembers everything it was asked to play.
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct PlayRecord {
    std::string clip;
    float volume = 0;  // as asked (play volume × source volume), 0..1
    float pitch = 1;
    std::string source;
    double time = 0;  // Time::time when it was played
    bool loop = false;
    float outputVolume = 0;  // what would be heard: volume × master volume
};

class SilentAudioBackend : public AudioBackend {
public:
    VoiceId Play(const AudioClip& clip, float volume, float pitch, std::string_view source, bool loop) override;
    void Stop(VoiceId voice) override;
    // A voice plays for its clip's length divided by its pitch, in game time; loops until stopped.
    bool IsPlaying(VoiceId voice) const override;
    void SetMasterVolume(float volume) override { masterVolume_ = volume; }
    MusicPlayer& music() override { return music_; }

    const std::vector<PlayRecord>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }
    // Off, plays are no longer remembered: a long headless run would otherwise grow the list
    // (and allocate) with every shot.
    void SetRecording(bool on) { recording_ = on; }

private:
    struct Voice {
        VoiceId id;
        double endTime;  // < 0 for loops
        bool stopped;
    };
    std::vector<PlayRecord> played_;
    std::vector<Voice> voices_;
    VoiceId nextVoice_ = 1;
    float masterVolume_ = 1;
    bool recording_ = true;
    MusicPlayer music_;
};

}  // namespace engine
