/*
 * Draws the store's offer view as a pop-up with a centred row of cards. Build creates the frame
 * once and subscribes to the store; each change then runs Redraw, which reuses cards from earlier
 * offers. Closing goes through the store, by the button or the back route, and the screen hides
 * when a redraw finds the view no longer shown.
 */
#include "economy/OfferScreen.h"

#include "account/SettingsManager.h"
#include "account/TranslatedText.h"
#include "economy/EconomyLook.h"
#include "economy/StoreManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/BackRoute.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ScreenStyle.h"

using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
namespace ui = engine::ui;
using S = ScreenStyle;

namespace {
constexpr float kCardStep = 330;
const std::vector<std::string> kNothing{"Earn more by playing and spinning the wheel!",
                                        "Ansaitse lisää pelaamalla ja pyörittämällä onnenpyörää!"};
}  // namespace

OfferScreen::OfferScreen(StoreManager& store) : store_(&store), look_(StoreElement::Look::Make()) {
    // The back route asks the store whether the offer is open, so this entry has no effect of its
    // own while the screen is hidden.
    backSub_ = engine::ui::BackRoute::Instance().RegisterClose(
        kSortOrder, [this] { return store_->offerView().shown; }, [this] { store_->CloseOfferScreen(); });
}

OfferScreen& OfferScreen::Build(SceneObject& parent, StoreManager& store) {
    SceneObject& screen = S::BeginScreen(parent, "OfferScreen", kSortOrder, "OfferCanvas");
    auto& self = screen.AddBehaviour<OfferScreen>(store);
    S::PopUpLook look{"offer", {1460, 700}, "OfferPop", 0.35f, 0.75f, {980, 130}, {0, 64}, S::kSky, 64};
    const S::PopUp pop = S::MakePopUp(screen, look, self.sprites_);
    self.offerScreenTitleText = pop.title;
    // Four card steps make the holder 1320 wide.
    self.offerScreenContentHolder = &S::Element(*pop.panel, "Content", {0.5f, 0.5f}, {kCardStep * 4, 440}, {-4, -20});
    self.emptyText = &TranslatedText::Set(
        S::Label(S::Element(*pop.panel, "Empty", {0.5f, 0.5f}, {1200, 120}, {-4, -10}), "", 44, true, S::kOutline),
        kNothing);
    self.emptyText->style.wrap = true;  // the Finnish runs to two lines
    self.sprites_.push_back(EconomyLook::CloseSprite("offerClose"));
    StoreManager* st = &store;
    // Takes the sprite just added at the back of the list, so nothing may be pushed between these
    // two steps.
    EconomyLook::CloseButton(*pop.panel, self.sprites_.back().get(), {1, 1}, {36, 36},
                             [st] { st->CloseOfferScreen(); });
    // Copied out because pop is local to Build while the listener below lives on.
    engine::Animator* anim = pop.anim;
    self.sub_ = store.offerChanged.Subscribe(
        [&self, anim] { EconomyLook::RedrawPoppingIn(self.object(), anim, "OfferPop", [&self] { self.Redraw(); }); });
    // Brings the new screen in line with the store's present view, without the opening clip.
    self.Redraw();
    return self;
}

void OfferScreen::Redraw() {
    const auto& v = store_->offerView();
    object().SetActive(v.shown);
    offerScreenTitleText->text = v.title;
    SceneObject& group = *offerScreenContentHolder;
    while (group.childCount() < v.cards.size()) StoreElement::Build(group, *look_);
    std::vector<SceneObject*>& shown = shown_;
    shown.clear();
    for (size_t i = 0; i < group.childCount(); ++i) {
        SceneObject* child = group.child(i);
        // Cards left over from a longer offer are hidden and kept for later use.
        if (i >= v.cards.size()) {
            child->SetActive(false);
            continue;
        }
        child->GetBehaviour<StoreElement>()->Show(v.cards[i]);
        // Show can leave a card inactive; only active ones get a place, so the row has no holes.
        if (child->activeSelf()) shown.push_back(child);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        // Centres the row on zero: two cards stand at -165 and 165, three at -330, 0 and 330. With
        // no cards the loop does not run, so size() - 1 cannot wrap around.
        const float x = (static_cast<float>(i) - static_cast<float>(shown.size() - 1) / 2) * kCardStep;
        shown[i]->GetBehaviour<ui::RectTransform>()->Place({0.5f, 0.5f}, StoreElement::kSize, {x, 0});
    }
    emptyText->object().SetActive(shown.empty());
}
