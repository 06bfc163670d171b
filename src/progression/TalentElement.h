#pragma once
// One talent slot of the talents screen: the icon, the level texts, a gauge that glides toward
// the level's share of the maximum, the highlight the roulette flashes, the burst shown where it
// lands, and an info bubble its button toggles. The references are filled by TalentsScreen;
// each may stay null.
#include "engine/core/Behaviour.h"

namespace engine {
class Animator;
class SceneObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class TalentElement : public engine::Behaviour {
public:
    // Share of the remaining way the gauge moves each frame.
    static constexpr float kFillGlide = 0.028224f;
    static constexpr const char* kUpgradeEffectClip = "Play";

    engine::ui::Text* levelAmountText = nullptr;
    engine::ui::Text* levelText = nullptr;
    engine::ui::Text* nameText = nullptr;
    engine::ui::Image* itemImage = nullptr;
    engine::ui::Image* slotImage = nullptr;
    engine::SceneObject* guideHand = nullptr;
    engine::Animator* starAnimations = nullptr;    // the slot's highlight
    engine::SceneObject* upgradeEffect = nullptr;  // the burst on the landing slot; an Animator on it plays
    engine::ui::Image* fillImage = nullptr;
    float wantedFill = 0;
    float currentFill = 0;
    engine::SceneObject* infoHolder = nullptr;
    engine::ui::Text* infoName = nullptr;
    engine::ui::Text* infoDesc = nullptr;

    // The slot's button: toggles the info bubble.
    void PressThisTalent();
    // `force` shows the target at once instead of gliding to it.
    void SetTargetFill(float targetFill, bool force);
    // Shows and plays the landing burst.
    void PlayUpgradeEffect();

    void Update(float dt) override;

private:
    void ShowFill();
};
