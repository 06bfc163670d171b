#pragma once
// The fighter body template: one hidden body under a parent, with its physics body, solid circle,
// hit box, danger sensor, the turning parts, the dressing rig, aim line, arrows, king effect,
// walking animations and footsteps, and PlayerScript on the root.
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "progression/DefinitionsManager.h"

namespace engine {
class SpriteLibrary;
class SpriteRenderer;
struct Sprite;
}  // namespace engine

class PlayerScript;

// Footstep puffs: a few pooled dust marks left on the floor while the body walks.
class FootstepEmitter : public engine::Behaviour {
public:
    static constexpr int kPuffCount = 4;
    static constexpr float kInterval = 0.22f;
    static constexpr float kLifetime = 0.5f;

    float startRotation = 0;  // degrees, the walking direction
    bool emitting = false;

    void Update(float dt) override;

    struct Puff {
        engine::SceneObject* object = nullptr;
        engine::SpriteRenderer* sr = nullptr;
        engine::Vec2 worldPos;
        float age = kLifetime;
    };
    std::vector<Puff> puffs;

private:
    float sinceLast_ = 0;
    size_t next_ = 0;
};

class FighterTemplate {
public:
    static constexpr float kBodyRadius = 0.35f;
    static constexpr float kHitBoxRadius = 0.4f;
    static constexpr float kDangerRadius = 1.1f;
    static constexpr float kSidePointOffset = 1.0f;

    // Builds one hidden body under `parent` and returns its root (PlayerScript on it).
    // `characters` gives the rig one extras child per character with extras; both must outlive it.
    static engine::SceneObject& Build(engine::SceneObject& parent, const engine::SpriteLibrary& sprites,
                                      const std::vector<DefinitionsManager::Item>& characters,
                                      const engine::Sprite* emptySprite);
    // A match sprite by name: the library's when it has one, else the game's plain built-in shape
    // ("pellet", "pelletShadow", "aimLine", "aimGuide", "moveArrow", "kingCrown", "footPuff",
    // "hitPuff", "deathBurst", "spark"). Null for any other name missing from the library.
    static const engine::Sprite* BuiltInSprite(const engine::SpriteLibrary* sprites, std::string_view name);
    // The same as a template for the body pool.
    static engine::Template Make(const engine::SpriteLibrary& sprites,
                                 const std::vector<DefinitionsManager::Item>& characters,
                                 const engine::Sprite* emptySprite);
};
