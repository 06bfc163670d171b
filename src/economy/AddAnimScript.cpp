/*
 * Flies an icon from one scene object to another. Spawn resets the flight, picks a random bend,
 * curve and speed, and switches the object on; Update then moves, fades and shrinks it until it
 * arrives and is switched off, ready for another Spawn. Progress comes from the distance left, not
 * from time, so a goal that moves is followed.
 */
#include "economy/AddAnimScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace ui = engine::ui;
using engine::Vec2;

namespace {
// Canvas points (y down) of an object's centre; its own position when it is not an interface element.
Vec2 CentreOf(const engine::SceneObject& o) {
    if (o.GetBehaviour<ui::RectTransform>()) return ui::RectTransform::CanvasRectOf(o).center();
    return o.worldPosition();
}

// All three curves are zero at 0 and 1, so the bend vanishes at both ends. They peak at progress
// 0.5, 0.25 and about 0.71.
float Arch(float t) { return std::sin(t * 3.14159265f); }
// Progress drops below 0 when the goal moves further away than it was at the start; the clamp
// keeps that out of the square root.
float EarlyArch(float t) { return std::sin(std::sqrt(std::clamp(t, 0.0f, 1.0f)) * 3.14159265f); }
float LateArch(float t) { return std::sin(t * t * 3.14159265f); }

// Places the icon so its centre sits on a canvas point.
void PlaceAt(engine::SceneObject& icon, Vec2 canvasPoint) {
    auto* rt = icon.GetBehaviour<ui::RectTransform>();
    if (!rt || !icon.parent()) {
        icon.SetLocalPosition({canvasPoint.x, canvasPoint.y, 0});
        return;
    }
    const engine::Rect parent = ui::RectTransform::CanvasRectOf(*icon.parent());
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    // Canvas y runs down and anchored y runs up, hence the swapped subtraction: with the parent's
    // centre at (500, 300), the point (600, 200) becomes (100, 100).
    rt->anchoredPosition = {canvasPoint.x - parent.center().x, parent.center().y - canvasPoint.y};
}
}  // namespace

void AddAnimScript::Spawn(engine::SceneObject* spawn, engine::SceneObject* goali) {
    start = spawn;
    goal = goali;
    ++spawnCount;
    if (curves.empty()) curves = {Arch, EarlyArch, LateArch};
    if (goal)
        if (auto* goalImage = goal->GetBehaviour<ui::Image>(); goalImage && symbol) symbol->sprite = goalImage->sprite;
    randomCurve = {engine::Random::Range(-200.0f, 200.0f), engine::Random::Range(-200.0f, 200.0f)};
    object().SetActive(true);
    startPoint = spawn ? CentreOf(*spawn) : Vec2{};
    PlaceAt(object(), startPoint);
    startDistance = goal ? engine::Distance(startPoint, CentreOf(*goal)) : 0;
    selectedCurve = curves[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(curves.size())))];
    if (canvasGroup) canvasGroup->alpha = 0;
    speed = engine::Random::Range(1.1f, 1.6f);
    scaleIncrease = 2;
    progress = 0;
}

void AddAnimScript::Update(float dt) {
    // Also guards the division by startDistance below.
    if (!goal || startDistance <= 0) {
        object().SetActive(false);
        return;
    }
    const float p = progress;
    // Stays 1 until progress 0.8, then rises to 2 at the goal; at 0.9 it is 1.5.
    const float boost = 2 - std::min((1 - p) / 0.2f, 1.0f);
    const float step = std::clamp(dt * boost * speed * (3 * p + 1), 0.0f, 1.0f);
    auto* rt = object().GetBehaviour<ui::RectTransform>();
    const Vec2 here = rt ? ui::RectTransform::CanvasRectOf(object()).center()
                         : Vec2{object().localPosition().x, object().localPosition().y};
    // The bend is drawn on the icon's child, so the object itself moves straight.
    const Vec2 target = CentreOf(*goal);
    const Vec2 next = here + (target - here) * step;
    PlaceAt(object(), next);
    progress = 1 - engine::Distance(next, target) / startDistance;
    if (object().childCount() > 0)
        if (auto* crt = object().child(0)->GetBehaviour<ui::RectTransform>())
            crt->anchoredPosition = randomCurve * (selectedCurve ? selectedCurve(progress) : 0);
    // Fades in with progress, then out over the last tenth: 0.95 gives 0.95 * 0.5 = 0.475.
    if (canvasGroup) canvasGroup->alpha = progress <= 0.9f ? progress : progress * (1 - (progress - 0.9f) / 0.1f);
    const float s = scaleIncrease * (1 - progress) + 1;
    object().SetLocalScale({s, s});
    // Each step covers a share of the distance left, so the goal may only be approached; this
    // close counts as arrived.
    if (progress > 0.999f) object().SetActive(false);
}
