#include "progression/CollectionManager.h"

CollectionManager* CollectionManager::instance = nullptr;

CollectionManager::CollectionManager() { instance = this; }

CollectionManager::~CollectionManager() {
    if (instance == this) instance = nullptr;
}

const DefinitionsManager::Item* CollectionManager::GetItemWithId(const std::string& id) const {
    const DefinitionsManager* defs = DefinitionsManager::instance;
    if (!defs) return nullptr;
    // A few dozen items: a fresh joined walk per call keeps lookups in definition order.
    std::vector<const DefinitionsManager::Item*> all;
    for (const auto* list : {&defs->characters, &defs->weapons0, &defs->weapons1, &defs->weapons2, &defs->weapons3})
        for (const auto& item : *list) all.push_back(&item);
    for (const auto* item : all)
        if (item->itemId == id) return item;
    return nullptr;
}

const std::vector<DefinitionsManager::Item>* CollectionManager::GetListWithType(DefinitionsManager::itemType type) const {
    const DefinitionsManager* defs = DefinitionsManager::instance;
    if (!defs) return nullptr;
    switch (type) {
        case DefinitionsManager::itemType::Character: return &defs->characters;
        case DefinitionsManager::itemType::Weapon0: return &defs->weapons0;
        case DefinitionsManager::itemType::Weapon1: return &defs->weapons1;
        case DefinitionsManager::itemType::Weapon2: return &defs->weapons2;
        case DefinitionsManager::itemType::Weapon3: return &defs->weapons3;
    }
    return nullptr;
}
