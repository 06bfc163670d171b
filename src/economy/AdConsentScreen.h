#pragma once
// The consent screen before a rewarded advert: what the video pays, and the watch and no-thanks
// buttons. Drawn from the store's consent view. Also the overlay shown while an advert loads and
// plays (AdsManager's view), which holds the match's countdown.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

class StoreManager;
class AdsManager;
namespace engine {
class SceneObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class AdConsentScreen : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 46;  // over the offer screen, whose cards may ask for an advert

    static AdConsentScreen& Build(engine::SceneObject& parent, StoreManager& store);
    explicit AdConsentScreen(StoreManager& store) : store_(&store) {}
    void Redraw();

    engine::ui::Text* rewardText = nullptr;
    engine::ui::Button* agreeButton = nullptr;
    engine::ui::Button* disagreeButton = nullptr;

private:
    StoreManager* store_;
    engine::Subscription sub_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};

class AdShowingScreen : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 47;

    static AdShowingScreen& Build(engine::SceneObject& parent, AdsManager& ads);
    explicit AdShowingScreen(AdsManager& ads) : ads_(&ads) {}
    void Redraw();

private:
    AdsManager* ads_;
    engine::Subscription sub_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
