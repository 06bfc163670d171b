/*
 * Shows one badge's count as a small ball that hides at zero, refreshed whenever the badge manager
 * reports a change.
 */
#include "progression/NotiBall.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ScreenStyle.h"

using S = ScreenStyle;

namespace {
// Both sprites are made once, on the first call, and shared by every ball for the rest of the
// program.
const engine::Sprite& BallSprite(bool green) {
    static const auto red = S::Disc("notiBall", NotiBall::kSize, S::kCoral, 5, 3);
    static const auto ready = S::Disc("notiBallGreen", NotiBall::kSize, S::kGreen, 5, 3);
    return green ? *ready : *red;
}
}  // namespace

NotiBall::NotiBall(NotiBallsManager& manager, NotiBallsManager::Badge badge) : badge_(badge) {
    NotiBallsManager* m = &manager;
    subscription_ = manager.changed.Subscribe([this, m] { UpdateNotiBall(m->Count(badge_)); });
}

NotiBall& NotiBall::Build(engine::SceneObject& parent, NotiBallsManager& manager, NotiBallsManager::Badge badge,
                          engine::Vec2 anchor, engine::Vec2 position, bool green) {
    engine::SceneObject& holder = S::Element(parent, "NotiBall", anchor, {kSize, kSize}, position);
    NotiBall& self = holder.AddBehaviour<NotiBall>(manager, badge);
    // The visible part is a child, so hiding it leaves the holder and its NotiBall active.
    engine::SceneObject& ball = S::Stretched(holder, "Ball");
    auto& image = ball.AddBehaviour<engine::ui::Image>();
    image.sprite = &BallSprite(green);
    image.raycastTarget = false;
    self.ball = &ball;
    self.amountText = &S::Label(S::Stretched(ball, "Amount", 0, 0, 3, 3), "", 32, true, S::kWhite, S::kOutline);
    // The subscription reports later changes only, so the present count is drawn here.
    self.UpdateNotiBall(manager.Count(badge));
    return self;
}

void NotiBall::UpdateNotiBall(int value) {
    if (amountText) amountText->text = std::to_string(value);
    if (ball) ball->SetActive(value > 0);
}
