/*
 * Keeps a screen of item cards in step with the manager's collectionView. Build makes the object
 * tree once, hides it and calls Redraw; from then on each collectionChanged event runs Redraw,
 * which shows or hides the screen, sets the title and refills the cards. The screen has no open
 * flag of its own: the close button and the back route both call CloseItemCollection, and
 * visibility follows collectionView.open at the next redraw.
 */
#include "progression/ItemCollectionScreen.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/BackRoute.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progression/CollectionManager.h"
#include "progression/ItemElement.h"
#include "ui/ScreenStyle.h"
#include "ui/ScrollRectEx.h"

using engine::SceneObject;
using engine::Vec2;
namespace ui = engine::ui;
using S = ScreenStyle;

// The widget pointers are still null here, as Build fills them afterwards, so collectionChanged
// must not fire between construction and the end of Build. The manager is held as a raw pointer
// and has to outlive the screen.
ItemCollectionScreen::ItemCollectionScreen(CollectionManager& manager) : manager_(&manager) {
    subscription_ = manager.collectionChanged.Subscribe([this] { Redraw(); });
    backSubscription_ = engine::ui::BackRoute::Instance().RegisterClose(
        kSortOrder, [this] { return manager_->collectionView.open; }, [this] { manager_->CloseItemCollection(); });
}

ItemCollectionScreen& ItemCollectionScreen::Build(SceneObject& parent, CollectionManager& manager) {
    SceneObject& holder = S::BeginScreen(parent, "ItemCollection", kSortOrder, "CollectionCanvas");
    auto& self = holder.AddBehaviour<ItemCollectionScreen>(manager);
    // Moves a sprite into sprites_ and returns a plain pointer for the image. Growing the vector
    // moves only the unique_ptrs, so pointers handed out earlier stay valid.
    auto keep = [&self](std::unique_ptr<engine::Sprite> s) { return self.sprites_.emplace_back(std::move(s)).get(); };

    SceneObject& screen = S::Stretched(holder, "itemSelectionScreen");
    self.itemSelectionScreen = &screen;
    screen.AddBehaviour<ui::Image>().color = S::kOutline.WithAlpha(0.82f);  // keeps taps off the menu

    // Close and the title keep to the left of the top bar: the currency counters stay in sight over
    // this screen while the player shops.
    SceneObject& ribbon = S::Element(screen, "Ribbon", {0, 1}, {1000, 120}, {180, -24}, {0, 1});
    ribbon.AddBehaviour<ui::Image>().sprite = keep(S::Panel("collectionRibbon", {1000, 120}, 32, S::kSky, 7, 10));
    self.itemSelectionTitleText =
        &S::Label(S::Stretched(ribbon, "Title", 16, 0, 16, 10), "", 58, true, S::kWhite, S::kOutline);
    self.itemSelectionTitleText->fitToWidth = true;

    SceneObject& close = S::Element(screen, "Close", {0, 1}, {110, 110}, {40, -29}, {0, 1});
    close.AddBehaviour<ui::Image>().sprite = keep(S::Disc("collectionClose", 110, S::kCoral, 6, 6));
    S::Label(S::Stretched(close, "X", 0, 0, 6, 6), "X", 56, true, S::kWhite, S::kOutline);
    CollectionManager* m = &manager;
    close.AddBehaviour<ui::Button>().onClick.AddListener([m] { m->CloseItemCollection(); });

    // A sideways list of cards; its view clips them and takes the drags.
    SceneObject& view = S::Stretched(screen, "View", 0, 170, 0, 40);
    auto& scroll = view.AddBehaviour<ScrollRectEx>();
    scroll.horizontal = true;
    scroll.vertical = false;
    view.AddBehaviour<ui::Image>().color = engine::Color::Clear();
    // Anchored and pivoted on the view's left edge, so x = 0 shows the start of the list, which
    // Redraw relies on. The width of 100 is only a starting value, since the fitter takes over the
    // width alone.
    SceneObject& group =
        S::Element(view, "itemSelectinGroup", {0, 0.5f}, {100, ItemElement::kSize.y}, {0, 0}, {0, 0.5f});
    auto& row = group.AddBehaviour<ui::HorizontalLayoutGroup>();
    row.spacing = 34;
    row.padding = {60, 60, 0, 0};
    row.childAlignment = ui::ChildAlignment::MiddleLeft;
    auto& fit = group.AddBehaviour<ui::ContentSizeFitter>();
    fit.fitWidth = true;
    fit.fitHeight = false;
    scroll.content = group.GetBehaviour<ui::RectTransform>();
    self.itemSelectinGroup = &group;

    // Hidden before the first Redraw, so a view that is already open counts as a fresh opening.
    screen.SetActive(false);
    self.Redraw();
    return self;
}

std::vector<ItemElement*> ItemCollectionScreen::ShownCards() const {
    std::vector<ItemElement*> cards;
    for (size_t i = 0; i < itemSelectinGroup->childCount(); ++i) {
        SceneObject* c = itemSelectinGroup->child(i);
        if (c->activeSelf())
            if (auto* card = c->GetBehaviour<ItemElement>()) cards.push_back(card);
    }
    return cards;
}

void ItemCollectionScreen::Redraw() {
    const auto& view = manager_->collectionView;
    // Read before SetActive changes it. A redraw of an already open screen keeps the player's
    // scroll position.
    const bool wasOpen = itemSelectionScreen->activeSelf();
    itemSelectionScreen->SetActive(view.open);
    if (!view.open) return;
    itemSelectionTitleText->text = view.title;
    // Cards are reused in their order; a longer list than ever before makes new ones at the end.
    for (size_t i = 0; i < view.items.size(); ++i) {
        // Build must add exactly one child at the end of the group, or child(i) below would be the
        // wrong card. With 4 cards and 6 items, i = 4 and i = 5 each build one.
        if (i >= itemSelectinGroup->childCount()) ItemElement::Build(*itemSelectinGroup);
        SceneObject* card = itemSelectinGroup->child(i);
        card->SetActive(true);
        card->GetBehaviour<ItemElement>()->UpdateVisuals(view.items[i]);
    }
    // With 6 cards and 4 items, cards 4 and 5 are hidden rather than destroyed, and ShownCards
    // skips them.
    for (size_t i = view.items.size(); i < itemSelectinGroup->childCount(); ++i)
        itemSelectinGroup->child(i)->SetActive(false);
    // A screen opened afresh starts at the first card.
    if (!wasOpen)
        if (auto* rt = itemSelectinGroup->GetBehaviour<ui::RectTransform>()) rt->anchoredPosition.x = 0;
}
