#pragma once
// The authored data as read from content/*.json: plain values, sprites and sounds by name only.
// The game's managers turn these into their own records at start-up.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

// A text shown to the player in both languages: English at index 0, Finnish at index 1.
using TranslationList = std::vector<std::string>;

struct StatData {
    std::string statType;  // one of ContentLoader::kStatTypeNames
    int32_t statLevel = 0;
};

struct ItemData {
    std::string itemId;
    std::string itemType;  // one of ContentLoader::kItemTypeNames
    int32_t tier = 0;
    std::string purchaseType = "FREE";
    int32_t purchaseCost = 0;
    TranslationList name;
    TranslationList description;  // empty when the file gives none
    std::vector<StatData> stats;
    int32_t upgradePrice = 0;
    std::string uiSprite;
    std::string uiCharacterSprite;  // may be empty
    engine::Color skinColor = engine::Color::White();
    std::string worldObject;                              // may be empty
    std::map<std::string, std::string> connectedAtlas;    // part name -> sprite name
    std::map<std::string, std::string> connectedUiAtlas;  // part name -> sprite name
    engine::Color customColor0 = engine::Color::White();
    int32_t unlockLevelRequirement = 0;
    bool eligibleForStoreOffer = false;
    std::string gunSound;             // weapons: sound clip name
    std::string gunHoldAnim;          // weapons: one of ContentLoader::kHoldPoses
    std::string gunTopSprite;         // weapons: sprite name
    std::vector<std::string> extras;  // characters: extra body sprites shown with this character
};

struct TalentData {
    std::string talentId;
    TranslationList name;
    TranslationList desc;  // empty when the file gives none
    std::string talentImage;
    std::string talentStat;
    int32_t statsPerTalentLevel = 0;
    int32_t maxTalentLevel = 1;
    engine::Color talentColor = engine::Color::White();
    int32_t talentCountRequirement = 0;
};

struct TierData {
    int32_t tier = 0;
    std::string name;
    engine::Color color;
    engine::Color darkColor;
    std::string frameSprite;
};

// Sprite names of the shared currency and stat icons.
struct IconNames {
    std::string coinsSingle, diamondSingle, energySingle, trophySingle, xpSprite0, emptySprite;
    std::string statSymbolAgility, statSymbolStamina, statSymbolPower, statSymbolReach;
    std::string coinsSprite0, diamondsSprite0, energySprite0;
};

// One product line of the store: what the player receives.
struct StoreItemData {
    std::string itemType;  // one of ContentLoader::kStoreItemTypes
    int32_t itemAmount = 0;
    std::string productSprite;  // may be empty
};

// One product of the store's catalogue (content/store.json), in catalogue order.
struct StoreProductData {
    std::string id;
    TranslationList name;
    bool displayName = true;
    TranslationList description;  // empty when the file gives none
    bool displayDesc = false;
    std::string productSprite;  // may be empty
    std::string slotSprite;     // may be empty: the card's default background
    engine::Color slotColor = engine::Color::Clear();
    std::string purchaseType = "FREE";  // one of ContentLoader::kPurchaseTypes
    int32_t purchaseCost = 0;
    int32_t savingsPercentage = 0;
    int32_t timesValue = 0;
    std::string attachedTimerType;  // empty or one of ContentLoader::kTimerTypes
    std::vector<StoreItemData> items;
};

struct WallData {
    engine::Vec2 center;
    engine::Vec2 size;
    float angle = 0;  // degrees, counter-clockwise
};

struct MapData {
    std::string name;       // names the map for --map and the summary
    TranslationList title;  // what the player reads
    engine::Vec2 floorCenter;
    engine::Vec2 floorSize;
    engine::Color floorColor;
    engine::Color gridColor;
    engine::Color wallColor;
    std::vector<WallData> walls;
    std::vector<engine::Vec2> spawnPoints;
};

struct GameContent {
    std::string folder;
    std::vector<ItemData> characters;
    std::array<std::vector<ItemData>, 4> weapons;  // weapons0..weapons3
    std::vector<ItemData> inactiveItems;
    std::vector<TalentData> talents;
    std::vector<TierData> tiers;  // tiers[i].tier == i
    IconNames icons;
    std::vector<MapData> maps;
    std::vector<StoreProductData> storeProducts;
    std::vector<std::string> spriteFiles;  // full paths of content/sprites/*.json, sorted
    // The same files as read and checked, in the same order, so the sprite library need not read them again.
    std::vector<std::shared_ptr<const nlohmann::json>> spriteDocuments;
    std::set<std::string> spriteNames;
    bool soundsChecked = false;  // false while content/sounds.json does not exist
    // content/sounds.json as read and checked (while it exists), so the sound library need not read it again.
    std::shared_ptr<const nlohmann::json> soundDocument;
    std::set<std::string> soundNames;
    std::vector<std::string> notes;  // checks skipped, for the start-up log

    bool HasMap(const std::string& name) const {
        for (const auto& m : maps)
            if (m.name == name) return true;
        return false;
    }
    // "Warehouse, Courtyard, Ruins": for messages about a map name that is not there.
    std::string MapNames() const {
        std::string names;
        for (const auto& m : maps) names += (names.empty() ? "" : ", ") + m.name;
        return names;
    }
};
