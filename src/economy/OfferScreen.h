#pragma once
// The offer screen: names what the player is missing (or the currency asked for) and shows the
// product cards that sell it. Drawn from the store's offer view.
#include <memory>
#include <vector>

#include "economy/StoreElement.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

class StoreManager;
namespace engine {
class SceneObject;
namespace ui {
class Text;
}
}  // namespace engine

class OfferScreen : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 43;  // over the weapon list, upgrade and level-up screens a refusal can come from

    static OfferScreen& Build(engine::SceneObject& parent, StoreManager& store);
    explicit OfferScreen(StoreManager& store);
    void Redraw();

    engine::ui::Text* offerScreenTitleText = nullptr;
    engine::SceneObject* offerScreenContentHolder = nullptr;
    engine::ui::Text* emptyText = nullptr;  // shown when nothing sells the currency here

private:
    StoreManager* store_;
    std::unique_ptr<StoreElement::Look> look_;
    engine::Subscription sub_;
    engine::Subscription backSub_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
    std::vector<engine::SceneObject*> shown_;  // scratch of Redraw, kept for its room
};
