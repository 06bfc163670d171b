/*
 * Passes a tab press on to the collection manager and paints the tab to match the selected class.
 */
#include "progression/ClassTab.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/AudioManager.h"
#include "progression/CollectionManager.h"

void ClassTab::PressTab() {
    // The sibling index is the class index, so reordering the tabs in the scene changes which
    // class each one selects.
    if (CollectionManager::instance) CollectionManager::instance->SelectClass(object().GetSiblingIndex());
    if (AudioManager* audio = AudioManager::instance) audio->PlayRequestedClip(audio->clickSound, 0.75f);
}

void ClassTab::Redraw(int index, int selected) {
    // Every class is open to every player.
    if (tabUnlocked) tabUnlocked->SetActive(true);
    if (tabLocked) tabLocked->SetActive(false);
    if (tabImage) tabImage->color = index == selected ? tabColorSelected : tabColorUnselected;
    // Classes count from 0 but are labelled from 1.
    if (tabNumberText) tabNumberText->text = std::to_string(index + 1);
}
