#pragma once
// The talents screen, built in code and handed to the TalentsManager: one slot per talent in two
// rows (gauge, icon, level badge, name, the roulette highlight and the landing burst), the info
// bubbles over them, the upgrade button with its coin price, the locked button shown instead
// when nothing can grow, the upgrading indicator, and a close button. Hidden until
// TalentsManager::OpenTalentsScreen.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"

class TalentElement;
class TalentsManager;
namespace engine {
class SceneObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class TalentsScreen : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 30;  // over the menus, under the pop-ups
    static constexpr int kSlotsPerRow = 7;

    // Builds the screen under `canvasParent` (inside its canvas when it has one, else in a new
    // canvas made there) with a slot for every talent of DefinitionsManager::instance, fills the
    // manager's screen parts and refreshes it once. The returned behaviour sits on
    // `manager.talentsScreen`.
    static TalentsScreen& Build(engine::SceneObject& canvasParent, TalentsManager& manager);

    explicit TalentsScreen(TalentsManager& manager);

    // Keeps the decorations the manager does not own in step: badges, locks, captions.
    void Update(float dt) override;
    void Refresh();

    std::vector<TalentElement*> slots;
    engine::ui::Button* upgradeButtonButton = nullptr;
    engine::ui::Button* closeButton = nullptr;
    engine::ui::Text* titleText = nullptr;
    engine::ui::Text* progressText = nullptr;  // upgrades made of all there are
    engine::ui::Text* upgradeCaption = nullptr;
    engine::ui::Text* lockedCaption = nullptr;
    engine::ui::Text* upgradingCaption = nullptr;

private:
    struct SlotDecor {
        engine::SceneObject* levelBadge = nullptr;
        engine::SceneObject* lock = nullptr;
        engine::ui::Text* lockText = nullptr;
    };
    TalentsManager* manager_;
    std::vector<SlotDecor> decor_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
