#pragma once
// A price as shown on a card or a button: one of three parts (free, advert, a currency amount),
// and an optional holder lit only when a currency price is affordable.
#include "economy/StoreManager.h"
#include "engine/core/Behaviour.h"

namespace engine {
class SceneObject;
namespace ui {
class Text;
}
}  // namespace engine

class PriceSlot : public engine::Behaviour {
public:
    // Shows the part for the view's kind and writes the currency price.
    void UpdateSlot(const StoreManager::PriceView& price);

    engine::SceneObject* free = nullptr;
    engine::SceneObject* ad = nullptr;
    engine::SceneObject* normal = nullptr;
    engine::ui::Text* normalPriceText = nullptr;
    engine::SceneObject* linkedAffordableHolder = nullptr;
    engine::SceneObject* notAffordableHolder = nullptr;  // the greyed price pill, shown otherwise
};
