#pragma once
// The quit question over the menu: quit or stay. A back press while it is open means stay.
#include <memory>
#include <vector>

#include "app/QuitPrompt.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

namespace engine {
class Animator;
class SceneObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class QuitScreen : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 90;  // over every menu screen
    static constexpr const char* kOpenClip = "QuitIn";

    static QuitScreen& Build(engine::SceneObject& canvasParent, QuitPrompt& prompt);

    explicit QuitScreen(QuitPrompt& prompt);

    void Update(float dt) override;

    engine::ui::Text* titleText = nullptr;
    engine::ui::Text* questionText = nullptr;
    engine::ui::Button* quitButton = nullptr;
    engine::ui::Button* stayButton = nullptr;

private:
    void ApplyView();

    QuitPrompt* prompt_;
    engine::Animator* anim_ = nullptr;
    engine::ui::Text* quitText_ = nullptr;
    engine::ui::Text* stayText_ = nullptr;
    engine::Subscription subscription_;
    engine::Subscription languageSubscription_;
    engine::Subscription backSubscription_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
