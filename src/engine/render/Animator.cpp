#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/SceneObject.h"

namespace engine {

float LoopRemainder(float x, float y) {
    // The remainder is exact, so any exact way to it gives std::fmod's bits; this one takes a few
    // steps in double where fmod goes bit by bit through the quotient.
    if (!(x >= 0) || !(y > 0) || !std::isfinite(x) || !std::isfinite(y)) return std::fmod(x, y);
    if (x < y) return x;
    const double dx = x, dy = y;
    const double quotient = dx / dy;
    if (quotient >= 0x1p28) return std::fmod(x, y);
    // A float quotient that is not whole lies at least 2^-24 from the next whole number, and the
    // double division is off by at most 2^-25 below 2^28: cutting it gives the true floor. Then
    // q * dy has at most 28 + 24 bits and the remainder, below y in steps of y's last bit, is exact.
    const double q = static_cast<double>(static_cast<int64_t>(quotient));
    const double r = dx - q * dy;
    return static_cast<float>(r);
}

float ApplyEase(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::EaseOut:
            return 1 - (1 - t) * (1 - t);
        case Ease::EaseInOut:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

void Animator::AddClip(AnimationClip clip) {
    // Keep clip_ valid across the vector growing.
    std::string playing = clip_ ? clip_->name : std::string();
    for (auto& c : clips_)
        if (c.name == clip.name) {
            c = std::move(clip);
            clip_ = playing.empty() ? nullptr : FindClip(playing);
            SyncIdle();
            return;
        }
    clips_.push_back(std::move(clip));
    clip_ = playing.empty() ? nullptr : FindClip(playing);
    SyncIdle();
}

const AnimationClip* Animator::FindClip(std::string_view name) const {
    for (auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

void Animator::MapState(int state, std::string clipName) { states_[state] = std::move(clipName); }

void Animator::SetInteger(std::string_view name, int value) {
    auto it = std::find_if(parameters_.begin(), parameters_.end(), [&](auto& p) { return p.first == name; });
    if (it != parameters_.end()) {
        if (it->second == value) return;  // same state: the running clip carries on
        it->second = value;
    } else {
        parameters_.emplace_back(std::string(name), value);
    }
    if (name != kState) return;
    if (auto st = states_.find(value); st != states_.end()) Play(st->second);
}

int Animator::GetInteger(std::string_view name) const {
    for (auto& [n, v] : parameters_)
        if (n == name) return v;
    return 0;
}

bool Animator::Play(std::string_view clipName) {
    const AnimationClip* c = FindClip(clipName);
    if (!c) {
        std::fprintf(stderr, "Animator: no clip \"%.*s\"\n", static_cast<int>(clipName.size()), clipName.data());
        return false;
    }
    clip_ = c;
    playing_ = true;
    Sample(0);
    SyncIdle();
    return true;
}

void Animator::Stop() {
    playing_ = false;
    clip_ = nullptr;
    SyncIdle();
}

const std::string& Animator::currentClip() const {
    // The clip's own name: starting a clip copies no string.
    static const std::string kNone;
    return clip_ ? clip_->name : kNone;
}

void Animator::Update(float dt) {
    if (!playing_ || !clip_) return;
    Sample(time_ + dt);
}

void Animator::Sample(float time) {
    if (!clip_) return;
    const AnimationClip& c = *clip_;
    time_ = std::max(0.0f, time);
    float duration = std::max(c.duration, 1e-4f);
    float phase;
    if (c.loop) {
        float cycle = c.pingPong ? 2 * duration : duration;
        float t = LoopRemainder(time_, cycle);
        phase = c.pingPong && t > duration ? (cycle - t) / duration : t / duration;
    } else {
        phase = Clamp01(time_ / duration);
        if (time_ >= duration) {
            playing_ = false;
            SyncIdle();
        }
    }
    float k = ApplyEase(c.ease, phase);
    SceneObject& o = object();
    if (c.position) o.SetLocalPosition(c.position->from + (c.position->to - c.position->from) * k);
    if (c.scale) o.SetLocalScale(Lerp(c.scale->from, c.scale->to, k));
    if (c.rotation) o.SetLocalRotation(Lerp(c.rotation->from, c.rotation->to, k));
    if (c.opacity) {
        float v = Lerp(c.opacity->from, c.opacity->to, k);
        if (v != opacity_) {
            opacity_ = v;
            if (onOpacity) onOpacity(v);
        }
    }
}

}  // namespace engine
