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
}  // namespace

engine::ui::CanvasFrame HudClearance::FrameOf(const SceneObject& o) const {
    for (const auto& [known, frame] : frames_)
        if (known == &o) return frame;
    // As RectTransform::FrameOf works it out, with the parents' frames taken from this update's.
    const engine::ui::CanvasFrame frame = engine::ui::RectTransform::FrameOf(
        o,
        [](const void* self, const SceneObject& parent) {
            return static_cast<const HudClearance*>(self)->FrameOf(parent);
        },
        this);
    frames_.emplace_back(&o, frame);
    return frame;
}

void HudClearance::AddPanel(Panel panel) {
    panels_.push_back(std::move(panel));
    covering_.push_back(false);
    // Room for the frames an update works out (parts, lists and their parents), made before play.
    size_t objects = 0;
    for (const Panel& p : panels_) objects += 8 * (p.parts.size() + p.lists.size());
    frames_.reserve(objects);
}

bool HudClearance::Covers(const Panel& panel, Vec2 fighter) const {
    for (const SceneObject* part : panel.parts)
        if (part && part->activeInHierarchy() && Reaches(FrameOf(*part).canvasRect(), fighter)) return true;
    for (const SceneObject* list : panel.lists) {
        // The rows of a hidden list are hidden.
        if (!list || !list->activeInHierarchy()) continue;
        const engine::ui::CanvasFrame frame = FrameOf(*list);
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
    frames_.clear();  // the interface may have moved since the last update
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
