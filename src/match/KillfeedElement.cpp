/*
 * Runs the life of one kill feed row: ActivateElement fills and shows it and sets the countdown,
 * which Update lowers until the row fades and hides. Rows are reused, so each activation resets
 * all of this. ConnectFade does nothing while either pointer is null, so it must be called after
 * both are set.
 */
#include "match/KillfeedElement.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void KillfeedElement::ConnectFade() {
    if (!spawnAnims || !fade) return;
    engine::ui::CanvasGroup* group = fade;
    spawnAnims->onOpacity = [group](float alpha) { group->alpha = alpha; };
}

void KillfeedElement::ActivateElement(const std::string& killerName, const std::string& targetName,
                                      const DefinitionsManager::Item* weapon) {
    engine::SceneObject& row = object();
    row.SetActive(true);
    if (spawnAnims) {
        spawnAnims->Stop();
        spawnAnims->Play(kSpawnAnim);
    }
    row.SetAsFirstSibling();  // newest on top
    if (killerNameText) killerNameText->text = killerName;
    if (targetNameText) targetNameText->text = targetName;
    if (weaponImage) {
        weaponImage->sprite = weapon ? weapon->uiSprite : nullptr;
        weaponImage->SetEnabled(weaponImage->sprite != nullptr);  // no icon rather than a blank box
    }
    despawnIn = kShowTime;
    // A row may be taken again while it fades; without this reset it would later vanish with no
    // fade.
    despawning = false;
}

void KillfeedElement::Update(float dt) {
    despawnIn -= dt;
    // The flag starts the clip once; otherwise each update in the last quarter second would
    // restart it.
    if (despawnIn <= kDespawnTime && !despawning) {
        despawning = true;
        if (spawnAnims) {
            spawnAnims->Stop();
            spawnAnims->Play(kDespawnAnim);
        }
    }
    if (despawnIn <= 0) object().SetActive(false);
}
