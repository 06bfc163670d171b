#pragma once
// Pieces every economy screen shares: the round close button, the "+" badge, the wheel and price
// texts in both languages, and the pop-in of a pop-up as it is shown.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

struct EconomyLook {
    static const std::vector<std::string> kFree;
    static const std::vector<std::string> kWatchAnAd;
    static const std::vector<std::string> kNextSpin;
    static const std::vector<std::string> kPrizeWheel;

    // A coral disc with a white cross, `size` pixels.
    static std::unique_ptr<engine::Sprite> CloseSprite(std::string name, float size = 110);
    // A green disc with a white plus, `size` pixels.
    static std::unique_ptr<engine::Sprite> PlusSprite(std::string name, float size);
    // A close button at `anchor` of `parent` that calls `onClose`.
    static engine::SceneObject& CloseButton(engine::SceneObject& parent, const engine::Sprite* sprite,
                                            engine::Vec2 anchor, engine::Vec2 position, std::function<void()> onClose);
    // Plays `clip` whenever `screen` goes from hidden to shown across `redraw`.
    static void RedrawPoppingIn(engine::SceneObject& screen, engine::Animator* anim, const char* clip,
                                const std::function<void()>& redraw);
};
