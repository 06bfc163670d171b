#pragma once
// The upgrade screen, built in code and handed to the CollectionManager: the upgraded item's
// picture, its old and new level, one animated row per stat entry, and a continue button that
// appears once the rows have counted up.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"

class CollectionManager;
namespace engine {
class Animator;
class SceneObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class UpgradeScreen : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 41;  // over the menus and the profile, under the level-up screen
    static constexpr const char* kOpenClip = "UpgradeIn";

    // Builds the screen under `canvasParent` (inside its canvas when it has one, else in a new
    // canvas made there), hidden, and fills the collection manager's upgrade screen references
    // and stat row template.
    static UpgradeScreen& Build(engine::SceneObject& canvasParent, CollectionManager& collection);

    explicit UpgradeScreen(CollectionManager& collection);
    ~UpgradeScreen() override;

    // Pops the panel in whenever the screen is shown.
    void OnEnable() override;
    void Update(float dt) override;

    engine::ui::Text* titleText = nullptr;
    engine::ui::Text* continueText = nullptr;
    engine::ui::Button* continueButton = nullptr;
    engine::Animator* openAnim = nullptr;

private:
    CollectionManager* collection_;
    engine::ui::Text* statsCaption_ = nullptr;
    const engine::Sprite* rowSprite_ = nullptr;
    const engine::Sprite* trackSprite_ = nullptr;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
