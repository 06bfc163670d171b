#pragma once
// One product card: background, picture or item lines, name or amount, savings and value badges,
// the price. Cards are pooled children of a group and filled from the store's card views; pressing
// one buys its product.
#include <cstdint>
#include <memory>
#include <vector>

#include "economy/StoreManager.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"

class PriceSlot;
namespace engine {
class SceneObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class StoreElement : public engine::Behaviour {
public:
    static constexpr engine::Vec2 kSize{300, 420};

    // The pictures every card shares; made once by the screen that owns the cards.
    struct Look {
        std::vector<std::unique_ptr<engine::Sprite>> owned;
        const engine::Sprite* card = nullptr;
        const engine::Sprite* ribbon = nullptr;
        const engine::Sprite* badge = nullptr;
        const engine::Sprite* pricePill = nullptr;
        const engine::Sprite* plus = nullptr;
        const engine::Sprite* play = nullptr;
        const engine::Sprite* glow = nullptr;
        static std::unique_ptr<Look> Make();
    };

    // A new card inside `group`.
    static StoreElement& Build(engine::SceneObject& group, const Look& look);
    // Fills every part from the view; a card whose product is not available hides itself.
    void Show(const StoreManager::CardView& card);
    // The card was pressed: click, the new tag goes, and the product is bought. A second press in
    // the same frame (one tap seen twice) buys nothing more.
    void BuyThisElement();

    const StoreManager::Product* thisProduct = nullptr;
    engine::ui::Text* nameText = nullptr;
    engine::ui::Text* descText = nullptr;
    engine::ui::Text* amountText = nullptr;
    engine::ui::Text* savingsText = nullptr;
    engine::ui::Text* extraValueText = nullptr;
    engine::ui::Text* extraInfoText = nullptr;
    engine::ui::Image* itemImage = nullptr;
    engine::ui::Image* slotImage = nullptr;
    const engine::Sprite* defaultSlotImage = nullptr;
    engine::SceneObject* singleItem = nullptr;
    engine::SceneObject* multipleItems = nullptr;
    engine::SceneObject* savingsHolder = nullptr;
    engine::SceneObject* extraValueHolder = nullptr;
    engine::SceneObject* extraInfoHolder = nullptr;
    engine::SceneObject* newTag = nullptr;
    PriceSlot* priceSlot = nullptr;

private:
    int64_t lastPressFrame_ = -1;
};
