#pragma once
// The house advert on screen: a full-screen canvas over everything that plays a short promo of the
// game (an arena with fighters trading pellets, the title, a call to play) with the seconds left
// and a close button. It runs the advert's clock from the frame loop.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {
class SceneObject;
}

namespace platform {

class HouseAdverts;

class HouseAdvertDisplay : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 200;  // over every screen of the game

    // The game's colours the promo is drawn in, given by the game (its palette lives above us).
    struct Colours {
        engine::Color ink;   // outlines and dark text
        engine::Color gold;  // the title, the badge, the ring
        engine::Color sky;   // and the two below: the fighters
        engine::Color coral;
        engine::Color green;  // also the call to play
    };

    // Builds the display under `parent` for `adverts` (which must outlive it).
    static HouseAdvertDisplay& Build(engine::SceneObject& parent, HouseAdverts& adverts, const Colours& colours);

    explicit HouseAdvertDisplay(HouseAdverts& adverts) : adverts_(&adverts) {}
    void Update(float dt) override;

    engine::SceneObject* screen = nullptr;       // shown while an advert plays
    engine::SceneObject* closeButton = nullptr;  // the X in the corner

private:
    HouseAdverts* adverts_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};

}  // namespace platform
