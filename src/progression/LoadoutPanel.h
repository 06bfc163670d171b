#pragma once
// The menu's loadout panel: the class tabs, the selected class's character (menuCharacter over
// its outlined copy) with the button to change it, and the four weapon slots with their pictures,
// each opening its item selection screen. Draws CollectionManager::menuView.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

class ClassTab;
class CollectionManager;
class NotiBallsManager;
class UiCharacter;
namespace engine {
class SceneObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class LoadoutPanel : public engine::Behaviour {
public:
    static constexpr int kClasses = 4;
    static constexpr float kCharacterScale = 0.7f;

    // Builds the panel inside `parent` (a menu section) and tells the manager how many classes
    // its tabs make; `badges` may be null (no badges).
    static LoadoutPanel& Build(engine::SceneObject& parent, CollectionManager& manager, NotiBallsManager* badges);
    explicit LoadoutPanel(CollectionManager& manager);

    engine::SceneObject* classesTabsGroup = nullptr;
    std::vector<ClassTab*> tabs;
    std::array<engine::ui::Image*, 4> selectedWeaponImages{};  // selectedWeapon0image..3
    std::array<engine::ui::Image*, 4> selectedWeaponFrames{};
    std::array<engine::ui::Text*, 4> selectedWeaponNames{};
    UiCharacter* menuCharacter = nullptr;
    UiCharacter* menuCharacterStroke = nullptr;
    engine::ui::Text* characterName = nullptr;
    engine::SceneObject* changeCharacterButton = nullptr;
    std::array<engine::SceneObject*, 4> weaponButtons{};

private:
    void RedrawItems();
    void RedrawTabs();
    CollectionManager* manager_;
    engine::Subscription itemsSub_, tabsSub_, languageSub_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
