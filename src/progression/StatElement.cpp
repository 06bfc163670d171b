/*
 * Builds one stat row and plays its count-up by a single point. Build creates the name, the two
 * stacked bars, the amount and the hidden "+1", and stores pointers to them in the behaviour.
 * UpgradeEffect then sets the row to its state before the upgrade and starts a timed sequence,
 * which pops the "+1" and afterwards moves the bar and the number to the new amount. Starting the
 * effect again cancels the sequence before it, so a row can be reused at any time.
 */
#include "progression/StatElement.h"

#include <algorithm>
#include <string>

#include "account/TranslatedText.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/AudioManager.h"
#include "ui/ScreenStyle.h"

using engine::SceneObject;
using engine::Vec2;
using S = ScreenStyle;
namespace ui = engine::ui;

SceneObject& StatElement::Build(SceneObject& parent, const engine::Sprite* rowSprite,
                                const engine::Sprite* trackSprite) {
    SceneObject& row = S::Element(parent, "StatElement", {0.5f, 0.5f}, {kRowWidth, kRowHeight});
    auto& self = row.AddBehaviour<StatElement>();
    auto& back = row.AddBehaviour<ui::Image>();
    back.sprite = rowSprite;
    // Without a sprite the image is a plain rectangle and needs its own colour; with one, the
    // colour is left alone.
    if (!rowSprite) back.color = S::kPaper;

    SceneObject& name = S::Element(row, "StatNameText", {0, 0.5f}, {300, 70}, {28, 2}, {0, 0.5f});
    self.statNameText = &S::Label(name, "", kNameFontSize, true, S::kOutline);
    self.statNameText->style.hAlign = engine::HAlign::Left;
    self.statNameText->fitToWidth = true;  // the long names shrink to stay inside their column

    SceneObject& track = S::Element(row, "BarTrack", {0, 0.5f}, {kTrackWidth, 44}, {340, 2}, {0, 0.5f});
    auto& trackImage = track.AddBehaviour<ui::Image>();
    trackImage.sprite = trackSprite;
    if (!trackSprite) trackImage.color = S::kOutline;
    SceneObject& fill = S::Stretched(track, "FillArea", 8, 8, 8, 8);
    // The upgrade's bar is added before the current one, so it lies underneath and only the extra
    // point shows past the end of the bar on top.
    SceneObject& upgradeBar = S::Stretched(fill, "UpgradeBarToScale");
    // The bars are resized by their x scale, so the pivot sits on the left edge; with a centred
    // pivot they would shrink toward the middle of the track.
    upgradeBar.GetBehaviour<ui::RectTransform>()->pivot = {0, 0.5f};
    upgradeBar.AddBehaviour<ui::Image>().color = S::kMint;
    SceneObject& bar = S::Stretched(fill, "BarToScale");
    bar.GetBehaviour<ui::RectTransform>()->pivot = {0, 0.5f};
    bar.AddBehaviour<ui::Image>().color = S::kGreen;
    self.upgradeBarToScale = &upgradeBar;
    self.barToScale = &bar;

    SceneObject& amount = S::Element(row, "StatAmountText", {1, 0.5f}, {90, 70}, {-30, 2}, {1, 0.5f});
    self.statAmountText = &S::Label(amount, "0", 46, true, S::kOutline);
    self.statAmountText->style.hAlign = engine::HAlign::Right;

    // The "+1" sits between the bar and the amount, within the row's height even at its largest,
    // and is invisible until its clip plays.
    SceneObject& plusOne = S::Element(row, "PlusOne", {1, 0.5f}, {90, 70}, {-165, 0}, {0.5f, 0.5f});
    self.plusOneText = &S::Label(plusOne, "+1", 44, true, S::kGreen, S::kOutline);
    auto& group = plusOne.AddBehaviour<ui::CanvasGroup>();
    group.alpha = 0;
    // The label stays in the row even at zero alpha, so it is kept from catching touches.
    group.blocksRaycasts = false;
    auto& anim = plusOne.AddBehaviour<engine::Animator>();
    engine::AnimationClip pop;
    pop.name = std::string(kPlusOneClip);
    pop.duration = kPlusOneSeconds;
    pop.ease = engine::Ease::EaseOut;
    // At the largest scale the 70-high label is 84 high, just under the row's 86.
    pop.scale = engine::Tween<Vec2>{{0.6f, 0.6f}, {1.2f, 1.2f}};
    pop.opacity = engine::Tween<float>{2, 0};  // solid for the first half, then fading
    anim.AddClip(pop);
    // The callback holds a reference to the group, which sits on the same object as the animator;
    // removing the group alone would leave the reference dangling.
    anim.onOpacity = [&group](float a) { group.alpha = a; };
    self.plusOneAnim = &anim;
    return row;
}

// The scales are shares of the 15 points that fill the bar: an amount of 6 puts the bar at 0.4 and
// the upgrade's bar at 7/15, about 0.47. Each part is checked for null, so a row with some parts
// unset still works.
void StatElement::UpgradeEffect(float delay, int32_t originalStatAmount, DefinitionsManager::Stat stat) {
    if (statNameText) TranslatedText::Set(*statNameText, DefinitionsManager::StatTypeLabel(stat.statType));
    if (statAmountText) statAmountText->text = std::to_string(originalStatAmount);
    const float before = static_cast<float>(originalStatAmount) / kFullBarPoints;
    scaleAfterUpgrade = static_cast<float>(originalStatAmount + 1) / kFullBarPoints;
    if (barToScale) barToScale->SetLocalScale({before, 1});
    if (upgradeBarToScale) upgradeBarToScale->SetLocalScale({scaleAfterUpgrade, 1});
    // A reused row must not finish an earlier count or show an earlier "+1".
    StopSequence(countUp_);
    if (plusOneAnim) {
        // A clip cut short would leave the label partly visible, so it is stopped first and the
        // alpha is then put back to 0.
        plusOneAnim->Stop();
        if (auto* group = plusOneAnim->object().GetBehaviour<engine::ui::CanvasGroup>()) group->alpha = 0;
    }
    // The handle is kept so that the next call can stop this run.
    countUp_ = StartSequence(CountUp(delay, originalStatAmount));
}

// The parameters are taken by value because they must survive the waits. `scaleAfterUpgrade` is
// read only after them, which is sound because UpgradeEffect stops this sequence when it changes
// the field for another count. The number changes 0.25 seconds into the 0.45-second "+1", while
// that is still fading.
engine::Sequence StatElement::CountUp(float delay, int32_t originalStatAmount) {
    co_await engine::Wait(delay);
    if (plusOneAnim) plusOneAnim->Play(kPlusOneClip);
    co_await engine::Wait(kCountUpSeconds);
    if (barToScale) barToScale->SetLocalScale({scaleAfterUpgrade, 1});
    if (statAmountText) statAmountText->text = std::to_string(originalStatAmount + 1);
    if (AudioManager* audio = AudioManager::instance) audio->PlayRequestedClip(audio->upgradeSound2, 0.5f);
}
