/*
 * Drives one talent slot on screen: its info bubble, its gauge and its landing burst.
 * SetTargetFill only records where the gauge should go, and Update moves it there frame by frame,
 * unless the caller forces the jump.
 */
#include "progression/TalentElement.h"

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "match/AudioManager.h"

void TalentElement::PressThisTalent() {
    if (AudioManager::instance) AudioManager::instance->ClickSound();
    if (infoHolder) infoHolder->SetActive(!infoHolder->activeSelf());
}

void TalentElement::SetTargetFill(float targetFill, bool force) {
    wantedFill = targetFill;
    if (force) {
        currentFill = targetFill;
        ShowFill();
    }
}

void TalentElement::PlayUpgradeEffect() {
    if (!upgradeEffect) return;
    upgradeEffect->SetActive(true);
    // The burst object is activated before its clip is started. Without an animator or that clip
    // it is simply shown; nothing here hides it again.
    if (auto* anim = upgradeEffect->GetBehaviour<engine::Animator>(); anim && anim->FindClip(kUpgradeEffectClip))
        anim->Play(kUpgradeEffectClip);
}

void TalentElement::Update(float /*dt*/) {
    // A fixed share per frame, as the art was tuned: the glide is quicker at higher frame rates.
    currentFill = engine::Lerp(currentFill, wantedFill, kFillGlide);
    ShowFill();
}

void TalentElement::ShowFill() {
    if (fillImage) fillImage->fillAmount = currentFill;
}
