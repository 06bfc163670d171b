#pragma once
// Pooled one-second effects: the small puff where a pellet hits a wall and the burst where a
// fighter dies. Each group's first child is the model copied when no effect of it is hidden.
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"

namespace engine {
class SpriteLibrary;
}

class EffectsManager : public engine::Behaviour {
public:
    static EffectsManager* instance;
    static constexpr float kEffectTime = 1.0f;

    engine::SceneObject* bbHits = nullptr;
    engine::SceneObject* deaths = nullptr;

    EffectsManager();
    ~EffectsManager() override;

    // Plays "BbHit" or "Death" at a point; any other name does nothing.
    void SpawnEffect(std::string_view effect, engine::Vec2 point);
    // Hides `toDisable` after `delay` seconds.
    engine::Sequence DisableAfter(engine::SceneObject* toDisable, float delay);

    // Builds the manager with its two groups (one hidden model each) under `parent`.
    static EffectsManager& Create(engine::SceneObject& parent, const engine::SpriteLibrary* sprites);
    // Builds one effect object (a burst animator on a sprite) under a group.
    static engine::SceneObject& BuildEffect(engine::SceneObject& group, const char* name, engine::Color color,
                                            float size, const engine::SpriteLibrary* sprites);

private:
    const engine::SpriteLibrary* sprites_ = nullptr;
};
