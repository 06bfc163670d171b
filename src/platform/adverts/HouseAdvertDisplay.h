#pragma once
// The house advert on screen: a full-screen canvas over everything that plays a short promo of the
// game (an arena with fighters trading pellets, the title, a call to play) with the seconds left
// and a close button. It runs the advert's clock from the frame loop.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"

namespace engine {
class SceneObject;
}

namespace platform {

class HouseAdverts;

class HouseAdvertDisplay : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 200;  // over every screen of the game

    // Builds the display under `parent` for `adverts` (which must outlive it).
    static HouseAdvertDisplay& Build(engine::SceneObject& parent, HouseAdverts& adverts);

    explicit HouseAdvertDisplay(HouseAdverts& adverts) : adverts_(&adverts) {}
    void Update(float dt) override;

    engine::SceneObject* screen = nullptr;       // shown while an advert plays
    engine::SceneObject* closeButton = nullptr;  // the X in the corner

private:
    HouseAdverts* adverts_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};

}  // namespace platform
