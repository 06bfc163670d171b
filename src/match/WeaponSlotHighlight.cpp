/*
 * Each frame, reads the selected slot from the animator and the weapons from the local player,
 * then eases slot scales and sets opacity, icon visibility and tier frames. Slots, groups, icons
 * and frames share one index, and a null entry is skipped.
 */
#include "match/WeaponSlotHighlight.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "match/GameManager.h"
#include "match/HudSprites.h"
#include "match/UtilitiesManager.h"

using engine::Color;
using engine::Vec2;
using engine::ui::Image;

void WeaponSlotHighlight::Update(float dt) {
    // Without an animator slot 0 is lit; out-of-range states go to the nearest end.
    int state = anim ? std::clamp(anim->GetInteger(engine::Animator::kState), 0, 3) : 0;
    const GameManager* gm = GameManager::instance;
    const DefinitionsManager::Item* weapons[4] = {nullptr, nullptr, nullptr, nullptr};
    if (gm) {
        weapons[0] = gm->localPlayer.weapon0;
        weapons[1] = gm->localPlayer.weapon1;
        weapons[2] = gm->localPlayer.weapon2;
        weapons[3] = gm->localPlayer.weapon3;
    }
    // Capped at 1, so a frame longer than a twelfth of a second lands on the target scale instead
    // of overshooting.
    float t = engine::Clamp01(dt * 12);
    for (size_t i = 0; i < 4; ++i) {
        bool lit = static_cast<int>(i) == state;
        if (slots[i]) {
            float target = lit ? 1.14f : 0.92f;
            Vec2 s = slots[i]->localScale();
            float k = engine::Lerp(s.x, target, t);
            slots[i]->SetLocalScale({k, k});
        }
        if (groups[i]) groups[i]->alpha = lit ? 1.0f : 0.5f;
        if (icons[i]) icons[i]->SetEnabled(icons[i]->sprite != nullptr);  // an empty image would paint a box
        if (frames[i] && weapons[i]) ApplyTier(*frames[i], weapons[i]->tier);
    }
}

void WeaponSlotHighlight::ApplyTier(Image& frame, int tier) {
    const UtilitiesManager* u = UtilitiesManager::instance;
    if (!u || tier < 0) return;
    auto index = static_cast<size_t>(tier);
    // White leaves the slot picture untinted. A tier beyond both tables leaves the frame as it
    // was.
    if (index < u->tierSlots.size() && u->tierSlots[index]) {
        frame.sprite = u->tierSlots[index];
        frame.color = Color::White();
    } else if (index < u->tierColors.size()) {
        frame.sprite = &HudSprites::SlotFrame();
        frame.color = u->tierColors[index];
    }
}
