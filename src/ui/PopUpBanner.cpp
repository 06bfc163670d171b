/*
 * Builds the message banner and mirrors the manager's view on it. The manager's change event leads
 * to Redraw, which activates the banner and starts the show clip, or switches the animator to the
 * hide clip. The banner has to stay active while it fades, so Update is what finally deactivates
 * it. Sprites made during the build are owned by the banner object, as the image holds only a
 * plain pointer.
 */
#include "ui/PopUpBanner.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/PopUpManager.h"
#include "ui/ScreenStyle.h"

using engine::Vec2;
using S = ScreenStyle;

namespace {
constexpr Vec2 kBannerSize{1100, 130};
}

PopUpBanner::PopUpBanner(PopUpManager& manager) : manager_(&manager) {
    // The subscription starts before Build has filled in the widgets, which is why Redraw checks
    // for a missing banner.
    subscription_ = manager.changed.Subscribe([this] { Redraw(); });
}

PopUpBanner& PopUpBanner::Build(engine::SceneObject& parent, PopUpManager& manager) {
    engine::SceneObject& screen = S::BeginScreen(parent, "PopUpBanner", kSortOrder, "PopUpCanvas");
    PopUpBanner& self = screen.AddBehaviour<PopUpBanner>(manager);
    engine::SceneObject& banner = S::Element(screen, "popUpMessage", {0.5f, 1}, kBannerSize, {0, -215});
    auto& back = banner.AddBehaviour<engine::ui::Image>();
    back.sprite =
        self.sprites_.emplace_back(S::Panel("popUpBanner", kBannerSize, 40, S::kOutline.WithAlpha(0.92f), 6, 10)).get();
    back.raycastTarget = false;  // a message never takes a tap meant for the screen under it
    auto& group = banner.AddBehaviour<engine::ui::CanvasGroup>();
    group.blocksRaycasts = false;
    // The extra 10 units on the right and bottom match the panel's shadow, so the text centres on
    // the visible plate.
    self.popUpMessageText = &S::Label(S::Stretched(banner, "Text", 30, 0, 40, 10), "", 40, true, S::kWhite);
    self.popUpMessageText->style.wrap = true;

    auto& anim = banner.AddBehaviour<engine::Animator>();
    engine::AnimationClip show;
    show.name = "PopUpShow";
    show.duration = 0.25f;
    show.ease = engine::Ease::EaseOut;
    show.scale = engine::Tween<Vec2>{{0.6f, 0.6f}, {1, 1}};
    show.opacity = engine::Tween<float>{0, 1};
    anim.AddClip(show);
    engine::AnimationClip hide;
    hide.name = "PopUpHide";
    hide.duration = kHideSeconds;
    hide.scale = engine::Tween<Vec2>{{1, 1}, {0.9f, 0.9f}};
    hide.opacity = engine::Tween<float>{1, 0};
    anim.AddClip(hide);
    anim.MapState(0, "PopUpShow");
    anim.MapState(1, "PopUpHide");
    // The resting state is hidden, matching the view's initial state of 1.
    anim.SetInteger(engine::Animator::kState, 1);
    engine::ui::CanvasGroup* g = &group;
    anim.onOpacity = [g](float a) { g->alpha = a; };
    self.popUpMessage = &banner;
    self.anim = &anim;
    banner.SetActive(false);
    return self;
}

void PopUpBanner::Redraw() {
    if (!popUpMessage) return;
    const auto& view = manager_->view;
    if (view.state == 0) {
        // The banner may have been deactivated after its last fade, so it is woken before its
        // animator is used.
        popUpMessage->SetActive(true);
        popUpMessageText->text = view.text;
        // A message replacing another starts its drop-in again.
        anim->SetInteger(engine::Animator::kState, 1);
        anim->SetInteger(engine::Animator::kState, 0);
        anim->Play("PopUpShow");
    } else {
        anim->SetInteger(engine::Animator::kState, 1);
    }
}

// A stopped animator is not enough to go by: the show clip also ends, after 0.25 s, while the
// message must stay up. Hence the check for state 1.
void PopUpBanner::Update(float) {
    // Once the hide clip has played out the banner goes.
    if (popUpMessage && popUpMessage->activeSelf() && manager_->view.state == 1 && anim && !anim->isPlaying())
        popUpMessage->SetActive(false);
}
