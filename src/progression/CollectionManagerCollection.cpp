// The item selection screen's side of the collection: which type it lists, its title, and the
// order of its cards. The screen (ItemCollectionScreen) draws the view.
#include "progression/CollectionManager.h"

#include "account/SettingsManager.h"

using itemType = DefinitionsManager::itemType;

std::string CollectionManager::CollectionTitle(itemType type) {
    switch (type) {
        case itemType::Character:
            return SettingsManager::Translate({"Choose character", "Valitse hahmo"});
        case itemType::Weapon0:
            return SettingsManager::Translate({"Choose starting weapon", "Valitse aloitusase"});
        case itemType::Weapon1:
            return SettingsManager::Translate({"Choose 2 killstreak weapon", "Ase 2 tapon putkeen"});
        case itemType::Weapon2:
            return SettingsManager::Translate({"Choose 5 killstreak weapon", "Ase 5 tapon putkeen"});
        case itemType::Weapon3:
            return SettingsManager::Translate({"Choose 8 killstreak weapon", "Ase 8 tapon putkeen"});
    }
    // Reached only by a value outside the enumeration, which gets an empty title.
    return "";
}

void CollectionManager::OpenCharacterCollection() { OpenItemCollection(itemType::Character); }

void CollectionManager::OpenWeaponCollection(int32_t slot) {
    switch (slot) {
        case 1:
            OpenItemCollection(itemType::Weapon1);
            break;
        case 2:
            OpenItemCollection(itemType::Weapon2);
            break;
        case 3:
            OpenItemCollection(itemType::Weapon3);
            break;
        // Slot 0 and any number outside 1 to 3 open the starting weapons.
        default:
            OpenItemCollection(itemType::Weapon0);
            break;
    }
}

void CollectionManager::OpenItemCollection(itemType type) {
    // Remembered because EquipItem, UpgradeItem and PurchaseItem rebuild the list from this type
    // after a change.
    itemTypeSelectedForCollectionScreen = type;
    collectionView.open = true;
    // The open flag and title are set before UpdateItemCollection, whose event tells listeners to
    // look at the view; that is why this method fires none of its own.
    collectionView.title = CollectionTitle(type);
    UpdateItemCollection(type);
}

void CollectionManager::CloseItemCollection() {
    // Only the flag changes. The type, title and cards stay in the view until the next update
    // replaces them.
    collectionView.open = false;
    collectionChanged.Fire();
}

void CollectionManager::UpdateItemCollection(itemType type) {
    collectionView.type = type;
    // The view holds pointers to the definition records, not copies, so it is rebuilt from scratch
    // each time and must not outlive those lists.
    collectionView.items.clear();
    std::vector<const DefinitionsManager::Item*> clubs;
    if (const auto* list = GetListWithType(type))
        for (const auto& item : *list) {
            collectionView.items.push_back(&item);
            if (item.tier == kClubTier) clubs.push_back(&item);
        }
    // Each club card in turn goes to the top: the last-defined club item ends up first.
    for (const auto* club : clubs) {
        // With cards A, C1, B, C2 where C1 and C2 are club items, the first pass gives C1, A, B,
        // C2 and the second gives C2, C1, A, B. The other cards keep their definition order.
        std::erase(collectionView.items, club);
        collectionView.items.insert(collectionView.items.begin(), club);
    }
    collectionChanged.Fire();
}

void CollectionManager::HideShowLobbyItemChanging(bool show) {
    // Independent of the open flag: showing or hiding this neither opens nor closes the item list.
    collectionView.lobbyItemChangingShown = show;
    collectionChanged.Fire();
}
