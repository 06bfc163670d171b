#pragma once
// The first screen: the logo, the logo sound and a load bar that follows the start-up's progress
// until the game behind it is ready, then the screen closes itself. We have no scenes to load, so
// whoever builds the game reports its progress (SetLoadProgress, or a progressSource polled once
// a frame).
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"

namespace engine {
class AudioSource;
class AudioSystem;
struct AudioClip;
class SceneObject;
}  // namespace engine

class IntroScript : public engine::Behaviour {
public:
    // Share of the remaining distance the shown bar covers each physics step.
    static constexpr float kBarEasing = 0.28224f;
    static constexpr int kSortOrder = 100;  // above every other screen

    // Builds the intro screen (its own canvas) under `parent`. `audio` may be null (no sound).
    static IntroScript& Build(engine::SceneObject& parent, engine::AudioSystem* audio = nullptr,
                              const engine::AudioClip* logoClip = nullptr);

    IntroScript(engine::AudioSystem* audio = nullptr, const engine::AudioClip* logoClip = nullptr);
    ~IntroScript() override;

    void Start() override;
    void FixedUpdate(float dt) override;

    // Progress of the game's loading, 0..1; read once the load step of the sequence is reached.
    void SetLoadProgress(float value);
    // When set, polled instead of the value given to SetLoadProgress.
    std::function<float()> progressSource;

    bool loadStarted() const { return loadStarted_; }

    engine::SceneObject* loadBar = nullptr;  // scaled horizontally by progressVisual
    float progress = 0;
    float progressVisual = 0;
    bool completed = false;
    std::unique_ptr<engine::AudioSource> logoSound;
    const engine::AudioClip* logoClip = nullptr;
    engine::SceneObject* loadingLoop = nullptr;

private:
    engine::Sequence LoadSequence();
    engine::Sequence CloseSequence();
    float ReportedProgress() const;

    float reportedProgress_ = 0;
    bool loadStarted_ = false;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
