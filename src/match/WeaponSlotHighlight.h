#pragma once
// Lights the weapon slot that "State" names and dims the rest; frames take the tier of the local
// player's weapons once a match has filled them.
#include <array>

#include "engine/core/Behaviour.h"

namespace engine {
class Animator;
class SceneObject;
namespace ui {
class CanvasGroup;
class Image;
}  // namespace ui
}  // namespace engine

class WeaponSlotHighlight : public engine::Behaviour {
public:
    engine::Animator* anim = nullptr;
    std::array<engine::SceneObject*, 4> slots{};
    std::array<engine::ui::CanvasGroup*, 4> groups{};
    std::array<engine::ui::Image*, 4> icons{};
    std::array<engine::ui::Image*, 4> frames{};

    void Update(float dt) override;

    // The tier's slot picture, else the plain frame in the tier's colour.
    static void ApplyTier(engine::ui::Image& frame, int tier);
};
