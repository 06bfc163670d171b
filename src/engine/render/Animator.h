#pragma once
// A small animator: named clips tween the owning object's local position, scale, rotation and a
// group opacity value; an integer "State" parameter picks the clip through a state table, and
// Play() starts a clip by name. Advances in Update.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

enum class Ease { Linear, EaseOut, EaseInOut };

// std::fmod(x, y) for a looping clip's time: the same bits, in fewer steps.
float LoopRemainder(float x, float y);

// Eased progress for t in [0, 1].
float ApplyEase(Ease ease, float t);

template <class T>
struct Tween {
    T from{};
    T to{};
};

struct AnimationClip {
    std::string name;
    float duration = 1;  // seconds
    Ease ease = Ease::Linear;
    bool loop = false;
    bool pingPong = false;  // with loop: there and back each cycle
    std::optional<Tween<Vec3>> position;
    std::optional<Tween<Vec2>> scale;
    std::optional<Tween<float>> rotation;
    std::optional<Tween<float>> opacity;
};

class Animator : public Behaviour {
public:
    static constexpr std::string_view kState = "State";

    Animator() { SyncIdle(); }

    void AddClip(AnimationClip clip);
    const AnimationClip* FindClip(std::string_view name) const;
    // While "State" is `state`, `clipName` plays (started when the state changes to it).
    void MapState(int state, std::string clipName);

    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;  // 0 when never set

    // Starts the clip from its beginning and applies its first frame now; false for an unknown name.
    bool Play(std::string_view clipName);
    void Stop();

    void Update(float dt) override;
    // Applies the current clip at `time` seconds from its start (what Update does after advancing).
    void Sample(float time);

    // The clip last started (kept when it ends), empty after Stop.
    const std::string& currentClip() const;
    float clipTime() const { return time_; }
    bool isPlaying() const { return playing_; }
    // Group opacity the current clip sets (1 when no clip animates it).
    float opacity() const { return opacity_; }
    // Called whenever the animated opacity changes (an interface group or sprite colour listens).
    std::function<void(float)> onOpacity;

private:
    // With no clip playing, Update has nothing to do: the passes leave it out.
    void SyncIdle() { SetIdle(!playing_ || !clip_); }

    std::vector<AnimationClip> clips_;
    std::unordered_map<int, std::string> states_;
    std::vector<std::pair<std::string, int>> parameters_;
    const AnimationClip* clip_ = nullptr;
    float time_ = 0;
    bool playing_ = false;
    float opacity_ = 1;
};

}  // namespace engine
