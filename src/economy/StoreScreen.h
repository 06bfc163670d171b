#pragma once
// The store screen: the wheel panel (a slowly turning wheel, the jackpot, the spin offer or its
// countdown) and the coins section's product cards, with a close button. Drawn from the store's
// and the wheel's views.
#include <memory>
#include <vector>

#include "economy/StoreElement.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

class StoreManager;
class SpinnerManager;
class PriceSlot;
class WheelGraphic;
namespace engine {
class SceneObject;
namespace ui {
class Text;
}
}  // namespace engine

class StoreScreen : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 32;
    static constexpr int kCardsPerRow = 3;

    static StoreScreen& Build(engine::SceneObject& parent, StoreManager& store, SpinnerManager* spinners);
    StoreScreen(StoreManager& store, SpinnerManager* spinners);

    void Redraw();
    // The cards shown in the coins section, in order (pooled children of the group).
    std::vector<StoreElement*> Cards() const;

    engine::SceneObject* coinsContentGroup = nullptr;
    WheelGraphic* storeWheel = nullptr;
    PriceSlot* storeSpinnerPriceSlot = nullptr;
    engine::SceneObject* storeSpinnerPriceHolder = nullptr;
    engine::SceneObject* storeSpinnerCooldownHolder = nullptr;
    engine::ui::Text* storeSpinnerJackpotText = nullptr;
    engine::ui::Text* storeSpinnerTimerText = nullptr;

private:
    StoreManager* store_;
    SpinnerManager* spinners_;
    std::unique_ptr<StoreElement::Look> look_;
    engine::Subscription storeSub_, spinnerSub_, timersSub_, backSub_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
