#pragma once
// One fighter of the match roster. Bodies refer to their entry; the entry never refers to a body.
#include <cstdint>
#include <string>

#include "progression/DefinitionsManager.h"

struct MatchPlayer {
    using Item = DefinitionsManager::Item;

    bool alive = false;
    bool bot = false;
    std::string id;
    std::string name;
    const Item* character = nullptr;
    const Item* weapon0 = nullptr;
    const Item* weapon1 = nullptr;
    const Item* weapon2 = nullptr;
    const Item* weapon3 = nullptr;
    int32_t weapon0level = 0;
    int32_t weapon1level = 0;
    int32_t weapon2level = 0;
    int32_t weapon3level = 0;
    float botDifficulty = 0;

    // The upgrade level of the weapon slot `slot` names; 0 for a character.
    int32_t WeaponLevel(DefinitionsManager::itemType slot) const {
        switch (slot) {
            case DefinitionsManager::itemType::Weapon0:
                return weapon0level;
            case DefinitionsManager::itemType::Weapon1:
                return weapon1level;
            case DefinitionsManager::itemType::Weapon2:
                return weapon2level;
            case DefinitionsManager::itemType::Weapon3:
                return weapon3level;
            case DefinitionsManager::itemType::Character:
                break;
        }
        return 0;
    }
};
