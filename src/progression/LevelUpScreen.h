#pragma once
// The level-up screen, built in code, drawn from the LevelManager's view: a panel that pops in with
// the previous and the new level, a row of reward cards, and a continue button that steps through
// the queued levels.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

class LevelManager;
namespace engine {
class Animator;
class SceneObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

// One reward card: the reward's picture and amount on a slot, with a new-item mark.
class RewardElement : public engine::Behaviour {
public:
    engine::ui::Image* itemImage = nullptr;
    engine::ui::Text* amountText = nullptr;
    engine::ui::Image* slotImage = nullptr;
    engine::SceneObject* attention = nullptr;
};

class LevelUpScreen : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 42;  // over the menus, the profile and the upgrade screen; under the login
    static constexpr float kPopInSeconds = 0.45f;

    // Builds the screen under `canvasParent` (inside its canvas when it has one, else in a new
    // canvas made there), hidden until the level manager shows a level.
    static LevelUpScreen& Build(engine::SceneObject& canvasParent, LevelManager& levels);

    explicit LevelUpScreen(LevelManager& levels);

    void Update(float dt) override;

    engine::ui::Text* titleText = nullptr;
    engine::ui::Text* rewardsCaption = nullptr;
    engine::ui::Button* continueButton = nullptr;
    engine::ui::Text* oldLevelText = nullptr;
    engine::ui::Text* newLevelText = nullptr;
    engine::SceneObject* rewardsGroup = nullptr;  // children carry a RewardElement
    engine::Animator* anim = nullptr;

private:
    engine::SceneObject& MakeRewardCard(engine::SceneObject& parent) const;
    void ApplyView();

    LevelManager* levels_;
    engine::Subscription subscription_;
    engine::Subscription languageSubscription_;
    engine::Subscription backSubscription_;
    int32_t shows_ = 0;  // the view's showing last drawn
    const engine::Sprite* cardSprite_ = nullptr;
    const engine::Sprite* attentionSprite_ = nullptr;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
