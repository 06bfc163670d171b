#pragma once
// One number badge: a red ball with a count, shown exactly while its count is above 0. It follows
// one of the NotiBallsManager's counts.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "progression/NotiBallsManager.h"

namespace engine {
class SceneObject;
namespace ui {
class Text;
}
}  // namespace engine

class NotiBall : public engine::Behaviour {
public:
    static constexpr float kSize = 56;

    // A badge at `position` from `anchor` of `parent`, following `badge`; red, or green for the
    // upgrades that are ready.
    static NotiBall& Build(engine::SceneObject& parent, NotiBallsManager& manager, NotiBallsManager::Badge badge,
                           engine::Vec2 anchor = {1, 1}, engine::Vec2 position = {-8, -8}, bool green = false);

    NotiBall(NotiBallsManager& manager, NotiBallsManager::Badge badge);

    // Text = the value; the ball is shown exactly when it is above 0.
    void UpdateNotiBall(int value);

    engine::ui::Text* amountText = nullptr;
    engine::SceneObject* ball = nullptr;  // what shows and hides (a child, so this keeps hearing)

private:
    NotiBallsManager::Badge badge_;
    engine::Subscription subscription_;
};
