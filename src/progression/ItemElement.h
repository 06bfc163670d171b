#pragma once
// One item card of the item selection screen: the item's picture (or its layered character), its
// name and tier frame, its lock, level and stat bars with the next level's preview, and the
// buttons to equip and upgrade it.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/ui/PointerEvent.h"
#include "progression/DefinitionsManager.h"

class StatElement;
class UiCharacter;
namespace engine {
class SceneObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class ItemElement : public engine::Behaviour, public engine::ui::IPointerClickHandler {
public:
    static constexpr engine::Vec2 kSize{400, 830};
    static constexpr int kStatRows = 5;
    static constexpr float kLockedScale = 0.9f;
    static constexpr float kCharacterScale = 0.48f;
    // How the upgrade price reads: a player must tell "not enough coins" from "not unlocked yet".
    enum class PriceLook { Affordable, TooFewCoins, Locked };

    // A card under `group` (the template the screen copies when all its cards are in use).
    static ItemElement& Build(engine::SceneObject& group);

    void UpdateVisuals(const DefinitionsManager::Item* item);
    void PressThis();
    void EquipThis();
    void UpgradeThis();
    void PurchaseThis();
    void RemoveFromNew();

    void Update(float dt) override;
    // A tap anywhere on the card.
    void OnPointerClick(const engine::ui::PointerEvent&) override { PressThis(); }

    const DefinitionsManager::Item* linkedItem() const { return linkedItem_; }
    PriceLook priceLook() const { return priceLook_; }

    engine::SceneObject* characterHolder = nullptr;
    engine::SceneObject* lockedHolder = nullptr;
    engine::SceneObject* lockedByStreak = nullptr;
    engine::SceneObject* lockedBylevel = nullptr;
    engine::ui::Text *lockedLevelReqText = nullptr, *lockedStreakReqText = nullptr;
    engine::ui::Text *lockedLevelReqText2 = nullptr, *lockedStreakReqText2 = nullptr;
    engine::SceneObject* upgradeCanAffordFlash = nullptr;
    engine::SceneObject *equipButton = nullptr, *equippedButton = nullptr, *equipped = nullptr;
    engine::SceneObject* purchaseButton = nullptr;
    engine::ui::Text* purchasePriceSlot = nullptr;
    engine::SceneObject* upgradeButton = nullptr;
    engine::ui::Text* upgradePriceSlot = nullptr;
    engine::SceneObject* upgradeLockedMark = nullptr;  // a padlock in place of the coin while locked
    engine::SceneObject* maxedButton = nullptr;
    engine::ui::Image* itemImage = nullptr;
    engine::ui::Text* nameText = nullptr;
    engine::ui::Image* slotImage = nullptr;
    engine::SceneObject* newTag = nullptr;
    engine::ui::Image* statsBaseImage = nullptr;
    engine::ui::Text* levelText = nullptr;
    engine::SceneObject* bottomAmount = nullptr;
    std::vector<StatElement*> statsGroup;
    engine::SceneObject* statsHolder = nullptr;
    UiCharacter* strokeCharacter = nullptr;
    UiCharacter* character = nullptr;
    engine::SceneObject* clubSymbol = nullptr;

private:
    const DefinitionsManager::Item* linkedItem_ = nullptr;
    engine::SceneObject* card_ = nullptr;
    float flashClock_ = 0;
    PriceLook priceLook_ = PriceLook::Affordable;

    void ShowPrice(int32_t price, bool locked, int32_t coins);
};
