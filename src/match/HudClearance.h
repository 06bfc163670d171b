#pragma once
// Keeps the local fighter in sight under the top of the interface: the camera keeps the view inside
// the arena, so at its edges and corners the fighter walks under the scoreboard, the streak counter
// or the kill feed. A panel the fighter stands under fades until the fighter leaves it; the view
// itself never moves for the interface.
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class SceneObject;
namespace ui {
class CanvasGroup;
}
}  // namespace engine

class HudClearance : public engine::Behaviour {
public:
    // A covering panel's opacity, and how fast it gets there and back (share per second).
    static constexpr float kCoveringAlpha = 0.3f;
    static constexpr float kFadeSpeed = 10;
    // Canvas pixels around the fighter's centre that count as the fighter (its body and name).
    static constexpr float kFighterReach = 70;

    struct Panel {
        // The panel's extent: these parts while shown, and the shown rows of these lists.
        std::vector<engine::SceneObject*> parts;
        std::vector<engine::SceneObject*> lists;
        // Faded together while the fighter is under any part of the panel.
        std::vector<engine::ui::CanvasGroup*> fades;
    };

    // The local fighter's place on the canvas while it is in the arena; empty while it is not.
    std::function<std::optional<engine::Vec2>()> fighterCanvasPosition;

    void AddPanel(Panel panel);
    void Update(float dt) override;
    // Whether the fighter stood under panel `i` at the last update.
    bool covering(size_t i) const { return i < covering_.size() && covering_[i]; }

private:
    bool Covers(const Panel& panel, engine::Vec2 fighter) const;
    // The object's frame on the canvas; the panels share most of their parents, so each parent's
    // frame is worked out once an update.
    engine::ui::CanvasFrame FrameOf(const engine::SceneObject& o) const;

    std::vector<Panel> panels_;
    std::vector<bool> covering_;
    mutable std::vector<std::pair<const engine::SceneObject*, engine::ui::CanvasFrame>> frames_;  // this update's
};
