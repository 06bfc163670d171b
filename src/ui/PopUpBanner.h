#pragma once
// The pop-up message banner over every screen: drops in when the PopUpManager shows a message and
// fades away when its three seconds are over.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

class PopUpManager;
namespace engine {
class Animator;
class SceneObject;
namespace ui {
class Text;
}
}  // namespace engine

class PopUpBanner : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 90;  // over every screen
    static constexpr float kHideSeconds = 0.3f;

    static PopUpBanner& Build(engine::SceneObject& parent, PopUpManager& manager);
    explicit PopUpBanner(PopUpManager& manager);

    void Update(float dt) override;

    engine::SceneObject* popUpMessage = nullptr;  // the banner
    engine::Animator* anim = nullptr;             // "State" 0 shown, 1 hiding
    engine::ui::Text* popUpMessageText = nullptr;

private:
    void Redraw();
    PopUpManager* manager_;
    engine::Subscription subscription_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
