#pragma once
// Pooled one-second effects: the small puff where a pellet hits a wall and the burst where a
// fighter dies. Each group's first child is the model copied when no effect of it is hidden; a
// group given a size with Reserve is made up front and never grows: when all its effects are
// showing, the one shown longest ago plays again.
#include <cstddef>
#include <string_view>
#include <vector>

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
    // Makes each group hold that many effects now, and keeps it at that size from then on, so a
    // running match makes none.
    void Reserve(size_t hitCount, size_t deathCount);
    // Hides `toDisable` after `delay` seconds.
    engine::Sequence DisableAfter(engine::SceneObject* toDisable, float delay);

    // Builds the manager with its two groups (one hidden model each) under `parent`.
    static EffectsManager& Create(engine::SceneObject& parent, const engine::SpriteLibrary* sprites);
    // Builds one effect object (a burst animator on a sprite) under a group.
    static engine::SceneObject& BuildEffect(engine::SceneObject& group, const char* name, engine::Color color,
                                            float size, const engine::SpriteLibrary* sprites);

    // Hides the effects whose second is up.
    void Update(float dt) override;

private:
    struct Shown {
        engine::SceneObject* effect;
        engine::SceneObject* group;
        float hideAt;
    };
    engine::SceneObject& Copy(engine::SceneObject& group);
    engine::SceneObject* Reuse(engine::SceneObject& group);

    const engine::SpriteLibrary* sprites_ = nullptr;
    size_t hitsCap_ = 0, deathsCap_ = 0;  // 0: the group grows as needed
    std::vector<Shown> shown_;            // in the order shown
};
