#pragma once
// The talents screen, built in code and drawn from the TalentsManager's view: one slot per talent
// in two rows (gauge, icon, level badge, name, the roulette highlight and the landing burst), the
// info bubbles over them, the upgrade button with its coin price, the locked button shown instead
// when nothing can grow, the upgrading indicator, and a close button. Hidden until the manager
// opens it; each roulette step the manager announces flashes its slot here.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "progression/TalentsManager.h"

class TalentElement;
namespace engine {
class SceneObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class TalentsScreen : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 30;  // over the menus, under the pop-ups
    static constexpr int kSlotsPerRow = 7;

    // Builds the screen under `canvasParent` (inside its canvas when it has one, else in a new
    // canvas made there) with a slot for every talent of DefinitionsManager::instance, and has the
    // manager refresh it once.
    static TalentsScreen& Build(engine::SceneObject& canvasParent, TalentsManager& manager);

    explicit TalentsScreen(TalentsManager& manager);

    // Keeps the captions in the selected language.
    void Update(float dt) override;

    std::vector<TalentElement*> slots;  // slot i shows talent i
    engine::SceneObject* upgradeButton = nullptr;
    engine::SceneObject* upgradeLocked = nullptr;
    engine::SceneObject* upgrading = nullptr;
    engine::ui::Text* upgradePriceText = nullptr;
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
        engine::ui::Text* counter = nullptr;  // level of maximum, on an open talent without a level
    };
    void ApplyView();
    void ShowStep(const TalentsManager::TeaseStep& step);
    // Opens `shown`'s bubble (none for null) and closes every other: one bubble at a time.
    void ShowOnlyBubbleOf(TalentElement* shown);
    void ApplyCaptions();

    TalentsManager* manager_;
    engine::ui::Image* upgradeImage_ = nullptr;
    engine::Subscription viewSubscription_;
    engine::Subscription teaseSubscription_;
    engine::Subscription backSubscription_;   // back closes the open screen
    engine::Subscription pressSubscription_;  // a press elsewhere closes the open bubble
    std::vector<SlotDecor> decor_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
