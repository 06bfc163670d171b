#pragma once
// The upgrade screen, built in code, drawn from the CollectionManager's upgrade view: the upgraded
// item's picture, its old and new level, one animated row per stat entry, and a continue button
// that appears once the rows have counted up.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "progression/CollectionManager.h"

namespace engine {
class Animator;
class SceneObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class UpgradeScreen : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 41;  // over the menus and the profile, under the level-up screen
    static constexpr const char* kOpenClip = "UpgradeIn";

    // Builds the screen under `canvasParent` (inside its canvas when it has one, else in a new
    // canvas made there), hidden until the collection manager shows an upgrade.
    static UpgradeScreen& Build(engine::SceneObject& canvasParent, CollectionManager& collection);

    explicit UpgradeScreen(CollectionManager& collection);

    // Pops the panel in whenever the screen is shown.
    void OnEnable() override;
    void Update(float dt) override;

    engine::ui::Text* titleText = nullptr;
    engine::ui::Text* continueText = nullptr;
    engine::ui::Button* continueButton = nullptr;
    engine::Animator* openAnim = nullptr;
    engine::ui::Image* weaponImage = nullptr;
    engine::ui::Text* oldLevelText = nullptr;
    engine::ui::Text* newLevelText = nullptr;
    engine::SceneObject* statsHolder = nullptr;  // children carry a StatElement

private:
    void ApplyView();
    void ShowUpgrade(const CollectionManager::UpgradeView& view);

    CollectionManager* collection_;
    engine::Subscription subscription_;
    engine::Subscription languageSubscription_;
    engine::Subscription backSubscription_;
    int32_t opens_ = 0;  // the view's upgrade last drawn
    engine::ui::Text* statsCaption_ = nullptr;
    const engine::Sprite* rowSprite_ = nullptr;
    const engine::Sprite* trackSprite_ = nullptr;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
