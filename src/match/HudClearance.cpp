#include "match/HudClearance.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

using engine::SceneObject;
using engine::Vec2;

namespace {
// The fighter's reach overlaps a rectangle on the canvas.
bool Reaches(const engine::Rect& r, Vec2 fighter) {
    const float reach = HudClearance::kFighterReach;
    return engine::Rect{r.x - reach, r.y - reach, r.w + 2 * reach, r.h + 2 * reach}.Contains(fighter);
}
bool Under(const SceneObject& part, Vec2 fighter) {
    return part.activeInHierarchy() && Reaches(engine::ui::RectTransform::CanvasRectOf(part), fighter);
}
}  // namespace

void HudClearance::AddPanel(Panel panel) {
    panels_.push_back(std::move(panel));
    covering_.push_back(false);
}

bool HudClearance::Covers(const Panel& panel, Vec2 fighter) const {
    for (const SceneObject* part : panel.parts)
        if (part && Under(*part, fighter)) return true;
    for (const SceneObject* list : panel.lists) {
        // The rows of a hidden list are hidden; a shown list's rows are placed from its frame,
        // worked out once instead of once a row.
        if (!list || !list->activeInHierarchy()) continue;
        const engine::ui::CanvasFrame frame = engine::ui::RectTransform::FrameOf(*list);
        for (size_t i = 0; i < list->childCount(); ++i) {
            const SceneObject& row = *list->child(i);
            if (row.activeSelf() && Reaches(engine::ui::RectTransform::ChildFrame(frame, row).canvasRect(), fighter))
                return true;
        }
    }
    return false;
}

void HudClearance::Update(float dt) {
    const std::optional<Vec2> fighter = fighterCanvasPosition ? fighterCanvasPosition() : std::nullopt;
    const float step = std::clamp(dt * kFadeSpeed, 0.0f, 1.0f);
    for (size_t i = 0; i < panels_.size(); ++i) {
        covering_[i] = fighter && Covers(panels_[i], *fighter);
        const float target = covering_[i] ? kCoveringAlpha : 1.0f;
        for (engine::ui::CanvasGroup* fade : panels_[i].fades)
            if (fade) {
                fade->alpha = engine::Lerp(fade->alpha, target, step);
                if (std::abs(fade->alpha - target) < 0.01f) fade->alpha = target;  // settled
            }
    }
}
