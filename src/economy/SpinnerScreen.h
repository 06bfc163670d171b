#pragma once
// The prize wheel screen: the big wheel with its pointer, the spin button with its price (free or
// an advert), the countdown shown instead when no spin is left, the prize banner after a landing,
// and the close button, which is off while a spin runs. Drawn from SpinnerManager's view.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

class SpinnerManager;
class PriceSlot;
class WheelGraphic;
namespace engine {
class SceneObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class SpinnerScreen : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 34;

    static SpinnerScreen& Build(engine::SceneObject& parent, SpinnerManager& manager);
    explicit SpinnerScreen(SpinnerManager& manager);

    void Redraw();

    WheelGraphic* wheel = nullptr;
    engine::SceneObject* spinButton = nullptr;
    engine::ui::Button* spinButtonButton = nullptr;
    engine::SceneObject* onCooldown = nullptr;
    engine::ui::Text* timerText = nullptr;
    engine::ui::Button* exitButton = nullptr;
    engine::SceneObject* prizeBanner = nullptr;
    engine::ui::Text* prizeText = nullptr;
    engine::ui::Text* jackpotText = nullptr;
    engine::SceneObject* goodLuck = nullptr;  // instead of the button while the wheel turns
    PriceSlot* priceSlot = nullptr;

private:
    SpinnerManager* manager_;
    int landingsSeen_ = 0;
    engine::Subscription spinnerSub_;
    engine::Subscription timersSub_;
    engine::Subscription backSub_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
