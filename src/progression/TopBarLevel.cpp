/*
 * Builds a level badge and an experience bar as scene objects, then hands pointers to the two
 * texts and the bar to the level manager, which fills them in. The behaviour owns the generated
 * sprites and does not touch the texts again after building. Its destructor takes the pointers
 * back out of the manager, so they do not outlive the objects they point to.
 */
#include "progression/TopBarLevel.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progression/LevelManager.h"
#include "ui/ScreenStyle.h"

using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
using S = ScreenStyle;
namespace ui = engine::ui;

TopBarLevel::TopBarLevel(LevelManager& levels) : levels_(&levels) {}

TopBarLevel::~TopBarLevel() {
    // When another manager, or none, is the current instance, levels_ is only compared and never
    // dereferenced.
    if (LevelManager::instance != levels_) return;
    levels_->topBarLevelText = nullptr;
    levels_->topBarXpText = nullptr;
    levels_->topBarXpBarToScale = nullptr;
}

TopBarLevel& TopBarLevel::Build(SceneObject& parent, LevelManager& levels) {
    SceneObject& root = S::Element(parent, "TopBarLevel", {0, 1}, {kWidth, kHeight}, {24, -16}, {0, 1});
    TopBarLevel& self = root.AddBehaviour<TopBarLevel>(levels);
    // Images hold plain pointers, so the vector owns the sprites. Its growth moves the
    // unique_ptrs, not the sprites, and earlier pointers stay valid.
    auto keep = [&self](std::unique_ptr<Sprite> s) -> const Sprite* {
        self.sprites_.push_back(std::move(s));
        return self.sprites_.back().get();
    };

    // The bar sits behind the badge's right half, so the badge reads as its cap.
    SceneObject& track = S::Element(root, "XpTrack", {0, 0.5f}, {kWidth - 70, 64}, {70, 0}, {0, 0.5f});
    track.AddBehaviour<ui::Image>().sprite = keep(S::Panel("topBarXpTrack", {kWidth - 70, 64}, 26, S::kOutline, 0, 6));
    SceneObject& fillArea = S::Stretched(track, "FillArea", 58, 10, 16, 16);
    SceneObject& bar = S::Stretched(fillArea, "TopBarXpBarToScale");
    // With the pivot on the left edge, scaling the bar sideways moves only its right end.
    bar.GetBehaviour<ui::RectTransform>()->pivot = {0, 0.5f};
    bar.AddBehaviour<ui::Image>().color = S::kGreen;
    auto& xp = S::Label(S::Stretched(track, "TopBarXpText", 58, 0, 16, 6), "", 34, true, S::kWhite, S::kOutline);

    SceneObject& badge = S::Element(root, "LevelBadge", {0, 0.5f}, {kHeight, kHeight}, {0, 0}, {0, 0.5f});
    badge.AddBehaviour<ui::Image>().sprite = keep(S::Disc("topBarLevelBadge", kHeight, S::kSun, 7, 8));
    auto& level = S::Label(S::Stretched(badge, "TopBarLevelText", 0, 0, 8, 8), "1", 54, true, S::kWhite, S::kOutline);

    levels.topBarLevelText = &level;
    levels.topBarXpText = &xp;
    levels.topBarXpBarToScale = &bar;
    // Comes after the three assignments, since the manager reaches the new texts and bar through
    // them.
    levels.UpdateTopBarLevel();
    return self;
}
